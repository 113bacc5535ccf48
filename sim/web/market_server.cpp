#include "market_server.h"

#include "chat_records.h"
#include "control.h"
#include "credit_service.h"
#include "item_pages.h"
#include "shop_pages.h"
#include "shop_query.h"

#include "web/codepage.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QRandomGenerator>
#include <QUrl>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

using namespace Qt::StringLiterals;

namespace kavro::simweb {

namespace {

// One signed-in seller, keyed by its shop cookie in State::sessions. shop is an index into
// ShopData::shops, and openSession and signIn store only shops they found, so a stored session
// never keeps -1.
struct Session {
    int shop = -1;
    QString account;
    // A random value per session. memoUpdate refuses any form whose _tb_token_ differs from it.
    QString tbToken;
    bool chatUnlocked = false; // the chat records' viewing password was given
};

// Where a request was aimed: taken from a proxy-style absolute target, or from the Host header
// plus the path.
struct Target {
    QString host;
    QString path;
    // Set only for absolute targets. Such requests are never treated as control addresses.
    bool absoluteForm = false;
};

constexpr QStringView kSoldItems = u"/trade/itemlist/list_sold_items.htm";
constexpr QStringView kSignIn = u"/member/login.jhtml";

// Four random 32-bit numbers written in base 36, back to back. Each takes 1 to 7 characters, so a
// token is 4 to 28 characters long and never empty. Used for shop and mall cookies, tb tokens and
// tickets.
QString randomToken()
{
    QString out;
    for (int i = 0; i < 4; ++i)
        out += QString::number(QRandomGenerator::global()->generate(), 36);
    return out;
}

// Mall and control requests are decoded as UTF-8 and all others with web::FromAnsi, matching the
// code page of the page that sent the form.
QString fromBytes(const std::string &bytes, bool utf8)
{
    const QByteArray raw = QByteArray::fromStdString(bytes);
    return utf8 ? QString::fromUtf8(raw) : web::FromAnsi(raw);
}

// Absolute targets are matched case-insensitively on the http scheme only. The host runs from just
// after the scheme's seven characters up to the next slash, and with no slash the path is /.
Target targetOf(const httplib::Request &req)
{
    Target t;
    const QString path = QString::fromUtf8(QByteArray::fromStdString(req.path));
    if (path.startsWith(u"http://", Qt::CaseInsensitive)) {
        // A proxy request: "GET http://host/path?query HTTP/1.1".
        const qsizetype slash = path.indexOf(u'/', 7);
        t.host = slash < 0 ? path.mid(7) : path.mid(7, slash - 7);
        t.path = slash < 0 ? u"/"_s : path.mid(slash);
        t.absoluteForm = true;
    } else {
        // An ordinary request takes its host from the Host header. A missing header leaves the
        // host empty.
        t.host = QString::fromStdString(req.get_header_value("Host"));
        t.path = path;
    }
    return t;
}

// Every Cookie header is split at semicolons, and each pair at its first equals sign. For example,
// "a=1; b=x=y" gives a → 1 and b → x=y. Pairs with no name are skipped, and a later duplicate name
// overwrites an earlier one.
QHash<QString, QString> cookiesOf(const httplib::Request &req)
{
    QHash<QString, QString> cookies;
    for (auto [it, end] = req.headers.equal_range("Cookie"); it != end; ++it) {
        const QStringList pairs = QString::fromStdString(it->second).split(u';');
        for (const QString &pair : pairs) {
            const qsizetype eq = pair.indexOf(u'=');
            if (eq > 0)
                cookies.insert(pair.left(eq).trimmed(), pair.mid(eq + 1).trimmed());
        }
    }
    return cookies;
}

// The text is encoded to match its label: UTF-8 with charset=utf-8, or web::ToAnsi with
// charset=GBK. The media type defaults to text/html.
void sendText(httplib::Response &res, const QString &text, bool utf8, const char *type = "text/html")
{
    const QByteArray body = utf8 ? text.toUtf8() : web::ToAnsi(text);
    res.set_content(body.toStdString(), std::string(type) + (utf8 ? "; charset=utf-8" : "; charset=GBK"));
}

// Tolerant-mode encoding percent-escapes characters such as spaces or Chinese text for the
// Location header. The body is empty.
void redirect(httplib::Response &res, const QString &to)
{
    res.status = 302;
    res.set_header("Location", QUrl(to, QUrl::TolerantMode).toEncoded().toStdString());
    res.set_content("", "text/html");
}

// A small picture per item: a colour of its own with a lighter frame and stripes.
QByteArray picture(const QString &path)
{
    // The MD5 of the path picks the colour, so the same path always gives the same picture. Each
    // channel is halved and raised by 60, which keeps it in 60..187; a hash byte of 255 gives 187,
    // for example.
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5);
    const QColor colour(quint8(hash[0]) / 2 + 60, quint8(hash[1]) / 2 + 60, quint8(hash[2]) / 2 + 60);
    QImage image(80, 80, QImage::Format_RGB32);
    // The whole 80 by 80 image is first filled with the lighter colour. After the stripes are
    // drawn, it shows only as a 6-pixel frame.
    image.fill(colour.lighter(160));
    // Inside the frame, the colour switches to a darker shade every 10 steps of x + y, which draws
    // diagonal stripes.
    for (int y = 6; y < 74; ++y) {
        for (int x = 6; x < 74; ++x)
            image.setPixelColor(x, y, ((x + y) / 10) % 2 ? colour : colour.darker(115));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Closes the server's side of one connection (found by its two ports among the process's
// sockets) before anything of the reply is written: what a client sees of a service that
// refuses or drops it at once. The library's own write then fails and it gives up.
void shutDownConnection(int localPort, int remotePort)
{
    // Walks every open descriptor of the process. Descriptors 0 to 2 are skipped, as is anything
    // that is not an IPv4 socket with a peer.
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return;
    while (const dirent *entry = readdir(dir)) {
        const int fd = atoi(entry->d_name);
        if (fd <= 2)
            continue;
        sockaddr_in local{};
        sockaddr_in peer{};
        socklen_t size = sizeof local;
        if (getsockname(fd, reinterpret_cast<sockaddr *>(&local), &size) != 0 || local.sin_family != AF_INET)
            continue;
        size = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &size) != 0)
            continue;
        // Matching both ports picks out one connection even though all connections share the
        // listening address. Shutdown leaves the descriptor open and owned by the library.
        if (ntohs(local.sin_port) == localPort && ntohs(peer.sin_port) == remotePort)
            ::shutdown(fd, SHUT_RDWR);
    }
    closedir(dir);
}

// The same bytes for the same length on every run.
std::string garbageBytes(qint64 size)
{
    // Seeding with the size makes the bytes depend only on the size, so two requests for 100 bytes
    // get identical bytes. A negative size gives an empty string.
    QRandomGenerator generator{quint32(size)};
    std::string bytes(size_t(qMax<qint64>(size, 0)), '\0');
    for (char &c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// The body again in the other code page; its label stays as it was.
void recode(httplib::Response &res)
{
    // The code page is read from the Content-Type label. A body carrying neither label, such as a
    // picture, is left unchanged.
    const std::string type = res.get_header_value("Content-Type");
    const QByteArray body = QByteArray::fromStdString(res.body);
    if (type.find("charset=utf-8") != std::string::npos)
        res.body = web::ToAnsi(QString::fromUtf8(body)).toStdString();
    else if (type.find("charset=GBK") != std::string::npos)
        res.body = web::FromAnsi(body).toUtf8().toStdString();
}

// Writes bytes [offset, offset + length) of the page followed by padding, without ever
// holding more than one piece of the padding.
bool writeHuge(const std::string &page, size_t offset, size_t length, httplib::DataSink &sink)
{
    // Built once on first use and shared by all calls: the comment line repeated until it holds at
    // least 64 KiB.
    static const std::string padding = [] {
        std::string line = "<!-- padding padding padding padding padding padding -->\n";
        std::string out;
        while (out.size() < 64 * 1024)
            out += line;
        return out;
    }();
    size_t n = 0;
    // While the offset falls inside the page, the rest of the page is written, capped by length.
    // Past the page, padding is written from its start whatever the offset. So a 1000-byte page in
    // a 200000-byte body goes out as the page followed by padding pieces, until the declared
    // length ends the body.
    if (offset < page.size()) {
        n = std::min(length, page.size() - offset);
        return sink.write(page.data() + offset, n);
    }
    n = std::min(length, padding.size());
    return sink.write(padding.data(), n);
}

} // namespace

// All server state behind MarketServer. Everything from the mutex down is guarded by it, and the
// httplib listen loop runs on thread.
struct MarketServer::State {
    MarketServer *owner = nullptr; // for the control addresses, which use the public API
    SimHosts hosts;
    httplib::Server server;
    std::thread thread;
    // Set by the listen thread once listen_after_bind returns, so start() can tell a failed listen
    // from a slow one.
    std::atomic<bool> listenEnded = false;
    // The bound port, or -1 after a failed bind to a requested port.
    int port = 0;

    mutable std::mutex mutex;
    std::condition_variable wake;
    // Set by stop() under the mutex. Every wait in the handlers and content providers ends early
    // once it is true.
    bool stopping = false;

    ShopData data;
    QHash<QString, Session> sessions;     // shop cookie -> session
    QHash<QString, QString> mallSessions; // mall cookie -> shop cookie
    QHash<QString, QString> tickets;      // one-use ticket -> shop cookie
    // Keyed by the exact request path. A path with no entry yields a default-constructed Fault.
    QHash<QString, Fault> faults;
    // The number of requests currently waiting on a hold for each path, as read by heldCount.
    QHash<QString, int> held;
    // Every non-control request that got past its hold and delay, in that order. Cleared by
    // clearRequests.
    QList<SeenRequest> seen;
    // Each uid asked for at the chat-link address, with duplicates kept. Nothing in this file
    // clears it.
    QStringList chatUids;
    // Nicks named by the first credit request. clearRequests empties this list together with seen.
    QStringList creditNicks;
    QList<ActionRecord> actions;
    int replyDelayMs = 0; // set by a handler whose reply comes late (the lock is let go meanwhile)
    // PNGs generated per path on first request and kept for the life of the State.
    QHash<QString, QByteArray> pictures;

    void handle(const httplib::Request &req, httplib::Response &res);
    // Replaces the body by a provider: the huge body, or the stalled one.
    void streamHuge(httplib::Response &res, const Fault &fault);
    void stall(httplib::Response &res, int ms);
    void route(const Target &t, Role role, const httplib::Request &req, const QHash<QString, QString> &params,
               httplib::Response &res);

    // Everything below runs with the mutex held.
    const Session *shopSession(const httplib::Request &req) const;
    const Session *mallSession(const httplib::Request &req, const QHash<QString, QString> &params,
                               httplib::Response &res, const Target &t);
    QString cookieHeader(const char *name, const QString &value, const QString &domain, Role role) const;
    QString withTicket(const QString &address, const QString &shopCookie);
    bool knownAddress(const QString &address) const;
    QString soldItemsAddress() const { return u"http://"_s + hosts.trade + kSoldItems; }
    QString signInAddress(const QString &back) const
    {
        return u"http://"_s + hosts.login + kSignIn + u"?redirectURL="_s + QString::fromLatin1(QUrl::toPercentEncoding(back));
    }
    QString soldItemsPage(const Session &session, const QList<const SimOrder *> &orders, const QString &title);

    void signIn(const Target &t, Role role, const httplib::Request &req, const QHash<QString, QString> &params,
                httplib::Response &res);
    void soldItems(const httplib::Request &req, const QHash<QString, QString> &params, httplib::Response &res);
    void detail(const Target &t, bool mall, const httplib::Request &req, const QHash<QString, QString> &params,
                httplib::Response &res);
    void memoRead(const httplib::Request &req, const QHash<QString, QString> &params, httplib::Response &res);
    void memoUpdate(const httplib::Request &req, const QHash<QString, QString> &params, httplib::Response &res);
    void action(const Target &t, const QString &title, bool mall, const httplib::Request &req,
                const QHash<QString, QString> &params, httplib::Response &res);
    void onlineStatus(const QHash<QString, QString> &params, httplib::Response &res);
    void chatLink(const QHash<QString, QString> &params, httplib::Response &res);
    void logistics(const Target &t, const httplib::Request &req, const QHash<QString, QString> &params,
                   httplib::Response &res);
    void tracking(const httplib::Request &req, const QHash<QString, QString> &params, httplib::Response &res);
    void snapshot(const QHash<QString, QString> &params, httplib::Response &res);
    void itemPage(const QHash<QString, QString> &params, httplib::Response &res);
    void descriptionScript(const Target &t, httplib::Response &res);
    void favourite(const QHash<QString, QString> &params, httplib::Response &res);
    void credit(const Target &t, const httplib::Request &req, const QHash<QString, QString> &params,
                httplib::Response &res);
    void sendCredit(httplib::Response &res, const CreditReply &reply);
    void chatRecords(const Target &t, const httplib::Request &req, const QHash<QString, QString> &params,
                     httplib::Response &res);
};

// Uses the default data set built for the current time, with the other constructor's default
// hosts.
MarketServer::MarketServer()
    : MarketServer(DefaultShopData(QDateTime::currentDateTime()))
{
}

MarketServer::MarketServer(ShopData data, SimHosts hosts)
    : m_state(std::make_unique<State>())
{
    // The control addresses call back into the public, locking API through this pointer.
    m_state->owner = this;
    m_state->data = std::move(data);
    m_state->hosts = std::move(hosts);
}

MarketServer::~MarketServer()
{
    // Stopping first joins the listen thread before the State that its lambdas capture by
    // reference is destroyed.
    stop();
}

bool MarketServer::start(quint16 port)
{
    State &s = *m_state;
    // A second start on a running server does nothing and reports success.
    if (s.thread.joinable())
        return true;
    // A refused connection leaves the library writing into a closed socket.
    std::signal(SIGPIPE, SIG_IGN);
    // Requests may be held by a test; enough workers that the others still get answers.
    s.server.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // One request per connection: a worker on an idle kept-alive connection would not see
    // a stop for as long as the keep-alive lasts, and tests start and stop the server often.
    s.server.set_keep_alive_max_count(1);
    // One handler serves every GET and POST path, and State::handle does all routing.
    const auto handler = [&s](const httplib::Request &req, httplib::Response &res) { s.handle(req, res); };
    s.server.Get(".*", handler);
    s.server.Post(".*", handler);
    // Port 0 lets the library pick a free port. A requested port that cannot be bound leaves port
    // at -1, and start returns false.
    if (port == 0) {
        s.port = s.server.bind_to_any_port("127.0.0.1");
    } else {
        s.port = s.server.bind_to_port("127.0.0.1", port) ? port : -1;
    }
    if (s.port <= 0)
        return false;
    {
        // Clears any stopping flag left by an earlier stop, so a restarted server's waits do not
        // end at once.
        std::lock_guard lock(s.mutex);
        s.stopping = false;
    }
    s.listenEnded = false;
    // listenEnded is set however listen_after_bind ends, which lets the loop below detect a listen
    // that gave up.
    s.thread = std::thread([&s] {
        s.server.listen_after_bind();
        s.listenEnded = true;
    });
    // stop() does nothing to a server that has not begun listening, so a stop right after
    // start would wait for ever: return only once it listens (or has given up).
    while (!s.server.is_running()) {
        if (s.listenEnded) {
            // Joining here leaves thread not joinable, so a later stop() returns at once.
            s.thread.join();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void MarketServer::stop()
{
    State &s = *m_state;
    // If the server was never started, or is already stopped, there is nothing to do, so a second
    // call and the destructor's call return at once.
    if (!s.thread.joinable())
        return;
    {
        std::lock_guard lock(s.mutex);
        // stopping is set under the lock before notify_all, so a waiting handler either sees it
        // when checking its predicate or is woken afterwards. Held and delayed requests then
        // finish before server.stop() waits for the workers.
        s.stopping = true;
    }
    s.wake.notify_all();
    s.server.stop();
    s.thread.join();
}

quint16 MarketServer::port() const
{
    // The -1 from a failed bind reads as 65535 here.
    return quint16(m_state->port);
}

QString MarketServer::origin() const
{
    return u"http://127.0.0.1:"_s + QString::number(m_state->port);
}

const SimHosts &MarketServer::hosts() const
{
    return m_state->hosts;
}

// Replaces any fault already set for the path. Requests that have already looked up their fault
// keep the copy they took.
void MarketServer::setFault(const QString &path, const Fault &fault)
{
    std::lock_guard lock(m_state->mutex);
    m_state->faults.insert(path, fault);
}

void MarketServer::clearFaults()
{
    {
        std::lock_guard lock(m_state->mutex);
        m_state->faults.clear();
    }
    // Notifying after the lock is released wakes held requests, whose predicate now finds no hold.
    m_state->wake.notify_all();
}

// Clears only the hold flag, so the rest of the fault still applies to the released requests and
// to later ones. A path with no fault is ignored.
void MarketServer::release(const QString &path)
{
    {
        std::lock_guard lock(m_state->mutex);
        auto it = m_state->faults.find(path);
        if (it != m_state->faults.end())
            it->hold = false;
    }
    m_state->wake.notify_all();
}

int MarketServer::heldCount(const QString &path) const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->held.value(path);
}

// Drops shop sessions, mall sessions and unused tickets together, so the next request to a guarded
// page is treated as signed out.
void MarketServer::expireSessions()
{
    std::lock_guard lock(m_state->mutex);
    m_state->sessions.clear();
    m_state->mallSessions.clear();
    m_state->tickets.clear();
}

// Returns a copy taken under the lock.
ShopData MarketServer::data() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->data;
}

void MarketServer::setData(ShopData data)
{
    std::lock_guard lock(m_state->mutex);
    m_state->data = std::move(data);
}

// Changes every buyer with that nick. An unknown nick changes nothing.
void MarketServer::setBuyerOnline(const QString &nick, bool online)
{
    std::lock_guard lock(m_state->mutex);
    for (SimBuyer &b : m_state->data.buyers) {
        if (b.nick == nick)
            b.online = online;
    }
}

// An account matches a shop's nick, or the nick joined by a colon to any of that shop's
// sub-account names. For example, sub-account a of shop s signs in as s:a. The first matching shop
// wins, and no match returns an empty string with no session created.
QString MarketServer::openSession(const QString &account)
{
    std::lock_guard lock(m_state->mutex);
    const ShopData &d = m_state->data;
    for (int i = 0; i < d.shops.size(); ++i) {
        bool match = account == d.shops[i].nick;
        for (const auto &sub : d.shops[i].subAccounts)
            match = match || account == d.shops[i].nick + u':' + sub.first;
        if (match) {
            const QString cookie = randomToken();
            m_state->sessions.insert(cookie, Session{i, account, randomToken()});
            return cookie;
        }
    }
    return {};
}

QString MarketServer::tokenOfSession(const QString &session) const
{
    std::lock_guard lock(m_state->mutex);
    // An unknown session yields a default Session and so an empty token.
    return m_state->sessions.value(session).tbToken;
}

QList<SeenRequest> MarketServer::requests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->seen;
}

void MarketServer::clearRequests()
{
    std::lock_guard lock(m_state->mutex);
    m_state->seen.clear();
    m_state->creditNicks.clear();
}

QStringList MarketServer::chatLinkUids() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->chatUids;
}

QStringList MarketServer::creditLookups() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->creditNicks;
}

