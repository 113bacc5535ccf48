#pragma once
// The visible chat's transcript as the substitute client shows it: per message a line
// with the sender and the time, then the text.
#include "imclient/chat_message.h"

#include <QList>
#include <QString>

namespace kavro::demo {

QString TranscriptHtml(const QList<sim::ChatMessage> &messages);

} // namespace kavro::demo
