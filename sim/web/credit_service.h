#pragma once
// The substitute credit look-up service. Two GETs on one path: "nickCode=" (the buyer's
// nick with every non-ASCII character as "%u" and its hexadecimal UTF-16 code) answers
// with a code for the buyer between "GerenDangxianzhi" and "*number10*"; "tbNickInfoJson="
// with the form-encoded key `{"GerenDangxianzhi":"<code>` answers with the buyer's figures
// (zhongping, Buyer, zcpBL, chaping). What a buyer gets is the data set's SimCredit.
#include "shop_data.h"

#include <QString>

namespace kavro::simweb {

inline constexpr QStringView kCreditPath = u"/handler/TaobaoInfo.ashx";

// The nick a "nickCode" value names ("%uXXXX", "%XX" and plain ASCII; "%25u" taken for
// "%u", which is what Qt Network sends for a bare "%u").
QString NickFromEscaped(const QString &escaped);
// The value of key in a raw request target (undecoded), empty when missing.
QString RawQueryValue(const QString &target, const QString &key);

struct CreditReply {
    int status = 200;
    QString text;
    int delayMs = 0;
};
// The reply to "nickCode" for this buyer (null: the service does not know the buyer).
CreditReply CreditFirstReply(const SimCredit *credit, const QString &nick);
// The buyer a second request's key names: empty when the key holds no code.
QString NickFromCreditKey(const QString &key);
// The reply to "tbNickInfoJson" (null: no buyer for the key: an empty reply).
CreditReply CreditSecondReply(const SimCredit *credit);

} // namespace kavro::simweb
