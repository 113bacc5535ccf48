#pragma once
// What the typing aid reads from the chat page: the buyer's last message.
#include <QString>

namespace kavro::aid {

// Removes every "<...>" (a '<', anything but '>', then '>'); a '<' with no '>' after it stays.
QString StripTags(const QString &text);

// The buyer's last message in the page text of the chat transcript, tags removed; empty when
// the page has no message heads or when the last message is the seller's own.
QString BuyerLastMessage(const QString &page);

} // namespace kavro::aid
