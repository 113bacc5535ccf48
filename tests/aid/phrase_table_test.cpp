/*
 * Tests how PhraseTable parses phrase files: every line between the first and the last becomes one
 * entry, lines starting with <Msg= are phrase lines whose encoded Msg and Tag values become text
 * and description, and any other line becomes an empty entry. Cases cover reading code-page bytes,
 * files too short to have inner lines, and malformed phrase lines, where a bad value decodes as
 * empty rather than dropping the entry.
 */
#include "aid/phrase_table.h"

#include "files/text_codec.h"
#include "print.h"
#include "web/codepage.h"

#include <gtest/gtest.h>

using kavro::aid::PhraseTable;
using kavro::files::EncodeText;
using namespace Qt::StringLiterals;

namespace {

// Encodes text the way the phrase file stores its values, so tests can write files by hand.
QString E(const char16_t *text)
{
    return EncodeText(QString::fromUtf16(text));
}

// Builds a phrase line in the file's field order; the TagColor value is filled in, but nothing
// here checks it.
QString phraseLine(const QString &encodedText, const QString &encodedDescription)
{
    return u"<Msg=\"" + encodedText + u"\",Tag=\"" + encodedDescription + u"\",TagColor=\"" + E(u"0")
        + u"\",>";
}

QString file(const QStringList &lines)
{
    return lines.join(u"\r\n");
}

TEST(PhraseTable, EveryLineBetweenTheFirstAndTheLastIsAnEntry)
{
    // The file as the phrase panel writes it: lead-in, categories, one phrase section.
    const QString text = file({u" "_s,
                               u"<Class>"_s,
                               u"<Name=\"" + E(u"常用") + u"\",Tag=\"\",MsgMd5=\"" + E(u"123") + u"\",>",
                               u"</Class>"_s,
                               u"<Listbox name=\"" + E(u"123") + u"\">",
                               phraseLine(E(u"亲，在的！\r\n请问有什么可以帮您"), E(u"问候")),
                               phraseLine(E(u"今天发货"), QString()),
                               u"</Listbox>"_s});
    const PhraseTable table = PhraseTable::FromFileText(text);
    // Eight lines give six entries: the lead-in blank and the closing tag are dropped, and the
    // four category and section lines stay as empty entries, which puts the phrases at indexes 4
    // and 5.
    ASSERT_EQ(table.size(), 6);
    EXPECT_TRUE(table.hasPhraseLines());
    for (int i : {0, 1, 2, 3})
        EXPECT_TRUE(table.at(i).text.isEmpty() && table.at(i).description.isEmpty()) << i;
    EXPECT_EQ(table.at(4).text, QStringLiteral("亲，在的！\r\n请问有什么可以帮您"));
    EXPECT_EQ(table.at(4).description, QStringLiteral("问候"));
    EXPECT_EQ(table.at(5).text, QStringLiteral("今天发货"));
    EXPECT_EQ(table.at(5).description, QString());
}

TEST(PhraseTable, ReadsTheCodePageBytes)
{
    const QString text = file({u" "_s, phraseLine(E(u"包邮"), E(u"运费")), u""_s});
    // ToAnsi turns the text into code-page bytes, and the empty third line is the last line, so
    // the phrase line is the only entry.
    const PhraseTable table = PhraseTable::FromFileBytes(kavro::web::ToAnsi(text));
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table.at(0).text, QStringLiteral("包邮"));
}

TEST(PhraseTable, FirstAndLastLinesAreNeverLookedAt)
{
    const QString line = phraseLine(E(u"好"), QString());
    // One line, two lines, an empty file and a blank line leave no inner line, so nothing is read
    // even when those lines are phrases.
    for (const QString &text : QStringList{line, line + u"\r\n" + line, QString(), u" "_s}) {
        const PhraseTable table = PhraseTable::FromFileText(text);
        EXPECT_EQ(table.size(), 0);
        EXPECT_FALSE(table.hasPhraseLines());
    }
    const PhraseTable three = PhraseTable::FromFileText(line + u"\r\n" + line + u"\r\n" + line);
    ASSERT_EQ(three.size(), 1);
    EXPECT_EQ(three.at(0).text, u"好"_s);
}

struct BadLine {
    const char *what;
    QString line;
    QString text;
    QString description;
    bool phraseLine;
};

void PrintTo(const BadLine &c, std::ostream *os)
{
    *os << c.what;
}

class PhraseLineTest : public testing::TestWithParam<BadLine> {};

TEST_P(PhraseLineTest, Loads)
{
    const BadLine &c = GetParam();
    // A blank first line and an empty last line frame the case's line as the table's only entry.
    const PhraseTable table = PhraseTable::FromFileText(u" \r\n" + c.line + u"\r\n");
    ASSERT_EQ(table.size(), 1);
    EXPECT_EQ(table.at(0).text, c.text);
    EXPECT_EQ(table.at(0).description, c.description);
    EXPECT_EQ(table.hasPhraseLines(), c.phraseLine);
}

// Bad values decode to an empty text or description instead of failing the load, and a broken
// group is skipped while the groups around it still decode. hasPhraseLines stays true whenever a
// line starts with <Msg=, while an indented line or a category line is kept as an empty entry
// without counting as a phrase line.
INSTANTIATE_TEST_SUITE_P(Lines, PhraseLineTest, testing::Values(
    BadLine{"no Tag marker", u"<Msg=\"" + E(u"好的") + u"\",TagColor=\"0\",>", u"好的"_s, {}, true},
    BadLine{"no end after the text", u"<Msg=\"" + E(u"好的"), {}, {}, true},
    BadLine{"only the line start", u"<Msg="_s, {}, {}, true},
    BadLine{"no quote after <Msg=", u"<Msg=" + E(u"好的") + u"\",Tag=\"" + E(u"问") + u"\",>",
            {}, u"问"_s, true},
    BadLine{"odd-length values", u"<Msg=\"ABC\",Tag=\"5\",>"_s, {}, {}, true},
    BadLine{"non-hexadecimal values", u"<Msg=\"GHIJKLMN\",Tag=\"好的好的\",>"_s, {}, {}, true},
    BadLine{"a broken group among good ones", u"<Msg=\"" + E(u"好") + u"ZZZZ" + E(u"的") + u"\",>",
            u"好的"_s, {}, true},
    BadLine{"lower-case hexadecimal", u"<Msg=\"" + E(u"好").toLower() + u"\",>", u"好"_s, {}, true},
    BadLine{"indented line", u" <Msg=\"" + E(u"好") + u"\",>", {}, {}, false},
    BadLine{"a category line", u"<Name=\"" + E(u"好") + u"\",Tag=\"\",MsgMd5=\"\",>", {}, {}, false}));

} // namespace
