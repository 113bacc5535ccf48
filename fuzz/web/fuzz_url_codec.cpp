// The GBK percent codecs of addresses and form values: UrlDecodeGbk over the buyer id of
// a chat page's address, and the three encoders over any text. The encoders go character
// by character; the bytes they give must be the code-page bytes of the whole text, and a
// text written as its percent bytes must decode to the text the code page holds.
#include "bridge/chat_page.h"
#include "common/fuzz_support.h"
#include "web/codepage.h"
#include "web/encoders.h"

#include <cstdio>
#include <cstdlib>

using namespace kavro;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "url codec: %s\n", what);
        std::abort();
    }
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The code-page bytes UrlEncodeGbk stands for, when its input held no "%" of its own.
QByteArray bytesOfUrlEncoded(const QString &encoded)
{
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded.at(i) == u'%' && i + 2 < encoded.size() && hexValue(encoded.at(i + 1)) >= 0
            && hexValue(encoded.at(i + 2)) >= 0) {
            out.append(char(hexValue(encoded.at(i + 1)) * 16 + hexValue(encoded.at(i + 2))));
            i += 2;
        } else {
            out.append(web::ToAnsi(QString(encoded.at(i))));
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = fuzz::InputBytes(data, size);
    // The address as the page document gives it (UTF-16), and as a page's bytes decode.
    (void)bridge::UrlDecodeGbk(QString::fromUtf8(bytes));
    (void)bridge::UrlDecodeGbk(web::FromAnsi(bytes));

    QString text = QString::fromUtf8(bytes);
    text.replace(u'%', u'x');
    const QByteArray ansi = web::ToAnsi(text);
    check(web::AnsiLength(text) == ansi.size(), "AnsiLength differs from the size of ToAnsi");
    check(bytesOfUrlEncoded(web::UrlEncodeGbk(text)) == ansi, "UrlEncodeGbk bytes differ from ToAnsi");
    check(bytesOfUrlEncoded(web::PercentBytes(text)) == ansi, "PercentBytes differ from ToAnsi");
    (void)web::FormEncodeGbk(text);
    // A lone 0x80 (the euro sign) is a one-byte character the decoder takes as a lead byte.
    if (!ansi.contains('\x80'))
        check(bridge::UrlDecodeGbk(web::PercentBytes(text)) == web::FromAnsi(ansi),
              "percent bytes do not decode to the code page's text");
    return 0;
}
