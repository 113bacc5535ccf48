/*
 * Runs a loopback HTTP/1.1 server that reads one request per connection, records it and answers
 * from per-path replies. onNewConnection gives each socket a buffer in m_buffers, and onReadyRead
 * appends bytes until parseRequest finds the full head and the body that Content-Length declares.
 * The request is then stored in m_requests and requestReceived is emitted. The reply for its path
 * is written by answer, at once or after a delay, or never. answer adds Content-Length and
 * "Connection: close" and disconnects, and disconnection removes the buffer and emits
 * connectionClosed.
 */
#include "test_server.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace kavro::test {

namespace {

// Codes not in the table get the generic "Status", so 418 is sent as "HTTP/1.1 418 Status".
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Parses one complete request out of buffer; false while it is not complete yet.
bool parseRequest(const QByteArray &buffer, RecordedRequest &out)
{
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    // Splitting on '\n' leaves a trailing '\r' on each line. The request line is trimmed, and the
    // header lines are chopped below.
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    if (lines.isEmpty())
        return false;
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    RecordedRequest request;
    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    // A target such as "/a?b=1" gives path "/a" and query "b=1". Without '?', the query is empty.
    const qsizetype q = target.indexOf('?');
    request.path = q < 0 ? target : target.left(q);
    request.query = q < 0 ? QByteArray() : target.mid(q + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or starting with one, are skipped.
        if (colon <= 0)
            continue;
        request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    // A missing Content-Length reads as 0, so the request is complete at the blank line. With a
    // length of 10 and only 6 body bytes buffered, false is returned until the rest arrives.
    const qsizetype length = request.header("Content-Length").toLongLong();
    const qsizetype bodyStart = headEnd + 4;
    if (buffer.size() - bodyStart < length)
        return false;
    request.body = buffer.mid(bodyStart, length);
    out = request;
    return true;
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    // Names compare case-insensitively, and the first match wins when a header repeats.
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

int RecordedRequest::headerCount(const QByteArray &name) const
{
    int n = 0;
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            ++n;
    }
    return n;
}

TestServer::TestServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &TestServer::onNewConnection);
}

TestServer::~TestServer()
{
    // The keys are copied, and each socket is disconnected from this object before abort.
    // Otherwise the disconnected lambda would remove entries from m_buffers while the loop runs.
    const QList<QTcpSocket *> sockets = m_buffers.keys();
    for (QTcpSocket *socket : sockets) {
        // The sockets are the listening server's children and go with it.
        socket->disconnect(this);
        socket->abort();
    }
}

bool TestServer::start(const QHostAddress &address)
{
    return m_server.listen(address, 0);
}

quint16 TestServer::port() const
{
    return m_server.serverPort();
}

QString TestServer::origin() const
{
    return QStringLiteral("http://") + QString::fromLatin1(hostHeader());
}

QString TestServer::url(const QString &pathAndQuery) const
{
    return origin() + pathAndQuery;
}

QByteArray TestServer::hostHeader() const
{
    return m_server.serverAddress().toString().toLatin1() + ':' + QByteArray::number(port());
}

void TestServer::setReply(const QByteArray &path, const Reply &reply)
{
    m_replies.insert(path, reply);
}

void TestServer::setDefaultReply(const Reply &reply)
{
    m_defaultReply = reply;
}

RecordedRequest TestServer::lastRequest() const
{
    return m_requests.isEmpty() ? RecordedRequest() : m_requests.last();
}

void TestServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // Each accepted socket gets an empty buffer. openConnections() counts these entries until
        // disconnection removes them.
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
            Q_EMIT connectionClosed();
        });
    }
}

void TestServer::onReadyRead(QTcpSocket *socket)
{
    // A socket already removed on disconnection is ignored.
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    it->append(socket->readAll());
    RecordedRequest request;
    // Partial data stays in the buffer until a later readyRead completes the request.
    if (!parseRequest(*it, request))
        return;
    // One request per connection: later bytes are not read.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    m_requests.append(request);
    // Replies are keyed by path without the query. Unmatched paths get the default reply.
    const Reply reply = m_replies.value(request.path, m_defaultReply);
    // The signal is emitted before any answer, including for replies that never come.
    Q_EMIT requestReceived();
    if (reply.never)
        return;
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, [this, socket, reply] { answer(socket, reply); });
    else
        answer(socket, reply);
}

void TestServer::answer(QTcpSocket *socket, const Reply &reply)
{
    // A delayed answer is skipped when the client has already gone.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &h : reply.headers)
        out += h.first + ": " + h.second + "\r\n";
    // Content-Length is always added from the body size. A reply header that also names it is sent
    // as well.
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += reply.body;
    socket->write(out);
    socket->disconnectFromHost();
}

} // namespace kavro::test