QList<ActionRecord> MarketServer::actions() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->actions;
}

// --- serving ---

void MarketServer::State::handle(const httplib::Request &req, httplib::Response &res)
{
    // No compression on loopback: the library would otherwise brotli-compress every page at
    // its slowest setting. The request object is the library's own, not a constant one.
    const_cast<httplib::Request &>(req).headers.erase("Accept-Encoding");

    // Target and role are worked out before anything else, because the code page, the control
    // check and routing all depend on them.
    const Target t = targetOf(req);
    const Role role = hosts.roleOf(t.host);
    // The mall's pages are UTF-8, so are the forms they send; everything else is GBK.
    const bool utf8 = role == Role::MallTrade || (role == Role::Any && t.path.startsWith(u"/detail/"))
        || (role == Role::Any && t.path.startsWith(u"/order/"));
    // Control addresses are matched only on an unknown host and only by path, never through a
    // proxy-style target.
    const bool control = !t.absoluteForm && role == Role::Any && t.path.startsWith(kControlPrefix);
    QHash<QString, QString> params;
    // req.params holds both query and form parameters. Keys and values are decoded with the same
    // code page.
    for (const auto &[key, value] : req.params) {
        const QString k = fromBytes(key, utf8 || control);
        if (!params.contains(k)) // the first of repeated keys
            params.insert(k, fromBytes(value, utf8 || control));
    }
    // Control replies are always UTF-8 plain text. They skip faults, recording and routing.
    if (control) {
        // Before the lock: the control addresses go through the public, locking API.
        const ControlReply reply = HandleControl(*owner, t.path, params);
        res.status = reply.status;
        res.set_content(reply.text.toUtf8().toStdString(), "text/plain; charset=utf-8");
        return;
    }

    // From here the mutex is held for the rest of the request, except while waiting on wake.
    std::unique_lock lock(mutex);
    Fault fault = faults.value(t.path);
    // A held request counts itself in held and sleeps until its path's fault no longer holds, or
    // the server stops. The fault may stop holding through release, clearFaults, or being replaced
    // by a fault without a hold. The fault copied before the wait still decides the reply.
    if (fault.hold) {
        ++held[t.path];
        wake.wait(lock, [&] { return stopping || !faults.value(t.path).hold; });
        --held[t.path];
    }
    // The delay applies to every kind except Stall, which spends delayMs in the middle of the body
    // instead. A stop ends the wait early.
    if (fault.delayMs > 0 && fault.kind != Fault::Stall)
        wake.wait_for(lock, std::chrono::milliseconds(fault.delayMs), [&] { return stopping; });

    // Recorded after the hold and delay, so seen lists requests in the order they went on, each
    // noting whether a shop session came with it.
    SeenRequest seenRequest{QString::fromStdString(req.method), t.host, t.path, params,
                            QString::fromStdString(req.get_header_value("Referer")), t.absoluteForm,
                            shopSession(req) != nullptr};
    seen.append(seenRequest);

    // The first six kinds answer without routing, so no handler runs and the data set is not
    // changed. The remaining kinds let the handler build the real reply first.
    switch (fault.kind) {
    case Fault::Drop:
        // Headers go out, then the connection closes in the middle of the body.
        res.set_content_provider(4096, "text/html", [](size_t, size_t, httplib::DataSink &) { return false; });
        return;
    case Fault::ErrorPage:
        res.status = fault.status;
        sendText(res, ErrorPageHtml(fault.status), false);
        return;
    case Fault::Empty:
        res.set_content("", "text/html");
        return;
    case Fault::SignInPage:
        // What a lost sign-in looks like when the marketplace does not just refuse.
        sendText(res, SignInHtml(hosts, soldItemsAddress(), QString(), QString()), false);
        return;
    case Fault::Refuse:
        // The connection is shut down while the worker still owns it, so the empty content set
        // next never reaches the client.
        shutDownConnection(req.local_port, req.remote_port);
        res.set_content("", "text/html");
        return;
    case Fault::Garbage:
        // Labelled UTF-8 even though the bytes are random.
        res.set_content(garbageBytes(fault.bytes), "text/html; charset=utf-8");
        return;
    case Fault::None:
    case Fault::Truncate:
    case Fault::Huge:
    case Fault::WrongCharset:
    case Fault::Stall:
        break;
    }
    // Reset for each request because replyDelayMs lives in the shared State. In this file only
    // sendCredit sets it.
    replyDelayMs = 0;
    route(t, role, req, params, res);
    // The credit reply's delay is waited out with the lock released by wait_for, so other requests
    // proceed meanwhile.
    if (replyDelayMs > 0)
        wake.wait_for(lock, std::chrono::milliseconds(replyDelayMs), [&] { return stopping; });
    // Truncation cuts the finished body to truncateTo bytes, counting a negative value as zero,
    // and leaves a shorter body whole. For example, truncateTo 100 on a 250-byte page sends the
    // first 100 bytes.
    if (fault.kind == Fault::Truncate && res.body.size() > size_t(qMax(0, fault.truncateTo)))
        res.body.resize(size_t(qMax(0, fault.truncateTo)));
    if (fault.kind == Fault::WrongCharset)
        recode(res);
    // Huge and Stall replace the body with a content provider, so they come after every change
    // made to the body itself.
    if (fault.kind == Fault::Huge)
        streamHuge(res, fault);
    if (fault.kind == Fault::Stall)
        stall(res, fault.delayMs);
}

