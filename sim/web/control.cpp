/*
 * Dispatches the "/_sim/" control addresses to the market server. The text after the prefix
 * selects a command and the query parameters supply its arguments. Each command answers 200 with
 * text, 400 for a bad argument or 404 for an unknown command. setFault maps a kind name and its
 * optional numbers to a Fault for one path, while chatService edits a copy of the server's data
 * and stores it back.
 */
#include "control.h"

#include "market_server.h"

using namespace Qt::StringLiterals;

namespace kavro::simweb {

namespace {

// Both reply helpers end the text in a newline, so even an empty listing answers with one line.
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
    // A missing key gives an empty string, which fails toInt just as "abc" does and yields the
    // fallback; "0" is a good value and gives 0.
    const int n = params.value(key).toInt(&good);
    return good ? n : fallback;
}

ControlReply setFault(MarketServer &server, const QHash<QString, QString> &params)
{
    const QString path = params.value(u"path"_s);
    // Checked before the kind, so a bad path answers 400 whatever the kind; an unknown kind also
    // answers 400 and leaves the faults as they were.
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
    else if (kind == u"refuse")
        fault = Fault::refused();
    else if (kind == u"garbage")
        fault = Fault::garbage(number(params, u"bytes"_s, 4096));
    else if (kind == u"huge")
        fault = Fault::huge(number(params, u"bytes"_s, 64 << 20), params.value(u"chunked"_s) == u"1");
    else if (kind == u"charset")
        fault = Fault::wrongCharset();
    else if (kind == u"stall")
        fault = Fault::stalled(number(params, u"ms"_s, 1000));
    else
        return bad(u"unknown kind: "_s + kind);
    server.setFault(path, fault);
    return ok();
}

// The chat-record service of one shop: whether it has one and its viewing password,
// changed where given; answers both as they are afterwards.
ControlReply chatService(MarketServer &server, const QHash<QString, QString> &params)
{
    // The data is taken by value, changed, and written back whole with setData.
    ShopData data = server.data();
    const int shop = number(params, u"shop"_s, -1);
    if (shop < 0 || shop >= data.shops.size())
        return bad(u"unknown shop"_s);
    SimShop &s = data.shops[shop];
    if (params.contains(u"service"_s))
        s.chatService = params.value(u"service"_s) == u"1";
    if (params.contains(u"password"_s))
        s.chatPassword = params.value(u"password"_s);
    server.setData(data);
    return ok(u"service="_s + (s.chatService ? u"1"_s : u"0"_s) + u"\npassword="_s + s.chatPassword);
}

} // namespace

ControlReply HandleControl(MarketServer &server, const QString &path, const QHash<QString, QString> &params)
{
    // The remainder must match a command exactly: "/_sim/fault" gives "fault", while
    // "/_sim/fault/" falls through to 404.
    const QString command = path.mid(kControlPrefix.size());
    if (command == u"fault")
        return setFault(server, params);
    if (command == u"release") {
        // A missing path parameter is passed on as an empty string.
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
    if (command == u"chatservice")
        return chatService(server, params);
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
