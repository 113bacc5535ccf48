#pragma once
// Import of the chat client's own phrase export: a code-page CSV file whose first line
// is the header "快捷短语编码,快捷短语,快捷短语分组" and whose every later line is one
// phrase (code, phrase, group). All its phrases become one new category.
#include "phrases/phrase_records.h"

#include <QList>
#include <QString>

#include <functional>

class QRandomGenerator;

namespace kavro::phrases {

// Texts of the import panel.
inline const QString kImportPrompt = QStringLiteral(u"选择导入文件");
inline const QString kImportHeader = QStringLiteral(u"快捷短语编码,快捷短语,快捷短语分组");
inline const QString kImportCategoryName = QStringLiteral(u"旺旺短语导入");
inline const QString kImportNoFileText = QStringLiteral(u"请先选择导入的文件");
inline const QString kImportFileMissingText = QStringLiteral(u"文件不存在,重新选择。");
inline const QString kImportBadHeaderText = QStringLiteral(u"文件头不符合,请重新选择文件。");
inline const QString kImportHeaderPassedText = QStringLiteral(u"文件头通过,导入中。");
inline const QString kImportWriteFailedText = QStringLiteral(u"短语文件写入失败,没有导入短语。");

struct ImportLine {
    QString code;
    QString phrase;
    bool operator==(const ImportLine &) const = default;
};

// Code and phrase of one data line. Quoted fields keep their content as it stands (a
// doubled quote stays doubled); a line that fits no form gives two empty texts.
ImportLine parseImportLine(const QString &line);

enum class ImportStatus { NoFileChosen, FileMissing, BadHeader, WriteFailed, Imported };

struct ImportResult {
    ImportStatus status = ImportStatus::NoFileChosen;
    int count = 0;       // phrase lines stored
    Category category;   // the new category when imported
    QString statusText;  // what the status line shows
};

// The status line after an import: "客观,小女子已经成功导入" count "条快捷短语。" on success.
QString importStatusText(ImportStatus status, int count);

// Each status text as the import reaches it: "文件头通过,导入中。" once the header
// passed, then the final one (the result's statusText).
using ImportStatusShown = std::function<void(const QString &statusText)>;

// Imports the file named by the file box (its prompt means no file was chosen; an
// emptied box names no file that exists) into a new category "旺旺短语导入" with the
// given description (the date and time of the import): writes its phrase section,
// appends it to categories and rewrites the category section. Nothing is written when
// the file is missing or its header is wrong; when the phrase file cannot be written,
// categories is left as it was.
ImportResult importPhraseFile(const QString &fileBoxText, const QString &msgFile, QList<Category> &categories,
                              const QString &description, QRandomGenerator *generator = nullptr,
                              const ImportStatusShown &statusShown = {});

} // namespace kavro::phrases