// Moves the finished body and its type into the provider. The Content-Type header is erased
// because the provider call sets it again.
void MarketServer::State::streamHuge(httplib::Response &res, const Fault &fault)
{
    const std::string type = res.get_header_value("Content-Type");
    const std::string page = std::move(res.body);
    res.body.clear();
    res.headers.erase("Content-Type");
    // The body is never shorter than the page. A byte count smaller than the page just sends the
    // page, so bytes 0 on a 3000-byte page gives 3000.
    const size_t total = size_t(qMax<qint64>(fault.bytes, qint64(page.size())));
    // The chunked form sends no length and ends with sink.done() once the offset reaches total.
    // The fixed form declares total up front, and the library stops asking at that length.
    if (fault.chunked) {
        res.set_chunked_content_provider(type, [page, total](size_t offset, httplib::DataSink &sink) {
            if (offset >= total) {
                sink.done();
                return true;
            }
            return writeHuge(page, offset, total - offset, sink);
        });
    } else {
        res.set_content_provider(total, type, [page](size_t offset, size_t length, httplib::DataSink &sink) {
            return writeHuge(page, offset, length, sink);
        });
    }
}

void MarketServer::State::stall(httplib::Response &res, int ms)
{
    const std::string type = res.get_header_value("Content-Type");
    const std::string page = std::move(res.body);
    res.body.clear();
    res.headers.erase("Content-Type");
    // The first half goes out at once. The provider then blocks for up to ms, less if the server
    // stops, before sending the rest. For a 1001-byte page, 500 bytes come first and 501 after the
    // pause.
    const size_t half = page.size() / 2;
    // The provider captures this, so it relies on State outliving the response being written,
    // which stop() ensures by joining the server before State goes.
    res.set_content_provider(page.size(), type, [this, page, half, ms](size_t offset, size_t, httplib::DataSink &sink) {
        if (offset < half)
            return sink.write(page.data() + offset, half - offset);
        {
            // The provider runs after handle has returned and released its lock, so it takes the
            // mutex itself just to wait on wake.
            std::unique_lock lock(mutex);
            wake.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping; });
        }
        return sink.write(page.data() + offset, page.size() - offset);
    });
}

