#pragma once
// A loopback HTTP/1.1 server for tests: keeps every raw request (method, path, query,
// headers in their order and spelling, body) and answers each path as told: given
// bytes, any status, after a delay, or never. One request per connection.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>

#include <utility>

class QTcpSocket;

namespace kavro::test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

struct RecordedRequest {
    QByteArray method;
    QByteArray path;      // without the query
    QByteArray query;     // after "?", as sent
    HeaderList headers;   // in order, names as spelled
    QByteArray body;

    // Value of the first header with this name (any case); empty when absent.
    QByteArray header(const QByteArray &name) const;
    // How many headers have this name (any case).
    int headerCount(const QByteArray &name) const;
};

struct Reply {
    int status = 200;
    QByteArray body;
    HeaderList headers;   // sent after the status line; Content-Length is added
    int delayMs = 0;      // answer only after this long
    bool never = false;   // keep the connection open without answering

    Reply() = default;
    Reply(int status, QByteArray body, HeaderList headers = {})
        : status(status), body(std::move(body)), headers(std::move(headers)) {}
    // The same answer, given only after ms.
    Reply after(int ms) const
    {
        Reply r = *this;
        r.delayMs = ms;
        return r;
    }
    // A request that is read but never answered.
    static Reply none()
    {
        Reply r;
        r.never = true;
        return r;
    }
};

class TestServer : public QObject
{
    Q_OBJECT
public:
    explicit TestServer(QObject *parent = nullptr);
    ~TestServer() override;

    // Listens on an IPv4 address (127.0.0.1 unless told otherwise; any 127.x.y.z is
    // loopback on Linux, so two servers can be two hosts) at a free port; false when
    // that fails.
    bool start(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost));
    quint16 port() const;
    // "http://<address>:<port>"
    QString origin() const;
    // origin() + pathAndQuery
    QString url(const QString &pathAndQuery) const;
    // "<address>:<port>", as a Host header carries it
    QByteArray hostHeader() const;

    // How to answer a path (without the query); other paths get the default reply.
    void setReply(const QByteArray &path, const Reply &reply);
    void setDefaultReply(const Reply &reply);

    QList<RecordedRequest> requests() const { return m_requests; }
    RecordedRequest lastRequest() const;
    int openConnections() const { return int(m_buffers.size()); }

Q_SIGNALS:
    void requestReceived();
    void connectionClosed();

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const Reply &reply);

    QTcpServer m_server;
    QHash<QByteArray, Reply> m_replies;
    Reply m_defaultReply;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

} // namespace kavro::test
