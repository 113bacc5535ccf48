#pragma once
// Steering the substitute marketplace over HTTP, for a server running as a program of its
// own: addresses under "/_sim/" on 127.0.0.1 (never through the proxy, never under a made-up
// host name), answered in plain UTF-8 text.
//
//   /_sim/fault?path=P&kind=K[&ms=N][&bytes=N][&status=N]
//        K: delay (ms), hold, drop, truncate (bytes), error (status), empty, signin,
//           refuse (closed before a reply), garbage (bytes), huge (bytes[, chunked=1]),
//           charset (the other code page, same label), stall (ms, in the middle of the body)
//   /_sim/release?path=P      lets the requests held on P answer
//   /_sim/held?path=P         how many requests wait on P
//   /_sim/clear               no faults any more
//   /_sim/expire              every sign-in ends
//   /_sim/online?nick=N&online=0|1
//   /_sim/chatservice?shop=N[&service=0|1][&password=P]
//                             the shop's chat-record service and viewing password
//   /_sim/chatlinks           the buyers whose chat link was opened, one a line
//   /_sim/creditlookups       the buyers the credit service was asked about, one a line
//   /_sim/requests            "METHOD host path" of every request, one a line
//   /_sim/hosts               the settings that route the module to this server (INI lines)
#include <QHash>
#include <QString>

namespace kavro::simweb {

class MarketServer;

inline constexpr QStringView kControlPrefix = u"/_sim/";

struct ControlReply {
    int status = 200;
    QString text;
};

ControlReply HandleControl(MarketServer &server, const QString &path, const QHash<QString, QString> &params);

} // namespace kavro::simweb