void MarketServer::State::route(const Target &t, Role role, const httplib::Request &req,
                                const QHash<QString, QString> &params, httplib::Response &res)
{
    // Role::Any serves every path. A known host serves only its own role's paths, so the
    // sold-items path asked of the image host falls through to 404.
    const auto serves = [role](Role r) { return role == Role::Any || role == r; };
    const QString &p = t.path;
    if (p == kSignIn && serves(Role::Login))
        return signIn(t, role, req, params, res);
    if (p == kSoldItems && serves(Role::Trade))
        return soldItems(req, params, res);
    if (p == u"/trade/detail/trade_item_detail.htm" && serves(Role::Trade))
        return detail(t, false, req, params, res);
    if (p == u"/detail/orderDetail.htm" && serves(Role::MallTrade))
        return detail(t, true, req, params, res);
    if (p == u"/trade/json/memo_info.htm" && serves(Role::Trade))
        return memoRead(req, params, res);
    if (p == u"/trade/memo/update_sell_memo.htm" && serves(Role::Trade))
        return memoUpdate(req, params, res);
    if (p == u"/trade/modify_price.htm" && serves(Role::Trade))
        return action(t, u"修改价格"_s, false, req, params, res);
    if (p == u"/trade/delay_time_out_date.htm" && serves(Role::Trade))
        return action(t, u"延长收货时间"_s, false, req, params, res);
    if (p == u"/trade/cancel_order.htm" && serves(Role::Trade))
        return action(t, u"关闭交易"_s, false, req, params, res);
    if (p == u"/order/modify_deliver_address.htm" && serves(Role::MallTrade))
        return action(t, u"修改收货地址"_s, true, req, params, res);
    if (p == u"/muliuserstatus.aw" && serves(Role::Status))
        return onlineStatus(params, res);
    if (p == u"/msg.aw" && serves(Role::ImLink))
        return chatLink(params, res);
    if (p == u"/go/chn/mall/zhaoshang_produce.php" && serves(Role::MallSite))
        return sendText(res, MallSiteHtml(), false);
    // Every path under this prefix gets a picture, generated once and then served from pictures.
    if (p.startsWith(u"/bao/uploaded/") && serves(Role::Image)) {
        auto it = pictures.find(p);
        if (it == pictures.end())
            it = pictures.insert(p, picture(p));
        res.set_content(it->toStdString(), "image/png");
        return;
    }
    if (p == u"/user/order_detail_new.htm" && serves(Role::Logistics))
        return logistics(t, req, params, res);
    if (p == u"/query" && serves(Role::Tracking))
        return tracking(req, params, res);
    if (p == u"/trade/detail/trade_snap.htm" && serves(Role::Trade))
        return snapshot(params, res);
    // The item page is also asked for with the description host's name in the Host header.
    if (p == u"/item.htm" && (serves(Role::Item) || role == Role::Desc))
        return itemPage(params, res);
    if (p.startsWith(u"/i3/desc/") && serves(Role::Desc))
        return descriptionScript(t, res);
    if (p == u"/popup/add_collection.htm" && serves(Role::Favorite))
        return favourite(params, res);
    if (p == kCreditPath && serves(Role::Credit))
        return credit(t, req, params, res);
    if (p.startsWith(u"/webim/online/") && serves(Role::EService))
        return chatRecords(t, req, params, res);
    // Anything unmatched, on any host, gets a GBK 404 page.
    res.status = 404;
    sendText(res, ErrorPageHtml(404), false);
}

