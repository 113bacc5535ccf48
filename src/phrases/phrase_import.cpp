#include "phrase_import.h"

#include "files/file_bytes.h"
#include "phrases/category_id.h"
#include "phrases/phrase_library.h"
#include "phrases/xml_store.h"
#include "web/codepage.h"
#include "web/text_between.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kavro::phrases {

namespace {
const QString kQuoteComma = u"\","_s; // ends a quoted field
const QString kCommaQuote = u",\""_s; // starts a quoted field
} // namespace

ImportLine parseImportLine(const QString &line)
{
    const qsizetype quoteComma = line.indexOf(kQuoteComma);
    const bool commaQuote = line.contains(kCommaQuote);
    if (quoteComma >= 0 && commaQuote) {
        // The phrase ends at the quote and comma that precede the group; commas and
        // quotes inside it stay.
        const QString group = line.mid(quoteComma + kQuoteComma.size());
        return {line.left(line.lastIndexOf(kCommaQuote)), web::TextBetween(line, kCommaQuote, kQuoteComma + group)};
    }
    if (quoteComma >= 0 || commaQuote)
        return {}; // a piece of a phrase that was split over several lines
    const qsizetype first = line.indexOf(u',');
    if (first < 0)
        return {};
    const qsizetype last = line.lastIndexOf(u',');
    // With a single comma there is no group: the phrase is everything after the comma.
    const qsizetype phraseEnd = last > first ? last : line.size();
    return {line.left(first), line.mid(first + 1, phraseEnd - first - 1)};
}

QString importStatusText(ImportStatus status, int count)
{
    switch (status) {
    case ImportStatus::NoFileChosen:
        return kImportNoFileText;
    case ImportStatus::FileMissing:
        return kImportFileMissingText;
    case ImportStatus::BadHeader:
        return kImportBadHeaderText;
    case ImportStatus::WriteFailed:
        return kImportWriteFailedText;
    case ImportStatus::Imported:
        break;
    }
    return u"客观,小女子已经成功导入" + QString::number(count) + u"条快捷短语。";
}

ImportResult importPhraseFile(const QString &fileBoxText, const QString &msgFile, QList<Category> &categories,
                              const QString &description, QRandomGenerator *generator,
                              const ImportStatusShown &statusShown)
{
    ImportResult result;
    const auto show = [&statusShown](const QString &text) {
        if (statusShown)
            statusShown(text);
    };
    const auto finish = [&result, &show](ImportStatus status) {
        result.status = status;
        result.statusText = importStatusText(status, result.count);
        show(result.statusText);
        return result;
    };
    if (fileBoxText == kImportPrompt)
        return finish(ImportStatus::NoFileChosen);
    if (!QFileInfo(fileBoxText).isFile())
        return finish(ImportStatus::FileMissing);

    const QStringList lines = web::FromAnsi(files::ReadFileBytes(fileBoxText)).split(u"\r\n"_s);
    if (lines.first() != kImportHeader)
        return finish(ImportStatus::BadHeader);
    show(kImportHeaderPassedText);

    const qint32 id = newCategoryId(categories, msgFile, generator);
    // The piece after the final line break is empty in a complete export; a last line
    // without a line break is still a phrase.
    qsizetype end = lines.size();
    if (lines.last().isEmpty())
        --end;
    QByteArray section;
    for (qsizetype i = 1; i < end; ++i) {
        const ImportLine parsed = parseImportLine(lines.at(i));
        appendPhraseLine(section, parsed.phrase, parsed.code, u"&H0");
        ++result.count;
    }

    const QString name = QString::number(id);
    if (!Xml::WriteSection(msgFile, u"Listbox"_s, name, section)) {
        result.count = 0;
        return finish(ImportStatus::WriteFailed);
    }
    result.category = {kImportCategoryName, description, id};
    categories.append(result.category);
    if (!SaveList(msgFile, categories)) {
        // Without its category line the section would only be an orphan.
        categories.removeLast();
        Xml::DeleteItem(msgFile, u"Listbox"_s, name);
        result.count = 0;
        result.category = {};
        return finish(ImportStatus::WriteFailed);
    }
    return finish(ImportStatus::Imported);
}

} // namespace kavro::phrases
