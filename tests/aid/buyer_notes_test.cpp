/*
 * Checks the buyer-notes code from the bottom up: band and background picks, credit text and reply
 * parsing, %u escaping and look-up addresses, the line format read by ParseContent and written by
 * BuildContent, file load and save with damaged-file handling, and the read-only viewer rows.
 * Expected file bytes come from the same EncodeText codec, applied to lines built in the file's
 * field order. Each file test runs in a fresh temporary folder.
 */
#include "aid/buyer_notes.h"

#include "files/file_bytes.h"
#include "files/text_codec.h"
#include "print.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavro::aid;
using namespace Qt::StringLiterals;

namespace {

// An unopenable file reads as empty, so a missing file and an empty one compare the same here.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// An ASSERT inside this void helper ends only the helper, not the calling test.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray encoded(const QString &content)
{
    return kavro::files::EncodeText(content).toLatin1();
}

// The fields are written in file order, and each record is closed by & and CR LF. The parse cases
// show that a record without the CR LF is not read.
QString line(const QString &id, const QString &memo, const QString &credit, const QString &time)
{
    return u"BuyersID="_s + id + u"&UserMemo="_s + memo + u"&BuyersCredit="_s + credit + u"&SaveTime="_s + time
        + u"&\r\n"_s;
}

} // namespace

