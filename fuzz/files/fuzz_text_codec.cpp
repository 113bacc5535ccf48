// DecodeText over bytes as the data-file readers get them: the file's code-page bytes
// decoded to text first. Encoding any text and decoding it again gives the text back.
#include "common/fuzz_support.h"
#include "files/text_codec.h"
#include "web/codepage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = kavro::web::FromAnsi(kavro::fuzz::InputBytes(data, size));
    const QString decoded = kavro::files::DecodeText(text);
    if (decoded.size() > text.size() / 4)
        std::abort();
    if (kavro::files::DecodeText(kavro::files::EncodeText(text)) != text)
        std::abort();
    return 0;
}
