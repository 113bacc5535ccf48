// The chat client's phrase export (CSV in the code page) imported into a phrase file that
// already holds a category, as the import panel does, and the new category read back.
#include "common/fuzz_support.h"
#include "phrases/phrase_import.h"
#include "phrases/phrase_library.h"

#include <QRandomGenerator>

using namespace kavro::phrases;
using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString csv = kavro::fuzz::WriteScratchFile(u"export.csv"_s, kavro::fuzz::InputBytes(data, size));
    const QString msgFile = kavro::fuzz::WriteScratchFile(u"Msg.xml"_s, QByteArrayLiteral(" "));
    QList<Category> categories{{u"常用"_s, {}, 7}};
    if (!SaveList(msgFile, categories))
        return 0;

    QRandomGenerator generator(1);
    const ImportResult result = importPhraseFile(csv, msgFile, categories, u"2026-01-01 08:00:00"_s, &generator);
    if (result.status != ImportStatus::Imported)
        return 0;
    (void)LoadUserMsgList(msgFile);
    (void)loadPhraseList(msgFile, QString::number(result.category.MsgMd5));
    return 0;
}
