#pragma once
// The chat page as the client's page engine shows it: its address and its markup,
// serialised the way that engine does (upper-case tag names, attribute values unquoted
// unless they need quotes).
#include "imclient/chat_message.h"

#include <QList>
#include <QString>

namespace kavro::sim {

// GBK percent-encoding of an account in a page address: letters, digits and "-_.~" stay,
// every other byte (both bytes of a double-byte character) becomes "%XX".
QString PercentEncodeGbk(const QString &text);

// Address of the chat page between the seller and the buyer; the buyer follows
// "uid=cntaobao" and is followed by "&".
QString ChatPageUrl(const QString &seller, const QString &buyer);

// Markup below the root element of the chat page. Each message is a head
// (class=MsgHead, or class=MsgHeadSelf for the seller's own, with name and time) and a
// body carrying sendId= and the text, closed by </DIV>.
QString ChatPageHtml(const QString &buyer, const QList<ChatMessage> &messages);

// Text and attribute escaping of the engine.
QString EscapeHtmlText(const QString &text);
QString HtmlAttribute(const QString &name, const QString &value);

} // namespace kavro::sim
