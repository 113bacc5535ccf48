// The account's quick-memo file Flag.xml as the seller memo editor loads it, then saved
// back and loaded again.
#include "common/fuzz_support.h"
#include "orders/quick_memo_file.h"

using namespace kavro::orders;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kavro::fuzz::WriteScratchFile(u"Flag.xml"_s, kavro::fuzz::InputBytes(data, size));
    const QString &folder = kavro::fuzz::ScratchDir();
    const QuickMemoLoad loaded = LoadQuickMemos(folder);
    if (loaded.unreadable)
        return 0;
    (void)SaveQuickMemos(folder, loaded.memos);
    (void)LoadQuickMemos(folder);
    return 0;
}
