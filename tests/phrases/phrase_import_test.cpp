/*
 * Covers importing a comma-separated export into the phrase library: parseImportLine splits one
 * line into a code and a phrase, and importPhraseFile checks the chosen file and its header,
 * appends one new category per import to the caller's list and writes it with its phrases to the
 * phrase file. ImportTest writes each source in the code page through ToAnsi, collects every
 * status text from the callback into shown, and passes a fixed timestamp that becomes the
 * category's description. Results are read back with LoadUserMsgList and loadPhraseList, or as raw
 * bytes through the fixture's E helper.
 */
#include "phrase_file_fixture.h"
#include "support/print/shown.h"

#include "phrases/phrase_import.h"
#include "phrases/phrase_library.h"
#include "web/codepage.h"

#include <QRandomGenerator>

using namespace kavro::phrases;
using namespace Qt::StringLiterals;

namespace {

using kavro::testsupport::shown;

// One input line with the code and phrase it should give; both empty means the line fits no form.
struct Line {
    const char16_t *line;
    const char16_t *code;
    const char16_t *phrase;
};

void PrintTo(const Line &l, std::ostream *os)
{
    *os << shown(l.line);
}

class ParseImportLineTest : public testing::TestWithParam<Line> {};

TEST_P(ParseImportLineTest, FindsCodeAndPhrase)
{
    const ImportLine parsed = parseImportLine(QString::fromUtf16(GetParam().line));
    EXPECT_EQ(parsed.code, QString::fromUtf16(GetParam().code));
    EXPECT_EQ(parsed.phrase, QString::fromUtf16(GetParam().phrase));
}

// The code runs to the first comma; a quoted phrase ends at its closing quote, with doubled quotes
// kept doubled, and a plain one runs to the last comma, so "one, two, three" keeps its inner
// commas; a line with a single comma has only code and phrase, and one with an unmatched quote
// gives nothing.
INSTANTIATE_TEST_SUITE_P(Lines, ParseImportLineTest, testing::Values(
    // quoted phrase
    Line{u"A1,\"Hello, welcome!\",Greetings", u"A1", u"Hello, welcome!"},
    Line{u"A3,\"He said \"\"hi\"\"\",G", u"A3", u"He said \"\"hi\"\""},
    Line{u"q1,\"亲,在的,请问有什么可以帮您?\",问候", u"q1", u"亲,在的,请问有什么可以帮您?"},
    Line{u"A4,\"x\",", u"A4", u"x"},
    // plain
    Line{u"A2,Thanks,Greetings", u"A2", u"Thanks"},
    Line{u"A5,one, two, three,G", u"A5", u"one, two, three"},
    Line{u",,", u"", u""},
    Line{u"好评,谢谢亲的好评！,售后", u"好评", u"谢谢亲的好评！"},
    // a line with one comma has no group: the phrase is the rest of the line
    Line{u"A6,Bye", u"A6", u"Bye"},
    Line{u"A7,", u"A7", u""},
    // lines that fit no form
    Line{u"no comma", u"", u""},
    Line{u"", u"", u""},
    Line{u"A8,\"first half of a", u"", u""},
    Line{u"second half\",G", u"", u""}));

class ImportTest : public PhraseFileTest {
protected:
    // Encodes the text in the code page, as an exported file is stored.
    static QByteArray gbk(const QString &text) { return kavro::web::ToAnsi(text); }

    // Writes the text as export.csv in the temporary folder and returns that path for the file
    // box.
    QString csv(const QString &text)
    {
        const QString file = path(u"export.csv"_s);
        put(file, gbk(text));
        return file;
    }

    // Records every status text the import reports as it goes, in shown.
    ImportResult import(const QString &fileBox, const QString &phraseFile = {})
    {
        // Clearing first means each check sees only the statuses of this one import.
        shown.clear();
        // An empty phraseFile means the fixture's Msg.xml; no generator is passed here.
        return importPhraseFile(fileBox, phraseFile.isEmpty() ? msgFile() : phraseFile, categories,
                                u"2024-05-01 10:00:00"_s, nullptr,
                                [this](const QString &text) { shown.append(text); });
    }

