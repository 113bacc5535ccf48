// TextBetween, the one rule every parser takes values out of pages, replies and files
// with: two markers and a decoded page.
#include "common/fuzz_support.h"
#include "web/body_decode.h"
#include "web/text_between.h"

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    const std::string a = provider.ConsumeRandomLengthString(64);
    const std::string b = provider.ConsumeRandomLengthString(64);
    const std::vector<char> rest = provider.ConsumeRemainingBytes<char>();
    const QString text = kavro::web::DecodeBody(QByteArray(rest.data(), qsizetype(rest.size())));
    (void)kavro::web::TextBetween(text, QString::fromUtf8(a.data(), qsizetype(a.size())),
                                  QString::fromUtf8(b.data(), qsizetype(b.size())));
    return 0;
}
