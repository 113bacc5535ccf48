// The chat client's phrase export (CSV in the code page) imported into a phrase file that
// already holds a category, as the import panel does. An import must store every data
// line as the phrase and code the line parser gives, under the new category.
#include "common/fuzz_support.h"
#include "phrases/phrase_import.h"
#include "phrases/phrase_library.h"
#include "web/codepage.h"

#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>

using namespace kavro::phrases;
using namespace Qt::StringLiterals;

namespace {

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "phrase import: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = kavro::fuzz::InputBytes(data, size);
    const QString csv = kavro::fuzz::WriteScratchFile(u"export.csv"_s, bytes);
    const QString msgFile = kavro::fuzz::WriteScratchFile(u"Msg.xml"_s, QByteArrayLiteral(" "));
    QList<Category> categories{{u"常用"_s, {}, 7}};
    check(SaveList(msgFile, categories), "preparing the phrase file failed");

    QRandomGenerator generator(1);
    const ImportResult result = importPhraseFile(csv, msgFile, categories, u"2026-01-01 08:00:00"_s, &generator);
    if (result.status != ImportStatus::Imported)
        return 0;

    check(categories.size() == 2 && categories.last() == result.category, "the new category is not the last");
    check(LoadUserMsgList(msgFile) == categories, "the category section differs from the list");
    const QList<Phrase> stored = loadPhraseList(msgFile, QString::number(result.category.MsgMd5));
    // The data lines as the import splits them.
    QStringList lines = kavro::web::FromAnsi(bytes).split(u"\r\n"_s);
    if (lines.last().isEmpty())
        lines.removeLast();
    check(stored.size() == result.count && result.count == lines.size() - 1, "phrase count differs");
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const ImportLine line = parseImportLine(lines.at(i + 1));
        check(stored.at(i) == Phrase{line.phrase, line.code, 0}, "a stored phrase differs from its line");
    }
    return 0;
}
