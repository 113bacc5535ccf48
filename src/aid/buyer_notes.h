#pragma once
// The buyer notes of an account: the seller's memo, the buyer's credit figures and the
// time the buyer was last seen, kept in the account's BuyersData.xml. The file is the
// encoded form (files/text_codec.h) of one line per buyer:
//   "BuyersID=" id "&UserMemo=" memo "&BuyersCredit=" credit "&SaveTime=" time "&" CR LF
// Nothing is escaped, so a memo holding "&" or a key text reads back cut short; the
// format is shared with other programs and stays as it is.
#include <QList>
#include <QString>

#include <optional>

namespace kavro::aid {

struct BuyerRecord {
    QString buyerId;
    QString memo;
    QString credit;   // the credit text below, or empty when the look-up gave nothing
    QString saveTime; // local date and time as text

    bool operator==(const BuyerRecord &) const = default;
};

// The four figures of a buyer's reputation as the card shows them.
struct CreditFigures {
    QString neutral;    // 中评 count
    QString negative;   // 差评 count
    QString percentage; // 中差评 percentage, with its "%"
    QString total;      // 总信誉
    // The percentage rounded to a whole number; nothing when its text is not a number.
    std::optional<int> band;

    bool operator==(const CreditFigures &) const = default;
};

// "中评3,差评1,中差评百分比0.52%,总信誉1234."
QString CreditText(const CreditFigures &figures);
// The figures of a stored credit text.
CreditFigures FiguresFromCredit(const QString &credit);
// The figures of the two credit service replies joined (see the markers in the source).
CreditFigures FiguresFromReply(const QString &reply);
// A band text rounded to the nearest whole number, halves to even ("2.5" -> 2,
// "2.6" -> 3); empty text gives 0; nothing when it is not a number that fits an int.
std::optional<int> BandFromText(const QString &text);

// Background picture of the card: 1 normally, 2 for a band of 1 to 2, 3 for 3 to 100.
int BackgroundForBand(int band);

// Characters below 128 are copied; every other UTF-16 unit becomes "%u" and its
// upper-case hex digits without leading zeros (as the credit service expects: 张 ->
// "%u5F20").
QString EscapeUnicode(const QString &text);

// Addresses of the two credit look-ups on host (a host name, ":port" when needed).
// timeText goes in unencoded, as the service's own pages send it.
QString CreditNickAddress(const QString &host, const QString &buyerId, const QString &timeText);
// The key the second look-up asks for, taken from the first reply.
QString CreditJsonKey(const QString &firstReply);
QString CreditJsonAddress(const QString &host, const QString &key, const QString &timeText);

// What loading the file found.
enum class LoadOutcome {
    Missing, // no file: no stored buyers
    Loaded,
    Damaged, // unreadable or not encoded text: moved aside, the list starts empty
};

struct LoadResult {
    LoadOutcome outcome = LoadOutcome::Missing;
    QString movedTo; // where a damaged file went (empty when it could not be moved)
};

// The buyer list of one account, in file-then-arrival order; duplicates are allowed (a
// file may hold them) and the first record of an id is the one looked up.
class BuyerNotes {
public:
    // program folder / account folder / "BuyersData.xml"
    static QString FilePath(const QString &programFolder, const QString &userName);
    // The decoded content parsed into records (each line followed by CR LF; the piece
    // after the last CR LF is ignored).
    static QList<BuyerRecord> ParseContent(const QString &content);
    // The content written for the records: walked from the last to the first, each id
    // once (the later record wins), so the newest come first.
    static QString BuildContent(const QList<BuyerRecord> &records);
    // Whether bytes are a whole encoded text: a multiple of four hex digits.
    static bool IsEncodedText(const QByteArray &bytes);

    // Appends the file's records. A file that cannot be read whole or is not encoded
    // text is never rewritten from part of it: it is renamed to "BuyersData.xml.damaged"
    // (".damaged.2", ".damaged.3", ... when that name is taken) and nothing is appended.
    LoadResult Load(const QString &path);
    // Replaces the file atomically with the current list; false when it failed (the old
    // file is then unchanged).
    bool Save(const QString &path) const;

    QList<BuyerRecord> &records() { return m_records; }
    const QList<BuyerRecord> &records() const { return m_records; }
    // Index of the first record with exactly this id; -1 when none.
    qsizetype indexOf(const QString &buyerId) const;

private:
    QList<BuyerRecord> m_records;
};

// One row of the notes viewer, read straight from the file.
struct NotesViewerRow {
    QString buyerId;
    QString memo;
    QString percentage;
    QString saveTime;
    bool red = false; // the percentage is above 2

    bool operator==(const NotesViewerRow &) const = default;
};
// The notes viewer's snapshot of the file: one row per line, duplicates included, in file
// order. A missing or unreadable file gives no rows; the file is never changed here.
QList<NotesViewerRow> NotesViewerRows(const QString &path);
QList<NotesViewerRow> NotesViewerRowsOf(const QString &content);

// Moves a damaged file aside as "<path>.damaged", numbered when that exists. Returns the
// new name, empty when it could not be moved.
QString MoveAsideDamaged(const QString &path);

} // namespace kavro::aid