const Session *MarketServer::State::shopSession(const httplib::Request &req) const
{
    // Without a shop cookie the look-up uses the empty key, which no session has because tokens
    // are never empty. The returned pointer points into sessions and is good only until that table
    // changes.
    const auto it = sessions.constFind(cookiesOf(req).value(QString::fromLatin1(kShopCookie)));
    return it == sessions.constEnd() ? nullptr : &*it;
}

const Session *MarketServer::State::mallSession(const httplib::Request &req, const QHash<QString, QString> &params,
                                                httplib::Response &res, const Target &t)
{
    const QHash<QString, QString> cookies = cookiesOf(req);
    // The mall keeps its own cookie mapped to a shop cookie. A mall cookie whose shop session has
    // gone counts as missing.
    QString shopCookie = mallSessions.value(cookies.value(QString::fromLatin1(kMallCookie)));
    if (!sessions.contains(shopCookie)) {
        // Back from the sign-in host with a ticket: the mall's own state starts here.
        shopCookie = tickets.take(params.value(u"ticket"_s));
        if (!sessions.contains(shopCookie))
            return nullptr;
        const QString mallCookie = randomToken();
        mallSessions.insert(mallCookie, shopCookie);
        // The new mall cookie is set on the response that serves the page itself, so later
        // requests need no ticket.
        res.set_header("Set-Cookie",
                       cookieHeader(kMallCookie, mallCookie, hosts.mallCookieDomain(), hosts.roleOf(t.host))
                           .toStdString());
    }
    // Found in both branches, since both contains checks above passed.
    return &*sessions.constFind(shopCookie);
}

QString MarketServer::State::cookieHeader(const char *name, const QString &value, const QString &domain,
                                          Role role) const
{
    QString header = QString::fromLatin1(name) + u'=' + value + u"; Path=/"_s;
    // A request to an unknown host, with role Any, gets a host-only cookie without a Domain
    // attribute.
    if (role != Role::Any && !domain.isEmpty())
        header += u"; Domain="_s + domain;
    return header;
}

