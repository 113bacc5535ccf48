// The version reader of the update check over a program file's bytes: a Windows version
// resource (PE, 32 and 64 bit) or our ELF version note.
#include "common/fuzz_support.h"
#include "updater/file_version.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kavro::updater::VersionRecord record;
    (void)kavro::updater::ReadFileVersion(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)),
                                          record);
    return 0;
}
