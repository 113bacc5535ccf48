#include "control.h"

#include "market_server.h"

using namespace Qt::StringLiterals;

namespace kavro::simweb {

namespace {

ControlReply bad(const QString &why)
{
    return ControlReply{400, why + u'\n'};
}

ControlReply ok(const QString &text = u"ok"_s)
{
    return ControlReply{200, text + u'\n'};
}

// A number parameter; fallback when missing or not a number.
int number(const QHash<QString, QString> &params, const QString &key, int fallback)
{
    bool good = false;
    const int n = params.value(key).toInt(&good);
    return good ? n : fallback;
}

ControlReply setFault(MarketServer &server, const QHash<QString, QString> &params)
{
    const QString path = params.value(u"path"_s);
    if (!path.startsWith(u'/'))
        return bad(u"path must start with /"_s);
    const QString kind = params.value(u"kind"_s);
    Fault fault;
    if (kind == u"delay")
        fault = Fault::delayed(number(params, u"ms"_s, 1000));
    else if (kind == u"hold")
        fault = Fault::held();
    else if (kind == u"drop")
        fault = Fault::dropped();
    else if (kind == u"truncate")
        fault = Fault::truncated(number(params, u"bytes"_s, 0));
    else if (kind == u"error")
        fault = Fault::errorPage(number(params, u"status"_s, 500));
    else if (kind == u"empty")
        fault = Fault::empty();
    else if (kind == u"signin")
        fault = Fault::signInPage();
    else
        return bad(u"unknown kind: "_s + kind);
    server.setFault(path, fault);
    return ok();
}

} // namespace

ControlReply HandleControl(MarketServer &server, const QString &path, const QHash<QString, QString> &params)
{
    const QString command = path.mid(kControlPrefix.size());
    if (command == u"fault")
        return setFault(server, params);
    if (command == u"release") {
        server.release(params.value(u"path"_s));
        return ok();
    }
    if (command == u"held")
        return ok(QString::number(server.heldCount(params.value(u"path"_s))));
    if (command == u"clear") {
        server.clearFaults();
        return ok();
    }
    if (command == u"expire") {
        server.expireSessions();
        return ok();
    }
    if (command == u"online") {
        server.setBuyerOnline(params.value(u"nick"_s), params.value(u"online"_s) == u"1");
        return ok();
    }
    if (command == u"chatlinks")
        return ok(server.chatLinkUids().join(u'\n'));
    if (command == u"creditlookups")
        return ok(server.creditLookups().join(u'\n'));
    if (command == u"requests") {
        QStringList lines;
        for (const SeenRequest &r : server.requests())
            lines.append(r.method + u' ' + r.host + u' ' + r.path);
        return ok(lines.join(u'\n'));
    }
    if (command == u"hosts") {
        QStringList lines;
        for (const auto &[key, value] : server.hosts().settings())
            lines.append(key + u'=' + value);
        return ok(lines.join(u'\n'));
    }
    return ControlReply{404, u"unknown control address\n"_s};
}

} // namespace kavro::simweb
