/*
 * Keeps one account's buyer notes file and the helpers around buyer credit. Load reads the whole
 * file, requires hex-encoded text, decodes it through the code page and text codec, then appends
 * the parsed records. A file that fails those checks is renamed aside instead. Save rebuilds the
 * content newest first with each id once and writes the encoded ASCII. Credit figures are cut by
 * marker pairs from a stored credit text or from the service replies, and the percentage's rounded
 * band picks the card background. NotesViewerRows reads the same file on its own, without the
 * BuyerNotes list.
 */
#include "buyer_notes.h"

#include "files/file_bytes.h"
#include "files/text_codec.h"
#include "web/codepage.h"
#include "web/encoders.h"
#include "web/text_between.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cmath>
#include <limits>

namespace kavro::aid {

using namespace Qt::StringLiterals;
using web::TextBetween;

namespace {

const QString kCrLf = u"\r\n"_s;

} // namespace

// FiguresFromCredit reads this text back with the same markers it writes, so a figure that holds
// "," or "." reads back cut short.
QString CreditText(const CreditFigures &f)
{
    return u"中评"_s + f.neutral + u",差评"_s + f.negative + u",中差评百分比"_s + f.percentage + u","_s
        + u"总信誉"_s + f.total + u"."_s;
}

CreditFigures FiguresFromCredit(const QString &credit)
{
    CreditFigures f;
    f.neutral = TextBetween(credit, u"中评"_s, u","_s);
    f.negative = TextBetween(credit, u"差评"_s, u","_s);
    f.percentage = TextBetween(credit, u"百分比"_s, u","_s);
    f.total = TextBetween(credit, u"总信誉"_s, u"."_s);
    // The band cut ends at "%," while the percentage cut ends at ",", so the percentage keeps its
    // "%" and the band text does not. For "0.52" the band is nearbyint(0.52) = 1, which
    // BackgroundForBand turns into picture 2.
    f.band = BandFromText(TextBetween(credit, u"百分比"_s, u"%,"_s));
    return f;
}

CreditFigures FiguresFromReply(const QString &reply)
{
    // The service's replies are known only by these markers.
    CreditFigures f;
    f.neutral = TextBetween(reply, u"zhongping\":\""_s, u"\","_s);
    f.negative = TextBetween(reply, u"chaping\":\""_s, u"\"}"_s);
    f.percentage = TextBetween(reply, u"zcpBL\":\""_s, u"\",\""_s);
    f.total = TextBetween(reply, u"Buyer\":"_s, u",\""_s);
    // As above, "%\",\"" as the band's end marker leaves the "%" out of the number that
    // BandFromText parses.
    f.band = BandFromText(TextBetween(reply, u"zcpBL\":\""_s, u"%\",\""_s));
    return f;
}

std::optional<int> BandFromText(const QString &text)
{
    // Empty text gives 0, not nothing, so a missing percentage leads to band 0 and the normal
    // picture 1.
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Texts such as "abc", "inf" or "nan" give nothing rather than a band.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Halves go to the even neighbour (the default rounding mode): 2.5 -> 2, 3.5 -> 4.
    const double rounded = std::nearbyint(value);
    // Checked before the cast, because converting an out-of-range double to int is undefined
    // behaviour. "1e12" gives nothing.
    if (rounded < double(std::numeric_limits<int>::min()) || rounded > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(rounded);
}

// Band 0, negative bands and bands above 100 all give 1. For example 2 gives 2, 3 gives 3 and 101
// gives 1.
int BackgroundForBand(int band)
{
    if (band >= 1 && band <= 2)
        return 2;
    if (band >= 3 && band <= 100)
        return 3;
    return 1;
}

QString EscapeUnicode(const QString &text)
{
    // A character the code page cannot hold is escaped too rather than sent raw.
    QString out;
    // Only a lower bound: each escaped unit grows to at most six characters ("%u" and four hex
    // digits).
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 128)
            out.append(c);
        else
            out += u"%u"_s + QString::number(c.unicode(), 16).toUpper();
    }
    return out;
}

QString CreditNickAddress(const QString &host, const QString &buyerId, const QString &timeText)
{
    // Only the buyer id is escaped; host and timeText are inserted as they are.
    return u"http://"_s + host + u"/handler/TaobaoInfo.ashx?nickCode="_s + EscapeUnicode(buyerId) + u"&_="_s
        + timeText;
}

QString CreditJsonKey(const QString &firstReply)
{
    // The cut drops the start marker, so `{"GerenDangxianzhi` is put back in front. The closing
    // marker is left out.
    return u"{\"GerenDangxianzhi"_s + TextBetween(firstReply, u"GerenDangxianzhi"_s, u"*number10*"_s);
}

QString CreditJsonAddress(const QString &host, const QString &key, const QString &timeText)
{
    // The key is form-encoded as GBK, unlike the nick address, which uses EscapeUnicode.
    return u"http://"_s + host + u"/handler/TaobaoInfo.ashx?tbNickInfoJson="_s + web::FormEncodeGbk(key)
        + u"&_="_s + timeText;
}

QString BuyerNotes::FilePath(const QString &programFolder, const QString &userName)
{
    return programFolder + u'/' + userName + u"/BuyersData.xml"_s;
}

