#pragma once
// Item pictures fetched in the background with the shared cookie jar, one request per
// address however many rows ask for it, kept in memory for the panel's life. Only http and
// https addresses are fetched ("//host/..." is taken as http).
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace kavro::orders {

class PictureLoader : public QObject {
    Q_OBJECT
public:
    explicit PictureLoader(QObject *parent = nullptr);
    ~PictureLoader() override;

    using Done = std::function<void(const QString &address, const QPixmap &picture)>;
    // Calls done with the picture (null when it cannot be had) once it is in, unless
    // receiver is gone by then; at once when it is known already.
    void load(const QString &address, QObject *receiver, Done done);
    // The picture of an address loaded before; null otherwise.
    QPixmap cached(const QString &address) const { return m_cache.value(address); }
    int pending() const { return int(m_waiting.size()); }

private:
    struct Waiter {
        QPointer<QObject> receiver;
        Done done;
    };
    void finished(QNetworkReply *reply, const QString &address);

    QNetworkAccessManager *m_net;
    QHash<QString, QPixmap> m_cache;
    QHash<QString, QList<Waiter>> m_waiting;
};

} // namespace kavro::orders
