#pragma once
// A loopback server that answers every request with the bytes it was given, as they are:
// for replies no well-behaved server sends (a body shorter than its Content-Length).
#include <QByteArray>
#include <QTcpServer>

namespace kavro::test {

class RawServer : public QObject
{
    Q_OBJECT
public:
    explicit RawServer(QByteArray answer, QObject *parent = nullptr);
    bool start();
    QString url(const QString &path) const;
    int requestCount() const { return requests_; }

private:
    QTcpServer server_;
    QByteArray answer_;
    int requests_ = 0;
};

} // namespace kavro::test