// Worked cases: 2.5 gives 2 and 3.5 gives 4 because halves go to the even neighbour, 0.52 gives 1,
// and empty text gives 0. Blanks around the number are allowed. Text such as abc, 1.2.3, 1e20 or
// nan gives no band.
TEST(BuyerBand, RoundsToNearestWithHalvesToEven)
{
    const struct {
        const char *text;
        std::optional<int> band;
    } cases[] = {
        {"2.5", 2}, {"2.6", 3}, {"0", 0}, {"", 0}, {"0.52", 1}, {"0.5", 0}, {"1.5", 2}, {"3.5", 4},
        {"100", 100}, {"-1.2", -1}, {" 4 ", 4}, {"abc", std::nullopt}, {"1.2.3", std::nullopt},
        {"1e20", std::nullopt}, {"nan", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BandFromText(QString::fromUtf8(c.text)), c.band) << c.text;
}

// Bands up to 0 give picture 1, bands 1 and 2 give 2, bands 3 to 100 give 3, and anything above
// 100 falls back to 1.
TEST(BuyerBand, PicksTheBackground)
{
    const struct {
        int band;
        int picture;
    } cases[] = {{-1, 1}, {0, 1}, {1, 2}, {2, 2}, {3, 3}, {100, 3}, {101, 1}};
    for (const auto &c : cases)
        EXPECT_EQ(BackgroundForBand(c.band), c.picture) << c.band;
}

// CreditText and FiguresFromCredit undo each other; the fifth figure is the band, 1 for 0.52%.
TEST(BuyerCredit, TextAndFiguresRoundTrip)
{
    CreditFigures f{u"3"_s, u"1"_s, u"0.52%"_s, u"1234"_s, 1};
    EXPECT_EQ(CreditText(f), u"中评3,差评1,中差评百分比0.52%,总信誉1234."_s);
    EXPECT_EQ(FiguresFromCredit(CreditText(f)), f);

    // Figures that were empty in the reply stay empty and give band 0.
    const CreditFigures empty{{}, {}, {}, {}, 0};
    EXPECT_EQ(CreditText(empty), u"中评,差评,中差评百分比,总信誉."_s);
    EXPECT_EQ(FiguresFromCredit(CreditText(empty)), empty);
}

// A figure is read between its marker and its end marker, so a value with no end gives nothing. A
// percentage that is not a number keeps its text but gets no band.
TEST(BuyerCredit, ReadsTheReplyMarkers)
{
    const struct {
        const char *name;
        QString reply;
        CreditFigures figures;
    } cases[] = {
        {"all markers", u"{\"zhongping\":\"3\",\"chaping\":\"1\"},\"zcpBL\":\"0.52%\",\"Buyer\":1234,\"x\":0}"_s,
         {u"3"_s, u"1"_s, u"0.52%"_s, u"1234"_s, 1}},
        {"no markers", u"<html>Server Error</html>"_s, {{}, {}, {}, {}, 0}},
        {"band not a number", u"\"zcpBL\":\"--%\",\"x\""_s, {{}, {}, u"--%"_s, {}, std::nullopt}},
        {"end marker missing", u"\"zhongping\":\"7"_s, {{}, {}, {}, {}, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FiguresFromReply(c.reply), c.figures) << c.name;
}

// The ASCII text shown, blank and & included, passes through. The other characters become %u plus
// unpadded upper-case hex of each UTF-16 unit, so a surrogate pair gives two escapes.
TEST(BuyerCredit, EscapeUnicode)
{
    const struct {
        QString text;
        QString escaped;
    } cases[] = {
        {{}, {}},
        {u"tb_123 a&b"_s, u"tb_123 a&b"_s},
        {u"张三"_s, u"%u5F20%u4E09"_s},
        {u"é"_s, u"%uE9"_s},       // no leading zeros
        {u"a张1"_s, u"a%u5F201"_s},
        {u"\U0001F600"_s, u"%uD83D%uDE00"_s}, // each UTF-16 unit
    };
    for (const auto &c : cases)
        EXPECT_EQ(EscapeUnicode(c.text), c.escaped) << c.text.toStdString();
}

// The nick address joins the host, the handler path, the escaped nick and the time as _. The JSON
// key is the reply text before the star marker, and its address percent-encodes it: { becomes %7B,
// the quote %22 and the colon %3A.
TEST(BuyerCredit, LookUpAddresses)
{
    EXPECT_EQ(CreditNickAddress(u"credit.test:8080"_s, u"张a"_s, u"14:21:37"_s),
              u"http://credit.test:8080/handler/TaobaoInfo.ashx?nickCode=%u5F20a&_=14:21:37"_s);
    const QString key = CreditJsonKey(u"{\"GerenDangxianzhi\":\"K9*number10*\"}"_s);
    EXPECT_EQ(key, u"{\"GerenDangxianzhi\":\"K9"_s);
    EXPECT_EQ(CreditJsonAddress(u"credit.test"_s, key, u"14:21:37"_s),
              u"http://credit.test/handler/TaobaoInfo.ashx?tbNickInfoJson=%7B%22GerenDangxianzhi%22%3A%22K9&_=14:21:37"_s);
    // Without the markers the key is the bare lead-in.
    EXPECT_EQ(CreditJsonKey({}), u"{\"GerenDangxianzhi"_s);
}

// Worked cases: a memo ends at the first &BuyersCredit text, so x&BuyersCredit y leaves x, while a
// lone & stays inside it. A save time missing its closing & is left empty. Duplicate ids are kept
// in file order.
TEST(BuyerNotesContent, ParsesLinesWithTheMarkers)
{
    const struct {
        const char *name;
        QString content;
        QList<BuyerRecord> records;
    } cases[] = {
        {"one line", line(u"张三"_s, u"爱砍价"_s, u"中评1,差评0,中差评百分比1%,总信誉9."_s, u"2026/12/12 14:21:37"_s),
         {{u"张三"_s, u"爱砍价"_s, u"中评1,差评0,中差评百分比1%,总信誉9."_s, u"2026/12/12 14:21:37"_s}}},
        {"memo holding a key text", line(u"a"_s, u"x&BuyersCredit y"_s, u"c"_s, u"t"_s),
         {{u"a"_s, u"x"_s, u"c"_s, u"t"_s}}},
        {"memo holding &", line(u"a"_s, u"1&2"_s, u"c"_s, u"t"_s), {{u"a"_s, u"1&2"_s, u"c"_s, u"t"_s}}},
        {"no CR LF after the last line", u"BuyersID=a&UserMemo=&BuyersCredit=&SaveTime=t&"_s, {}},
        {"save time without its closing &", u"BuyersID=a&UserMemo=m&BuyersCredit=&SaveTime=t\r\n"_s,
         {{u"a"_s, u"m"_s, {}, {}}}},
        {"duplicate ids", line(u"a"_s, u"1"_s, {}, u"t1"_s) + line(u"a"_s, u"2"_s, {}, u"t2"_s),
         {{u"a"_s, u"1"_s, {}, u"t1"_s}, {u"a"_s, u"2"_s, {}, u"t2"_s}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BuyerNotes::ParseContent(c.content), c.records) << c.name;
}

// BuildContent writes the records last to first and skips an id it has already written, so the
// latest record for each id wins: c, then a new, then b, with a old dropped.
TEST(BuyerNotesContent, WalksBackwardsAndDropsEarlierDuplicates)
{
    const QList<BuyerRecord> records{
        {u"a"_s, u"old"_s, {}, u"t1"_s},
        {u"b"_s, {}, u"c"_s, u"t2"_s},
        {u"a"_s, u"new"_s, {}, u"t3"_s},
        {u"c"_s, {}, {}, u"t4"_s},
    };
    EXPECT_EQ(BuyerNotes::BuildContent(records),
              line(u"c"_s, {}, {}, u"t4"_s) + line(u"a"_s, u"new"_s, {}, u"t3"_s) + line(u"b"_s, {}, u"c"_s, u"t2"_s));
    EXPECT_EQ(BuyerNotes::BuildContent({}), QString());
}

class BuyerNotesFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(u"BuyersData.xml"_s);
    }
    // Without this, a forced replace failure that its own test never used would hit the next Save.
    void TearDown() override { kavro::files::clearReplaceFailure(); }

    QTemporaryDir dir;
    QString path;
};

TEST_F(BuyerNotesFile, SavesTheEncodedContentByteForByte)
{
    BuyerNotes notes;
    notes.records().append({u"B"_s, u"张"_s, {}, u"t"_s});
    ASSERT_TRUE(notes.Save(path));
    const QByteArray bytes = readAll(path);
    // "B" is 0x0042: low byte 0x42 ^ 57 = 0x7B, high byte 0 ^ 57 = 0x39, upper-case digits.
    EXPECT_TRUE(bytes.startsWith("7B39"));
    EXPECT_EQ(bytes, encoded(line(u"B"_s, u"张"_s, {}, u"t"_s)));
}

// Load keeps file order, duplicates included, and indexOf returns the first match. The appended
// record comes last, so the save writes it first, then a 3 and b, and drops a 1.
TEST_F(BuyerNotesFile, SaveAfterLoadReversesTheFileWithNewBuyersFirst)
{
    writeAll(path, encoded(line(u"a"_s, u"1"_s, {}, u"t1"_s) + line(u"b"_s, u"2"_s, {}, u"t2"_s)
                           + line(u"a"_s, u"3"_s, {}, u"t3"_s)));
    BuyerNotes notes;
    EXPECT_EQ(notes.Load(path).outcome, LoadOutcome::Loaded);
    ASSERT_EQ(notes.records().size(), 3); // duplicates load as two records
    EXPECT_EQ(notes.indexOf(u"a"_s), 0);   // the first one is the one looked up
    notes.records().append({u"new"_s, {}, {}, u"t4"_s});
    ASSERT_TRUE(notes.Save(path));
    EXPECT_EQ(readAll(path), encoded(line(u"new"_s, {}, {}, u"t4"_s) + line(u"a"_s, u"3"_s, {}, u"t3"_s)
                                     + line(u"b"_s, u"2"_s, {}, u"t2"_s)));
}

TEST_F(BuyerNotesFile, MissingAndEmptyFilesHoldNoBuyers)
{
    BuyerNotes notes;
    EXPECT_EQ(notes.Load(path).outcome, LoadOutcome::Missing);
    EXPECT_FALSE(QFile::exists(path)); // looking does not create it
    writeAll(path, {});
    EXPECT_EQ(notes.Load(path).outcome, LoadOutcome::Loaded);
    EXPECT_TRUE(notes.records().isEmpty());
}

// Each case starts from an empty folder, so an earlier case's .damaged file cannot push this one
// to a numbered name.
TEST_F(BuyerNotesFile, DamagedFilesAreMovedAsideWhole)
{
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"length not a multiple of 4", encoded(line(u"a"_s, {}, {}, {})).chopped(1)},
        {"not a hex digit", "7B3G" + encoded(line(u"a"_s, {}, {}, {}))},
        {"one blank", " "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        writeAll(path, c.bytes);
        BuyerNotes notes;
        const LoadResult result = notes.Load(path);
        EXPECT_EQ(result.outcome, LoadOutcome::Damaged);
        EXPECT_EQ(result.movedTo, path + u".damaged"_s);
        EXPECT_TRUE(notes.records().isEmpty());
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(readAll(path + u".damaged"_s), c.bytes);
    }
}

// With .damaged and .damaged.2 already taken, the file goes to .damaged.3, and neither taken name
// is overwritten.
TEST_F(BuyerNotesFile, ADamagedNameInUseGetsANumber)
{
    writeAll(path + u".damaged"_s, "first");
    writeAll(path + u".damaged.2"_s, "second");
    writeAll(path, "xyz");
    BuyerNotes notes;
    EXPECT_EQ(notes.Load(path).movedTo, path + u".damaged.3"_s);
    EXPECT_EQ(readAll(path + u".damaged"_s), "first");
    EXPECT_EQ(readAll(path + u".damaged.2"_s), "second");
    EXPECT_EQ(readAll(path + u".damaged.3"_s), "xyz");
}

// failNextReplace makes the next Save's replace step fail; the old bytes stay, and the folder
// still holds only the data file.
TEST_F(BuyerNotesFile, AFailedSaveLeavesTheOldFile)
{
    const QByteArray old = encoded(line(u"a"_s, u"m"_s, {}, u"t"_s));
    writeAll(path, old);
    BuyerNotes notes;
    notes.Load(path);
    notes.records().append({u"b"_s, {}, {}, {}});
    kavro::files::failNextReplace();
    EXPECT_FALSE(notes.Save(path));
    EXPECT_EQ(readAll(path), old);
    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(left, QStringList{u"BuyersData.xml"_s}); // no temporary file stays behind
}

// A row's percentage is the text between its marker and %. It is flagged red only when it reads as
// more than 2: 2.01 is, 2 is not, and text that is not a number never is.
TEST(BuyerNotesViewer, RowsStraightFromTheLines)
{
    const struct {
        const char *name;
        QString line;
        NotesViewerRow row;
    } cases[] = {
        {"above 2 is red", line(u"a"_s, u"m"_s, u"中评1,差评2,中差评百分比2.01%,总信誉5."_s, u"t1"_s),
         {u"a"_s, u"m"_s, u"2.01%"_s, u"t1"_s, true}},
        {"exactly 2 is not", line(u"b"_s, {}, u"中评1,差评2,中差评百分比2%,总信誉5."_s, u"t2"_s),
         {u"b"_s, {}, u"2%"_s, u"t2"_s, false}},
        {"no credit", line(u"c"_s, {}, {}, u"t3"_s), {u"c"_s, {}, {}, u"t3"_s, false}},
        {"not a number", line(u"d"_s, {}, u"中差评百分比x%,"_s, u"t4"_s), {u"d"_s, {}, u"x%"_s, u"t4"_s, false}},
    };
    for (const auto &c : cases) {
        const QList<NotesViewerRow> rows = NotesViewerRowsOf(c.line);
        ASSERT_EQ(rows.size(), 1) << c.name;
        EXPECT_EQ(rows.at(0), c.row) << c.name;
    }
}

// Unlike Load, the viewer neither creates a missing file nor moves aside one it cannot decode; it
// just shows no rows.
TEST_F(BuyerNotesFile, TheViewerNeverChangesTheFile)
{
    EXPECT_TRUE(NotesViewerRows(path).isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    writeAll(path, "zz");
    EXPECT_TRUE(NotesViewerRows(path).isEmpty());
    EXPECT_EQ(readAll(path), "zz");
    writeAll(path, encoded(line(u"a"_s, {}, {}, u"t"_s) + line(u"a"_s, u"2"_s, {}, u"t"_s)));
    EXPECT_EQ(NotesViewerRows(path).size(), 2); // a snapshot of the lines, duplicates too
}
