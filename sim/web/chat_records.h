#pragma once
// The substitute IM vendor's online chat-record service ("E客服"): the sign-in success
// page, the service's manager page, the chat-record search page (open, asking for the
// viewing password, or saying the shop has no service), the password reply, the contacts
// of a day and one conversation's details, with the texts the learning window reads.
// Text only: the server sends them in GBK.
#include "shop_data.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kavro::simweb {

inline constexpr QStringView kChatManagerPath = u"/webim/online/manager.htm";
inline constexpr QStringView kChatSuccessPath = u"/webim/online/login_success.htm";
inline constexpr QStringView kChatSearchPath = u"/webim/online/chat_record_search_b.htm";
inline constexpr QStringView kChatPasswordPath = u"/webim/online/security/login.htm";
inline constexpr QStringView kChatContactsPath = u"/webim/online/contact_user_list.htm";
inline constexpr QStringView kChatDetailPath = u"/webim/online/chat_detail.htm";

// Buyers and seller-side accounts are listed with this prefix before their nick.
inline constexpr QStringView kChatIdPrefix = u"cntaobao";

// The page the sign-in ends on when the address to go back to came encoded once more than
// usual: the greeting with the signed-in account, and a link on to successUrl.
QString SignInSuccessHtml(const QString &account, const QString &successUrl);
// The service's start page after signing in.
QString ChatManagerHtml(const QString &account);

// What the chat-record search page shows for a shop.
enum class ChatSearchState { Open, PasswordRequired, NoService };
ChatSearchState SearchStateOf(const SimShop &shop, bool unlocked);
QString ChatSearchHtml(const SimShop &shop, ChatSearchState state);
// The reply to a wrong viewing password (the password form again, with the error).
QString ChatWrongPasswordHtml(const SimShop &shop);

// The contacts of one day: a block per seller-side account (in the order they first
// talked that day), a row per buyer. One account's name is written in full, a long one
// shortened with the full name in its title.
QString ContactListHtml(const QString &day, const QList<const SimConversation *> &conversations);
// One conversation (null: the day has none with that buyer): a name cell per turn with
// the speaker and the time, the text beside it, the day footer after the turns, and the
// page's legend below the footer.
QString ChatDetailHtml(const QString &day, const SimConversation *conversation);

// The market shop's conversations on the twelve days before today, by the shop's own
// account and its first sub-account, with turns one speaker sends in a row, custom
// emoticons (alone and inside a text), blanks and "&nbsp;" in texts, conversations the
// seller opens, a buyer's last word left unanswered; five days before today has none.
QList<SimConversation> DefaultConversations(const SimShop &shop, int shopIndex, const QDate &today);

} // namespace kavro::simweb