QString MarketServer::State::withTicket(const QString &address, const QString &shopCookie)
{
    const QUrl url(address);
    // Only addresses on the mall trade host get a ticket, since the mall's pages look the session
    // up through their own cookie. Other addresses return unchanged. The ticket is joined with &
    // when the address already has a query, and with ? otherwise.
    if (hosts.roleOf(url.host()) != Role::MallTrade)
        return address;
    const QString ticket = randomToken();
    tickets.insert(ticket, shopCookie);
    return address + (address.contains(u'?') ? u"&ticket="_s : u"?ticket="_s) + ticket;
}

bool MarketServer::State::knownAddress(const QString &address) const
{
    const QUrl url(address);
    // Only plain http addresses on a host the simulator knows count. Sign-in therefore sends the
    // browser back only to one of its own hosts.
    return url.scheme() == u"http" && hosts.roleOf(url.host()) != Role::Any;
}

QString MarketServer::State::soldItemsPage(const Session &session, const QList<const SimOrder *> &orders,
                                           const QString &title)
{
    SellerPage page;
    page.hosts = &hosts;
    page.account = session.account;
    // session.shop indexes data.shops directly, so data replaced by setData while sessions exist
    // must keep those shop indices.
    page.shop = &data.shops[session.shop];
    page.tbToken = session.tbToken;
    return SoldItemsHtml(page, orders, title);
}

void MarketServer::State::signIn(const Target &t, Role role, const httplib::Request &req,
                                 const QHash<QString, QString> &params, httplib::Response &res)
{
    QString back = params.value(u"redirectURL"_s);
    // An address to go back to that is encoded once more than usual (the chat-record
    // service's sign-in) ends on the success page, which links on to it.
    QString successTo;
    // An address that fails the check is tried once more after percent-decoding. If it fails
    // again, sign-in returns to the sold-items list.
    if (!knownAddress(back)) {
        const QString inner = QUrl::fromPercentEncoding(back.toUtf8());
        if (knownAddress(inner))
            successTo = inner;
        else
            back = soldItemsAddress();
    }
    // With no success address, the browser goes straight back, with a mall ticket where one is
    // needed. Otherwise it goes to the chat service's success page, carrying the decoded address.
    const auto landing = [&](const QString &session) -> QString {
        if (successTo.isEmpty())
            return withTicket(back, session);
        return u"http://"_s + hosts.eService + kChatSuccessPath + u"?successUrl="_s
            + QString::fromLatin1(QUrl::toPercentEncoding(successTo));
    };
    const QString cookie = cookiesOf(req).value(QString::fromLatin1(kShopCookie));
    if (req.method == "GET") {
        // The service's sign-in always asks: it is where a sub-account is sent to sign in
        // again with the shop's own account.
        if (sessions.contains(cookie) && successTo.isEmpty())
            return redirect(res, landing(cookie));
        // Also reached by a request that already has a session when a success address is set, so
        // the chat service's sign-in always shows the form.
        return sendText(res, SignInHtml(hosts, back, QString(), QString()), false);
    }
    const QString account = params.value(u"TPL_username"_s);
    // shopForSignIn gives a negative index when the account and password do not match. The form is
    // then shown again with the account filled in and the error text.
    const int shop = data.shopForSignIn(account, params.value(u"TPL_password"_s));
    if (shop < 0)
        return sendText(res, SignInHtml(hosts, back, account, u"您输入的密码和账户名不匹配"_s), false);
    const QString session = randomToken();
    // Each successful sign-in creates a new session even if the request already had one. Any old
    // session stays in sessions.
    sessions.insert(session, Session{shop, account, randomToken()});
    // The cookie and the redirect go out in the same 302 reply.
    res.set_header("Set-Cookie", cookieHeader(kShopCookie, session, hosts.shopCookieDomain(), role).toStdString());
    Q_UNUSED(t);
    redirect(res, landing(session));
}

void MarketServer::State::soldItems(const httplib::Request &req, const QHash<QString, QString> &params,
                                    httplib::Response &res)
{
    const Session *session = shopSession(req);
    if (!session) {
        // A lost sign-in: the module starts signing in again.
        res.set_content("", "text/html");
        return;
    }
    // The filters come from the request parameters, and only the session shop's orders are
    // searched.
    const SoldItemsQuery query = QueryFromParams(params);
    sendText(res, soldItemsPage(*session, FindOrders(data, session->shop, query), query.title), false);
}

void MarketServer::State::detail(const Target &t, bool mall, const httplib::Request &req,
                                 const QHash<QString, QString> &params, httplib::Response &res)
{
    const Session *session = mall ? mallSession(req, params, res, t) : shopSession(req);
    if (!session) {
        // Only bizOrderId is carried back through sign-in. Any other query parameters are dropped.
        const QString here = u"http://"_s + t.host + t.path + u"?bizOrderId="_s + params.value(u"bizOrderId"_s);
        return redirect(res, signInAddress(here));
    }
    const int i = data.orderIndex(params.value(u"bizOrderId"_s));
    // An unknown order and another shop's order both give 404, so the reply does not tell them
    // apart.
    if (i < 0 || data.orders[i].shop != session->shop) {
        res.status = 404;
        return sendText(res, ErrorPageHtml(404), mall);
    }
    // The mall flag picks both the page variant and the UTF-8 encoding.
    sendText(res, OrderDetailHtml(hosts, data.orders[i], mall), mall);
}

void MarketServer::State::memoRead(const httplib::Request &req, const QHash<QString, QString> &params,
                                   httplib::Response &res)
{
    const Session *session = shopSession(req);
    const int i = data.orderIndex(params.value(u"orderid"_s));
    // Every failure gets an empty body with status 200.
    if (!session || i < 0 || data.orders[i].shop != session->shop)
        return res.set_content("", "text/html");
    sendText(res, MemoReply(data.orders[i]), false);
}

void MarketServer::State::memoUpdate(const httplib::Request &req, const QHash<QString, QString> &params,
                                     httplib::Response &res)
{
    const Session *session = shopSession(req);
    const int i = data.orderIndex(params.value(u"biz_order_id"_s));
    bool flagOk = false;
    const int flag = params.value(u"flag"_s).toInt(&flagOk);
    // The token must match the session's, the order must belong to the shop, and flag must be an
    // integer from 0 to 5. So flag=6 or flag=x fails.
    if (!session || i < 0 || data.orders[i].shop != session->shop || params.value(u"_tb_token_"_s) != session->tbToken
        || !flagOk || flag < 0 || flag > 5) {
        // The failure page is the done page with its success text replaced.
        return sendText(res, ActionDoneHtml(u"操作失败"_s).replace(u"操作成功"_s, u"操作失败，请刷新页面后重试"_s), false);
    }
    // flag and memo change together. A missing memo parameter stores an empty memo.
    data.orders[i].flag = flag;
    data.orders[i].memo = params.value(u"memo"_s);
    // A stored memo is answered with the sold-items page.
    sendText(res, soldItemsPage(*session, FindOrders(data, session->shop, {}), QString()), false);
}

