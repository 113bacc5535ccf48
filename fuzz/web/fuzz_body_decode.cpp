// A response body as the HTTP helpers turn it into text: UTF-8 when it looks like UTF-8,
// else code page 936 (IsUtf8 / DecodeBody), and that text back into the code page, as a
// value taken from a page is when it goes into an address or the input box.
#include "common/fuzz_support.h"
#include "web/body_decode.h"
#include "web/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body = kavro::fuzz::InputBytes(data, size);
    (void)kavro::web::IsUtf8(body);
    const QString text = kavro::web::DecodeBody(body);
    (void)kavro::web::ToAnsi(text);
    return 0;
}
