#pragma once
// The substitute marketplace: one HTTP server on 127.0.0.1 and a free port, on a thread of
// its own, serving the sign-in, sold-items, detail, memo, action, online-status, chat-link,
// picture, logistics, tracking, trade snapshot, item, description, favourites and credit
// look-up addresses, and the IM vendor's chat-record service (chat_records.h: the success
// page its own sign-in ends on, search page, viewing password, a day's contacts, one
// conversation), from a data set. It answers by the request's host name (see
// SimHosts; unknown names and 127.0.0.1 get every address) and also works as an HTTP proxy
// for those names (absolute-form request targets), which is how Qt Network and Qt
// WebEngine reach it through an application-wide proxy. Tests steer it per path: delay,
// hold until released, drop the connection, cut the body short, answer an error page,
// nothing, or the sign-in page in place of the page asked for; close the connection
// before any reply, answer garbage bytes, a huge body (streamed, never held), the page in
// the other code page under its old label, or stall in the middle of the body.
//
// Wiring a program to it: start() it; route the process through it before the first
// browser exists (browser::routeThroughProxy("127.0.0.1", port()), or for Qt Network alone
// QNetworkProxy::setApplicationProxy); write hosts().settings() into the INI file that
// KAVRO_INI names. Accounts and passwords: DefaultShopData (shop_data.h).
#include "shop_data.h"
#include "sim_hosts.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace kavro::simweb {

// Cookie names of the signed-in state: the marketplace's (set by the sign-in host for its
// domain) and the mall's (set by the mall trade host).
inline constexpr char kShopCookie[] = "kvsim_session";
inline constexpr char kMallCookie[] = "kvsim_mall";

struct Fault {
    enum Kind {
        None,
        Drop,         // headers, then the connection closes in the middle of the body
        Truncate,     // a complete but shorter body (truncateTo bytes)
        ErrorPage,    // status with the marketplace's error page
        Empty,        // an empty body
        SignInPage,   // the sign-in page in place of the page asked for
        Refuse,       // the connection closes before a byte of the reply
        Garbage,      // bytes random bytes, labelled as an HTML page
        Huge,         // the page followed by padding up to bytes in all, streamed
        WrongCharset, // the page in the other code page, under the label of its own
        Stall,        // half the page, then the rest only after delayMs
    };
    Kind kind = None;
    int delayMs = 0;     // answer only after this long (Stall: the pause inside the body)
    bool hold = false;   // answer only after release(path)
    int truncateTo = 0;  // Truncate: bytes of the body kept
    int status = 500;    // ErrorPage
    qint64 bytes = 0;    // Garbage, Huge: bytes of the body
    bool chunked = false; // Huge: sent in chunks without announcing the length

    static Fault delayed(int ms) { return Fault{None, ms, false, 0, 500}; }
    static Fault held() { return Fault{None, 0, true, 0, 500}; }
    static Fault dropped() { return Fault{Drop, 0, false, 0, 500}; }
    static Fault truncated(int bytes) { return Fault{Truncate, 0, false, bytes, 500}; }
    static Fault errorPage(int status = 500) { return Fault{ErrorPage, 0, false, 0, status}; }
    static Fault empty() { return Fault{Empty, 0, false, 0, 500}; }
    static Fault signInPage() { return Fault{SignInPage, 0, false, 0, 500}; }
    static Fault refused() { return Fault{Refuse, 0, false, 0, 500}; }
    static Fault garbage(qint64 bytes = 4096) { return Fault{Garbage, 0, false, 0, 500, bytes}; }
    static Fault huge(qint64 bytes, bool chunked = false) { return Fault{Huge, 0, false, 0, 500, bytes, chunked}; }
    static Fault wrongCharset() { return Fault{WrongCharset, 0, false, 0, 500}; }
    static Fault stalled(int ms) { return Fault{Stall, ms, false, 0, 500}; }
};

struct SeenRequest {
    QString method;
    QString host; // the target's host (proxy form) or the Host header
    QString path;
    QHash<QString, QString> params; // query and form, decoded from the page's code page
    QString referer;
    bool absoluteForm = false; // came as a proxy request
    bool signedIn = false;     // carried a valid marketplace session
};

struct ActionRecord {
    QString title; // "修改价格", "延长收货时间", "关闭交易", "修改收货地址"
    QString orderId;
    QString method; // GET: the page was opened; POST: the form was sent
};

class MarketServer
{
public:
    MarketServer(); // DefaultShopData of now, standard hosts
    explicit MarketServer(ShopData data, SimHosts hosts = SimHosts::standard());
    ~MarketServer();
    MarketServer(const MarketServer &) = delete;
    MarketServer &operator=(const MarketServer &) = delete;

    // Listens on 127.0.0.1 at the port (0: a free one), on its own thread; false when that
    // fails.
    bool start(quint16 port = 0);
    void stop();
    quint16 port() const;
    QString origin() const; // "http://127.0.0.1:<port>"
    const SimHosts &hosts() const;

    // --- steering, by path (without the query) ---
    void setFault(const QString &path, const Fault &fault);
    void clearFaults();
    // Lets every request held on the path answer, and holds no more.
    void release(const QString &path);
    int heldCount(const QString &path) const;
    // Every session and mall ticket ends: the next sold-items fetch comes back empty.
    void expireSessions();

    // --- data ---
    ShopData data() const;
    void setData(ShopData data);
    void setBuyerOnline(const QString &nick, bool online);
    // Opens a session for the account without the sign-in page (tests of plain HTTP):
    // the cookie value of kShopCookie, empty when the account is unknown.
    QString openSession(const QString &account);
    // The form token of that session's sold-items pages.
    QString tokenOfSession(const QString &session) const;

    // --- what was asked ---
    // Recorded as answered: a request held on its path shows once it is released.
    QList<SeenRequest> requests() const;
    void clearRequests();
    // The buyers whose chat link was opened (the "uid" of each chat-link request), in order.
    QStringList chatLinkUids() const;
    // The buyers the credit service was asked about (its first request), in order.
    QStringList creditLookups() const;
    QList<ActionRecord> actions() const;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

} // namespace kavro::simweb