void MarketServer::State::action(const Target &t, const QString &title, bool mall, const httplib::Request &req,
                                 const QHash<QString, QString> &params, httplib::Response &res)
{
    const Session *session = mall ? mallSession(req, params, res, t) : shopSession(req);
    // Shop pages send biz_order_id and the mall's form sends bizOrderId. biz_order_id is used when
    // present.
    QString orderId = params.value(u"biz_order_id"_s);
    if (orderId.isEmpty())
        orderId = params.value(u"bizOrderId"_s);
    if (!session) {
        const QString here = u"http://"_s + t.host + t.path + u"?biz_order_id="_s + orderId;
        return redirect(res, signInAddress(here));
    }
    const int i = data.orderIndex(orderId);
    if (i < 0 || data.orders[i].shop != session->shop) {
        res.status = 404;
        return sendText(res, ErrorPageHtml(404), mall);
    }
    const QString method = QString::fromStdString(req.method);
    // Recorded for any method, before any change is made, and only for the signed-in shop's own
    // orders.
    actions.append(ActionRecord{title, orderId, method});
    // GET shows the action's form. Only other methods change the order.
    if (method == u"GET")
        return sendText(res, ActionPageHtml(title, data.orders[i], t.path), mall);
    SimOrder &o = data.orders[i];
    // An empty price or address leaves the order unchanged, but the done page is still sent.
    if (title == u"修改价格" && !params.value(u"price"_s).isEmpty()) {
        o.total = params.value(u"price"_s);
    } else if (title == u"关闭交易") {
        o.status = OrderStatus::Closed;
        o.memoFlagShown = false;
        for (SimItem &item : o.items) {
            item.refund = RefundState::Cancelled;
            item.cancelReason = params.value(u"reason"_s);
        }
    } else if (title == u"修改收货地址" && !params.value(u"address"_s).isEmpty()) {
        o.address.address = params.value(u"address"_s);
    }
    sendText(res, ActionDoneHtml(title), mall);
}

void MarketServer::State::onlineStatus(const QHash<QString, QString> &params, httplib::Response &res)
{
    QList<bool> online;
    const QString uids = params.value(u"uids"_s);
    // uids is a semicolon-separated list. The reply keeps its order with one answer per entry,
    // duplicates included, so a;b;a gives three answers. An empty list gives none.
    if (!uids.isEmpty()) {
        for (const QString &nick : uids.split(u';'))
            online.append(data.buyerOnline(nick));
    }
    QString callback = params.value(u"callback"_s);
    // A fixed callback name is used when none is given.
    if (callback.isEmpty())
        callback = u"callback"_s;
    sendText(res, OnlineStatusReply(callback, online), false, "text/javascript");
}

void MarketServer::State::chatLink(const QHash<QString, QString> &params, httplib::Response &res)
{
    const QString uid = params.value(u"uid"_s);
    // The uid is recorded before the page is built, even when it is empty.
    chatUids.append(uid);
    sendText(res, ChatLinkHtml(uid), false);
}

void MarketServer::State::logistics(const Target &t, const httplib::Request &req,
                                    const QHash<QString, QString> &params, httplib::Response &res)
{
    const QString orderId = params.value(u"trade_id"_s);
    const Session *session = shopSession(req);
    // Only trade_id is carried back through sign-in.
    if (!session)
        return redirect(res, signInAddress(u"http://"_s + t.host + t.path + u"?trade_id="_s + orderId));
    const int i = data.orderIndex(orderId);
    if (i < 0 || data.orders[i].shop != session->shop) {
        res.status = 404;
        return sendText(res, ErrorPageHtml(404), false);
    }
    sendText(res, LogisticsHtml(hosts, data.orders[i]), false);
}

void MarketServer::State::tracking(const httplib::Request &req, const QHash<QString, QString> &params,
                                   httplib::Response &res)
{
    // Every reply, refusals included, is UTF-8 with status 200.
    const auto reply = [&res](const QString &text) { sendText(res, text, true, "text/html"); };
    // The service answers only its own query page.
    if (QString::fromStdString(req.get_header_value("Referer")) != u"http://"_s + hosts.tracking + u"/frame/app/index2.html"_s)
        return reply(TrackingRefusal(u"408"_s, u"非法请求来源"_s));
    const QString code = params.value(u"type"_s);
    const QString number = params.value(u"postid"_s);
    // known separates an unknown courier code (403) from a known code with no matching number
    // (201). A code counts as known only if some order's courier maps to it.
    bool known = false;
    for (const SimOrder &o : data.orders) {
        const QString orderCode = SimCourierCode(o.courier);
        known = known || (!code.isEmpty() && orderCode == code);
        // A match also needs the same courier code and a non-empty route. The first such order in
        // the data wins.
        if (!number.isEmpty() && o.trackingNumber == number && orderCode == code && !o.route.isEmpty())
            return reply(TrackingOkReply(o, code));
    }
    if (!known)
        return reply(TrackingRefusal(u"403"_s, u"快递公司参数异常"_s));
    reply(TrackingRefusal(u"201"_s, u"单号不存在或者已经过期"_s));
}

void MarketServer::State::snapshot(const QHash<QString, QString> &params, httplib::Response &res)
{
    const QString id = params.value(u"tradeID"_s);
    // Snapshot ids are searched across every shop's orders with no session needed, and the first
    // match wins.
    for (const SimOrder &o : data.orders) {
        for (const SimItem &item : o.items) {
            if (item.snapshotId == id)
                return sendText(res, SnapshotHtml(hosts, o, item), false);
        }
    }
    res.status = 404;
    sendText(res, ErrorPageHtml(404), false);
}

void MarketServer::State::itemPage(const QHash<QString, QString> &params, httplib::Response &res)
{
    // No session is needed. An unknown or missing id gives 404.
    const SimItem *item = data.itemById(params.value(u"id"_s));
    if (!item) {
        res.status = 404;
        return sendText(res, ErrorPageHtml(404), false);
    }
    sendText(res, ItemPageHtml(hosts, *item), false);
}

