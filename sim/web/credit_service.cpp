/*
 * Implements both steps of the credit look-up. The first reply hands out a code made from the
 * buyer's nick, its UTF-8 bytes in hex. The second request's key carries that code back, and
 * NickFromCreditKey turns it into the nick again so the caller can find the buyer's SimCredit for
 * CreditSecondReply. NickFromEscaped and RawQueryValue read the first request's undecoded target.
 */
#include "credit_service.h"

#include "shop_pages.h"

#include <cctype>

using namespace Qt::StringLiterals;

namespace kavro::simweb {

namespace {

constexpr QStringView kCodeKey = u"GerenDangxianzhi";

// "ab" gives "6162"; NickFromCreditKey reverses this with fromHex.
QString codeOf(const QString &nick)
{
    return QString::fromLatin1(nick.toUtf8().toHex());
}

} // namespace

QString NickFromEscaped(const QString &raw)
{
    // A client that cannot put a bare "%u" on the request line sends its "%" encoded
    // ("%25u5F20"); the service reads both.
    QString escaped = raw;
    escaped.replace(u"%25u"_s, u"%u"_s, Qt::CaseInsensitive);
    QString nick;
    // Consecutive %XX bytes are gathered and decoded together, so "%E5%BC%A0" becomes one
    // character; a %u unit, a plain character or the end of the input flushes them first.
    QByteArray pending; // %XX bytes, UTF-8 or ASCII
    const auto flush = [&] {
        nick += QString::fromUtf8(pending);
        pending.clear();
    };
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped[i];
        if (c == u'%' && i + 1 < escaped.size() && escaped[i + 1] == u'u') {
            // Up to four digits: the escaping drops leading zeros (Chinese always has four).
            qsizetype end = i + 2;
            const auto hexDigit = [](QChar d) {
                // The ASCII check keeps isxdigit from ever seeing a value above 127.
                return d.unicode() < 128 && std::isxdigit(d.unicode()) != 0;
            };
            // Reads at most four digits, so "%u5F20" is U+5F20 and "%u41x" is "A" followed by "x";
            // "%u" with no digit fails here, and its "%" is then kept as a plain character.
            while (end < escaped.size() && end < i + 6 && hexDigit(escaped[end]))
                ++end;
            bool ok = false;
            const uint unit = QStringView(escaped).mid(i + 2, end - i - 2).toUInt(&ok, 16);
            if (ok) {
                flush();
                nick += QChar(char16_t(unit));
                i = end - 1;
                continue;
            }
        }
        if (c == u'%' && i + 2 < escaped.size()) {
            bool ok = false;
            const uint byte = QStringView(escaped).mid(i + 1, 2).toUInt(&ok, 16);
            if (ok) {
                pending += char(byte);
                i += 2;
                continue;
            }
        }
        flush();
        // A "+" stands for a blank, as in form encoding; a "%" without two hex digits after it
        // stays as it is.
        nick += c == u'+' ? u' ' : c;
    }
    flush();
    return nick;
}

QString RawQueryValue(const QString &target, const QString &key)
{
    const qsizetype q = target.indexOf(u'?');
    if (q < 0)
        return {};
    for (const QString &pair : target.mid(q + 1).split(u'&')) {
        // The "=" in the match keeps "key" from matching "keyx"; the first match wins, and its
        // value comes back undecoded.
        if (pair.startsWith(key + u'='))
            return pair.mid(key.size() + 1);
    }
    return {};
}

CreditReply CreditFirstReply(const SimCredit *credit, const QString &nick)
{
    // An unknown buyer gets its answer at once, with no delay.
    if (!credit)
        return {200, u"{\"state\":\"0\",\"msg\":\"没有找到该买家\"}"_s, 0};
    switch (credit->kind) {
    case SimCredit::Figures:
        return {200,
                u"{\"state\":\"1\",\""_s + kCodeKey + u"\":\""_s + codeOf(nick) +
                    u"*number10*\",\"from\":\"cache\"}"_s,
                credit->delayMs};
    case SimCredit::NoMarkers:
        return {200, u"{\"state\":\"0\",\"msg\":\"查询失败，请稍后再试\"}"_s, credit->delayMs};
    case SimCredit::Empty:
        return {200, QString(), credit->delayMs};
    case SimCredit::Error:
        return {500, ErrorPageHtml(500), credit->delayMs};
    }
    return {};
}

QString NickFromCreditKey(const QString &key)
{
    // Everything after the marker, up to the end of the key, is taken as the hex code.
    const QString marker = kCodeKey + u"\":\""_s;
    const qsizetype at = key.indexOf(marker);
    if (at < 0)
        return {};
    const QByteArray hex = key.mid(at + marker.size()).toLatin1();
    return hex.isEmpty() ? QString() : QString::fromUtf8(QByteArray::fromHex(hex));
}

CreditReply CreditSecondReply(const SimCredit *credit)
{
    // A buyer without figures, or no buyer at all, gets an empty 200 body, still delayed by the
    // buyer's delay when there is a buyer.
    if (!credit || credit->kind != SimCredit::Figures)
        return {200, QString(), credit ? credit->delayMs : 0};
    // chaping last: its value ends at the closing brace.
    return {200,
            u"{\"nick\":\""_s + credit->nick + u"\",\"zhongping\":\""_s + credit->neutral +
                u"\",\"Buyer\":"_s + credit->total + u",\"zcpBL\":\""_s + credit->percentage +
                u"\",\"chaping\":\""_s + credit->negative + u"\"}"_s,
            credit->delayMs};
}

} // namespace kavro::simweb
