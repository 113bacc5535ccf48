#pragma once
#include <QDateTime>
#include <QString>

namespace kavro::sim {

// One line of a chat transcript.
struct ChatMessage {
    QString sender;       // account of whoever wrote it
    QString text;
    QDateTime time;
    bool fromSeller = false;
};

} // namespace kavro::sim
