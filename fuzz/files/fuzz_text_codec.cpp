// DecodeText over bytes as the data-file readers get them: the file's code-page bytes
// decoded to text first, then encoded again as a save does.
#include "common/fuzz_support.h"
#include "files/text_codec.h"
#include "web/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = kavro::web::FromAnsi(kavro::fuzz::InputBytes(data, size));
    (void)kavro::files::EncodeText(kavro::files::DecodeText(text));
    return 0;
}