QList<BuyerRecord> BuyerNotes::ParseContent(const QString &content)
{
    QList<BuyerRecord> records;
    // "a\r\nb" splits into "a" and "b", and only "a" becomes a record. Content without CR LF,
    // empty content included, gives no records.
    const QStringList lines = content.split(kCrLf);
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString &line = lines.at(i);
        BuyerRecord r;
        r.buyerId = TextBetween(line, u"BuyersID="_s, u"&UserMemo="_s);
        r.memo = TextBetween(line, u"&UserMemo="_s, u"&BuyersCredit"_s);
        r.credit = TextBetween(line, u"BuyersCredit="_s, u"&SaveTime="_s);
        const QString key = u"&SaveTime="_s;
        // SaveTime is cut by hand up to the next "&" after the marker. A line without that "&"
        // leaves the time empty, as does a line without the marker.
        const qsizetype at = line.indexOf(key);
        if (at >= 0) {
            const qsizetype from = at + key.size();
            const qsizetype end = line.indexOf(u'&', from);
            r.saveTime = end < 0 ? QString() : line.mid(from, end - from);
        }
        records.append(r);
    }
    return records;
}

QString BuyerNotes::BuildContent(const QList<BuyerRecord> &records)
{
    QString content;
    QSet<QString> written;
    // Walking backwards and skipping ids already written keeps the latest record of each id.
    // Records [A1, B, A2] are written as A2 then B. The list itself keeps its duplicates.
    for (qsizetype i = records.size() - 1; i >= 0; --i) {
        const BuyerRecord &r = records.at(i);
        if (written.contains(r.buyerId))
            continue;
        written.insert(r.buyerId);
        content += u"BuyersID="_s + r.buyerId + u"&UserMemo="_s + r.memo + u"&BuyersCredit="_s + r.credit
            + u"&SaveTime="_s + r.saveTime + u"&"_s + kCrLf;
    }
    return content;
}

bool BuyerNotes::IsEncodedText(const QByteArray &bytes)
{
    // An empty array passes (0 is a multiple of four), which Load relies on for an empty file.
    if (bytes.size() % 4 != 0)
        return false;
    for (const char c : bytes) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

QList<NotesViewerRow> NotesViewerRowsOf(const QString &content)
{
    QList<NotesViewerRow> rows;
    const QStringList lines = content.split(kCrLf);
    // Same split and last-piece rule as ParseContent.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString &line = lines.at(i);
        NotesViewerRow row;
        row.buyerId = TextBetween(line, u"BuyersID="_s, u"&UserMemo="_s);
        row.memo = TextBetween(line, u"&UserMemo="_s, u"&BuyersCredit"_s);
        row.percentage = TextBetween(line, u"百分比"_s, u","_s);
        bool ok = false;
        const double value = TextBetween(line, u"百分比"_s, u"%,"_s).toDouble(&ok);
        // Red means strictly above 2, so "2.4%" is red here while its band, 2, gives the amber
        // picture on the card.
        row.red = ok && value > 2;
        row.saveTime = TextBetween(line, u"SaveTime="_s, u"&"_s);
        rows.append(row);
    }
    return rows;
}

QList<NotesViewerRow> NotesViewerRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // A read error and non-hex content both give an empty list, indistinguishable from a file with
    // no buyers.
    if (file.error() != QFileDevice::NoError || !BuyerNotes::IsEncodedText(bytes))
        return {};
    return NotesViewerRowsOf(files::DecodeText(web::FromAnsi(bytes)));
}

QString MoveAsideDamaged(const QString &path)
{
    QString target = path + u".damaged"_s;
    // Tries ".damaged", then ".damaged.2" up to ".damaged.10000". QFileInfo::exists follows
    // symlinks and is false for a dangling one, so isSymLink is checked too, keeping such a link
    // from being replaced.
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n) {
        if (n > 10000)
            return {};
        target = path + u".damaged."_s + QString::number(n);
    }
    return QFile::rename(path, target) ? target : QString();
}

LoadResult BuyerNotes::Load(const QString &path)
{
    const QFileInfo info(path);
    // A missing file returns the default result (Missing) and leaves the list unchanged.
    if (!info.exists())
        return {};
    bool ok = false;
    QByteArray bytes = files::ReadFileBytes(path, &ok);
    // An empty file reads as one blank; it holds no buyers and is not damaged.
    if (ok && info.size() == 0)
        bytes.clear();
    // Damaged content is never parsed, and the list stays as it was.
    if (!ok || !IsEncodedText(bytes))
        return {LoadOutcome::Damaged, MoveAsideDamaged(path)};
    // Appended, not replaced: loading twice duplicates every record, and indexOf then still finds
    // the first copy.
    m_records.append(ParseContent(files::DecodeText(web::FromAnsi(bytes))));
    return {LoadOutcome::Loaded, {}};
}

bool BuyerNotes::Save(const QString &path) const
{
    // The encoded text is ASCII, so these are also its code-page bytes.
    return files::WriteFileBytes(files::EncodeText(BuildContent(m_records)).toLatin1(), path);
}

qsizetype BuyerNotes::indexOf(const QString &buyerId) const
{
    // Linear scan with an exact, case-sensitive comparison; the first match wins.
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        if (m_records.at(i).buyerId == buyerId)
            return i;
    }
    return -1;
}

} // namespace kavro::aid