    // kImportHeader followed by a CRLF, the first line of a well-formed export.
    const QString header = kImportHeader + u"\r\n";
    QList<Category> categories;
    QStringList shown;
};

const QString kThreeLines =
    u"A1,\"Hello, welcome!\",Greetings\r\n"
    u"A2,Thanks,Greetings\r\n"
    u"好评,谢谢亲的好评！,售后"_s;

TEST_F(ImportTest, ThreeLinesBecomeOneCategory)
{
    // Three lines give three phrases in file order, each code becoming the phrase's description
    // with colour 0, and two statuses: header passed, then the count.
    const ImportResult r = import(csv(header + kThreeLines + u"\r\n"));
    ASSERT_EQ(r.status, ImportStatus::Imported);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(r.statusText, u"客观,小女子已经成功导入3条快捷短语。"_s);
    EXPECT_EQ(shown, (QStringList{u"文件头通过,导入中。"_s, r.statusText}));
    EXPECT_EQ(r.category.name, u"旺旺短语导入"_s);
    EXPECT_EQ(r.category.description, u"2024-05-01 10:00:00"_s);
    EXPECT_EQ(categories, QList<Category>{r.category});
    EXPECT_EQ(LoadUserMsgList(msgFile()), categories);

    const QList<Phrase> expected = {{u"Hello, welcome!"_s, u"A1"_s, 0}, {u"Thanks"_s, u"A2"_s, 0},
                                    {u"谢谢亲的好评！"_s, u"好评"_s, 0}};
    EXPECT_EQ(loadPhraseList(msgFile(), QString::number(r.category.MsgMd5)), expected);
    // Imported phrases carry the colour text "&H0".
    EXPECT_EQ(bytes().count(QByteArray("TagColor=\"" + E("&H0") + "\"")), 3);
}

// A last line without its line break is still a phrase.
TEST_F(ImportTest, LastLineWithoutLineBreakIsImported)
{
    const ImportResult r = import(csv(header + kThreeLines));
    ASSERT_EQ(r.status, ImportStatus::Imported);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(loadPhraseList(msgFile(), QString::number(r.category.MsgMd5)).last().text, u"谢谢亲的好评！"_s);
}

TEST_F(ImportTest, HeaderOnlyGivesEmptyCategory)
{
    // A header with or without its line break imports an empty category, written as an empty
    // Listbox; each run appends a new category, hence two in the end.
    for (const QString &text : {kImportHeader, header}) {
        const ImportResult r = import(csv(text));
        ASSERT_EQ(r.status, ImportStatus::Imported);
        EXPECT_EQ(r.count, 0);
        EXPECT_EQ(r.statusText, u"客观,小女子已经成功导入0条快捷短语。"_s);
        EXPECT_TRUE(bytes().contains(QByteArray("<Listbox name=\"" + E(QString::number(r.category.MsgMd5)) + "\">\r\n</Listbox>")));
    }
    EXPECT_EQ(categories.size(), 2);
}

TEST_F(ImportTest, LinesThatDoNotParseBecomeEmptyPhrases)
{
    // A quoted phrase split across two lines becomes two lines that parse to nothing, yet each
    // still counts as an empty phrase, so the count is 3.
    const ImportResult r = import(csv(header + u"A8,\"first half of a\r\nsecond half\",G\r\nplain\r\n"_s));
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(loadPhraseList(msgFile(), QString::number(r.category.MsgMd5)),
              (QList<Phrase>{{}, {}, {}}));
}

TEST_F(ImportTest, RefusedFilesWriteNothing)
{
    struct Refusal {
        QString fileBox;
        ImportStatus status;
        QString text;
    };
    // The header has to be exactly the first line: a trailing space, one missing character or a
    // blank line before it all refuse, and so does an empty file.
    const QString wrongHeaders[] = {
        kImportHeader + u" \r\nA2,Thanks,G\r\n",         // trailing blank
        kImportHeader.chopped(1) + u"\r\nA2,Thanks,G\r\n", // one character short
        u"\r\n"_s + header,                                // header not on the first line
        QString(),                                         // empty file (reads as one space)
    };
    // The prompt text in the box means no file was chosen; a missing path, an empty path and a
    // folder all report a missing file.
    QList<Refusal> refusals = {
        {kImportPrompt, ImportStatus::NoFileChosen, u"请先选择导入的文件"_s},
        {path(u"missing.csv"_s), ImportStatus::FileMissing, u"文件不存在,重新选择。"_s},
        {QString(), ImportStatus::FileMissing, u"文件不存在,重新选择。"_s},
        {dir.path(), ImportStatus::FileMissing, u"文件不存在,重新选择。"_s},
    };
    for (const QString &text : wrongHeaders) {
        // Naming each bad file after the current size of refusals gives every one a distinct name.
        const QString file = path(u"bad%1.csv"_s.arg(refusals.size()));
        put(file, gbk(text));
        refusals.append({file, ImportStatus::BadHeader, u"文件头不符合,请重新选择文件。"_s});
    }
    for (const Refusal &refusal : refusals) {
        const ImportResult r = import(refusal.fileBox);
        EXPECT_EQ(r.status, refusal.status) << refusal.fileBox.toStdString();
        EXPECT_EQ(r.statusText, refusal.text);
        // A refused file never gets as far as the header-passed status.
        EXPECT_EQ(shown, QStringList{refusal.text});
        EXPECT_EQ(r.count, 0);
    }
    // No refusal adds a category or creates the phrase file or the missing source.
    EXPECT_TRUE(categories.isEmpty());
    EXPECT_FALSE(exists());
    EXPECT_FALSE(QFileInfo::exists(path(u"missing.csv"_s)));
}

TEST_F(ImportTest, TwoImportsGiveTwoCategories)
{
    // An existing library is added to, never merged into.
    categories = {{u"我的分类"_s, {}, 5}};
    // Category 5 and its one phrase exist before the imports and must come out unchanged.
    ASSERT_TRUE(SaveList(msgFile(), categories));
    ASSERT_TRUE(SaveList(msgFile(), u"5"_s, {{u"mine"_s, {}, 255}}));

    const QString file = csv(header + u"A1,one,G1\r\nA2,two,G2\r\n"_s);
    const ImportResult first = import(file);
    const ImportResult second = import(file);
    ASSERT_EQ(first.status, ImportStatus::Imported);
    ASSERT_EQ(second.status, ImportStatus::Imported);
    // Each import draws a fresh id and appends its category after the existing one, both holding
    // the same two phrases.
    EXPECT_NE(first.category.MsgMd5, second.category.MsgMd5);

    const QList<Category> loaded = LoadUserMsgList(msgFile());
    ASSERT_EQ(loaded.size(), 3);
    EXPECT_EQ(loaded.at(0).name, u"我的分类"_s);
    EXPECT_EQ(loaded.at(1), first.category);
    EXPECT_EQ(loaded.at(2), second.category);
    const QList<Phrase> imported = {{u"one"_s, u"A1"_s, 0}, {u"two"_s, u"A2"_s, 0}};
    EXPECT_EQ(loadPhraseList(msgFile(), QString::number(first.category.MsgMd5)), imported);
    EXPECT_EQ(loadPhraseList(msgFile(), QString::number(second.category.MsgMd5)), imported);
    EXPECT_EQ(loadPhraseList(msgFile(), u"5"_s), (QList<Phrase>{{u"mine"_s, {}, 255}}));
}

TEST_F(ImportTest, NewIdIsDrawnAgainWhenTaken)
{
    // A second generator with the same seed 99 repeats the draws: the first hits the id already
    // taken, so the import has to use the second, drawn below 100 000 000.
    QRandomGenerator draws(99);
    const qint32 taken = static_cast<qint32>(draws.bounded(100'000'000));
    const qint32 next = static_cast<qint32>(draws.bounded(100'000'000));
    categories = {{u"x"_s, {}, taken}};
    QRandomGenerator generator(99);
    const ImportResult r = importPhraseFile(csv(header), msgFile(), categories, {}, &generator);
    EXPECT_EQ(r.category.MsgMd5, next);
}

TEST_F(ImportTest, UnwritablePhraseFileReportsFailure)
{
    // The phrase file's folder does not exist, so nothing can be written.
    const ImportResult r = import(csv(header + kThreeLines), path(u"gone/Msg.xml"_s));
    // The header status is shown before writing fails, but the count stays 0, the category list
    // stays empty and the final text is not the success text.
    EXPECT_EQ(r.status, ImportStatus::WriteFailed);
    EXPECT_EQ(shown, (QStringList{u"文件头通过,导入中。"_s, r.statusText}));
    EXPECT_EQ(r.count, 0);
    EXPECT_TRUE(categories.isEmpty());
    EXPECT_NE(r.statusText, importStatusText(ImportStatus::Imported, 0));
}

} // namespace