void MarketServer::State::descriptionScript(const Target &t, httplib::Response &res)
{
    // "/i3/desc/<item id>.js"
    QString id = t.path.mid(QStringView(u"/i3/desc/").size());
    // The .js suffix is optional, so the path with or without it looks up the same item.
    if (id.endsWith(u".js"))
        id.chop(3);
    const SimItem *item = data.itemById(id);
    if (!item) {
        res.status = 404;
        return sendText(res, ErrorPageHtml(404), false, "application/x-javascript");
    }
    // Another item of the same shop for the link inside the description.
    const SimItem *other = item;
    for (const SimOrder &o : data.orders) {
        for (const SimItem &candidate : o.items) {
            // Picks the first other item whose id shares the first three characters. For example,
            // for 123456 an item 123999 qualifies but 124000 does not. With no such item the
            // description links to the item itself.
            if (other == item && candidate.itemId != item->itemId && candidate.itemId.left(3) == item->itemId.left(3))
                other = &candidate;
        }
    }
    // A missing item's 404 body is still labelled as JavaScript.
    sendText(res, DescriptionScript(hosts, *item, other->itemId, other->title), false, "application/x-javascript");
}

void MarketServer::State::favourite(const QHash<QString, QString> &params, httplib::Response &res)
{
    // A missing item gets its own page, with status 200.
    sendText(res, FavouriteHtml(data.itemById(params.value(u"id"_s))), false);
}

void MarketServer::State::sendCredit(httplib::Response &res, const CreditReply &reply)
{
    res.status = reply.status;
    // The delay is not waited out here. handle waits it after route returns, with the lock
    // released.
    replyDelayMs = reply.delayMs;
    sendText(res, reply.text, true, "text/html");
}

void MarketServer::State::credit(const Target &t, const httplib::Request &req, const QHash<QString, QString> &params,
                                 httplib::Response &res)
{
    Q_UNUSED(t);
    // The nick comes "%u"-escaped, which the form decoding would spoil: read it raw.
    const QString target = QString::fromStdString(req.target);
    // A request carrying nickCode is the first of the two credit requests. Any other request gets
    // the second reply, keyed by tbNickInfoJson.
    if (target.contains(u"nickCode="_s)) {
        const QString nick = NickFromEscaped(RawQueryValue(target, u"nickCode"_s));
        // Only first requests are recorded in creditNicks.
        creditNicks.append(nick);
        return sendCredit(res, CreditFirstReply(data.creditOf(nick), nick));
    }
    const QString nick = NickFromCreditKey(params.value(u"tbNickInfoJson"_s));
    // An empty nick skips the look-up and passes null.
    sendCredit(res, CreditSecondReply(nick.isEmpty() ? nullptr : data.creditOf(nick)));
}

void MarketServer::State::chatRecords(const Target &t, const httplib::Request &req,
                                      const QHash<QString, QString> &params, httplib::Response &res)
{
    const auto notFound = [&res] {
        res.status = 404;
        sendText(res, ErrorPageHtml(404), false);
    };
    const QString &p = t.path;
    // Only the six chat paths exist on this host. Anything else gets 404 before the session is
    // checked.
    if (p != kChatManagerPath && p != kChatSuccessPath && p != kChatSearchPath && p != kChatPasswordPath
        && p != kChatContactsPath && p != kChatDetailPath)
        return notFound();
    // The service knows the seller by the marketplace's session; without one it sends the
    // browser to sign in and back.
    const auto sessionIt = sessions.find(cookiesOf(req).value(QString::fromLatin1(kShopCookie)));
    if (sessionIt == sessions.end()) {
        const QString target = QString::fromStdString(req.target);
        const qsizetype query = target.indexOf(u'?');
        // The whole original query is kept for the way back through sign-in.
        return redirect(res, signInAddress(u"http://"_s + t.host + p + (query < 0 ? QString() : target.mid(query))));
    }
    // Taken as a non-constant reference, so unlocking with the password sticks to this session.
    Session &session = *sessionIt;
    const SimShop &shop = data.shops[session.shop];
    if (p == kChatSuccessPath) {
        QString next = params.value(u"successUrl"_s);
        // An unknown success address falls back to the chat manager page.
        if (!knownAddress(next))
            next = u"http://"_s + hosts.eService + kChatManagerPath;
        return sendText(res, SignInSuccessHtml(session.account, next), false);
    }
    if (p == kChatManagerPath)
        return sendText(res, ChatManagerHtml(session.account), false);

    const QString prefix = kChatIdPrefix.toString();
    // Search and password both require u_id to be the prefix plus the signed-in shop's nick.
    // Another shop's id gives 403.
    if (p == kChatSearchPath || p == kChatPasswordPath) {
        // The records asked for must be the signed-in shop's.
        if (params.value(u"u_id"_s) != prefix + shop.nick) {
            res.status = 403;
            return sendText(res, ErrorPageHtml(403), false);
        }
    }
    if (p == kChatPasswordPath) {
        if (!shop.chatService)
            return sendText(res, ChatSearchHtml(shop, ChatSearchState::NoService), false);
        // A shop without a viewing password takes any submission.
        if (!shop.chatPassword.isEmpty() && params.value(u"password"_s) != shop.chatPassword)
            return sendText(res, ChatWrongPasswordHtml(shop), false);
        // Unlocked stays set for the rest of this session. A new sign-in starts a new, locked
        // session.
        session.chatUnlocked = true;
        return sendText(res, ChatSearchHtml(shop, ChatSearchState::Open), false);
    }
    const ChatSearchState state = SearchStateOf(shop, session.chatUnlocked);
    // The search path always shows the search page. Contacts and detail show it too until the
    // records are open.
    if (p == kChatSearchPath || state != ChatSearchState::Open)
        return sendText(res, ChatSearchHtml(shop, state), false);

    // Contacts and detail answer only POST.
    if (req.method != "POST")
        return notFound();
    if (p == kChatContactsPath) {
        const QString day = params.value(u"queryDate"_s);
        const QDate date = QDate::fromString(day, u"yyyy-MM-dd"_s);
        // An unparsable date gives an empty contact list, but the page still shows the day text as
        // given.
        return sendText(res, ContactListHtml(day, date.isValid() ? data.conversationsOn(session.shop, date)
                                                                 : QList<const SimConversation *>{}),
                        false);
    }
    // One conversation: the seller-side account and the buyer come with the id prefix.
    const QString account = params.value(u"uId"_s);
    const QString buyer = params.value(u"tId"_s);
    const QString day = params.value(u"date"_s);
    const SimConversation *conversation = nullptr;
    // Both ids must carry the prefix, which is stripped before the look-up. Otherwise, or when no
    // such conversation exists, the detail page gets null.
    if (account.startsWith(prefix) && buyer.startsWith(prefix)) {
        conversation = data.conversation(session.shop, account.mid(prefix.size()), buyer.mid(prefix.size()),
                                         QDate::fromString(day, u"yyyy-MM-dd"_s));
    }
    sendText(res, ChatDetailHtml(day, conversation), false);
}

} // namespace kavro::simweb
