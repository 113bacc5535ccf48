#pragma once
// A loopback server for replies no well-behaved server sends: every connection, once its
// request headers are in, gets the given bytes exactly as they stand (status line,
// headers, body, or nothing at all) and is then closed. A streamed reply sends a head and
// then a body of any size written as the client takes it, never held whole.
#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace kavro::test {

class RawReplyServer
{
public:
    RawReplyServer()
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    bool start() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString url(const QString &path = QStringLiteral("/x")) const
    {
        return QStringLiteral("http://127.0.0.1:") + QString::number(m_server.serverPort()) + path;
    }

    // Each connection gets these bytes, then is closed (or left open, silent).
    void setBytes(QByteArray bytes, bool close = true)
    {
        m_head = std::move(bytes);
        m_streamBytes = 0;
        m_close = close;
    }
    // Each connection gets head, then bodyBytes of filler markup, then is closed.
    void setStream(QByteArray head, qint64 bodyBytes)
    {
        m_head = std::move(head);
        m_streamBytes = bodyBytes;
        m_close = true;
    }
    // Each connection is read and never answered.
    void setSilent()
    {
        m_head.clear();
        m_streamBytes = -1;
    }
    // Body bytes written by all connections so far, and connections closed.
    qint64 bodyBytesSent() const { return *m_sent; }
    int closedConnections() const { return *m_closed; }

private:
    void serve(QTcpSocket *socket)
    {
        auto closed = m_closed;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, closed] {
            ++*closed;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray seen = socket->property("seen").toByteArray() + socket->readAll();
            socket->setProperty("seen", seen);
            if (!seen.contains("\r\n\r\n") || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            if (m_streamBytes < 0)
                return;
            for (qsizetype at = 0; at < m_head.size(); at += kPiece)
                socket->write(m_head.mid(at, kPiece));
            if (m_streamBytes == 0) {
                if (m_close)
                    socket->disconnectFromHost();
                return;
            }
            // The body goes out piece by piece as the client reads, so it is never held.
            auto left = std::make_shared<qint64>(m_streamBytes);
            auto sent = m_sent;
            auto more = [socket, left, sent] {
                static const QByteArray filler = QByteArray("<p>padding line</p>\n").repeated(kPiece / 20);
                while (*left > 0 && socket->bytesToWrite() < 4 * kPiece) {
                    const qint64 n = qMin<qint64>(*left, filler.size());
                    socket->write(filler.constData(), n);
                    *left -= n;
                    *sent += n;
                }
                if (*left == 0) {
                    *left = -1;
                    socket->disconnectFromHost();
                }
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
        });
    }

    static constexpr qsizetype kPiece = 16 * 1024;
    QTcpServer m_server;
    QByteArray m_head;
    qint64 m_streamBytes = 0;
    bool m_close = true;
    std::shared_ptr<qint64> m_sent = std::make_shared<qint64>(0);
    std::shared_ptr<int> m_closed = std::make_shared<int>(0);
};

} // namespace kavro::test
