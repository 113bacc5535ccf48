/*
 * Serves one fixed reply on loopback. Each accepted socket waits until its buffered request holds
 * the blank line that ends the headers, then writes answer_ unchanged, counts the request and
 * disconnects. The socket deletes itself once disconnected. start must succeed before url gives a
 * usable port.
 */
#include "raw_server.h"

#include <QTcpSocket>

namespace kavro::test {

RawServer::RawServer(QByteArray answer, QObject *parent)
    : QObject(parent), answer_(std::move(answer))
{
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = server_.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // Answer once the request's header block is complete.
                if (!socket->property("answered").toBool() && socket->peek(65536).contains("\r\n\r\n")) {
                    socket->setProperty("answered", true);
                    ++requests_;
                    socket->write(answer_);
                    socket->disconnectFromHost();
                }
            });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

bool RawServer::start()
{
    return server_.listen(QHostAddress::LocalHost);
}

QString RawServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

} // namespace kavro::test
