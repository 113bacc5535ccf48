#include "orders/panel/picture_loader.h"

#include "browser/address_url.h"
#include "web/http.h"
#include "web/reply_caps.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace kavro::orders {

namespace {

constexpr int kPictureTimeoutMs = 30000;

QUrl pictureUrl(const QString &address)
{
    QString a = address.trimmed();
    if (a.startsWith(u"//"))
        a.prepend(u"http:");
    const QUrl url = browser::addressUrl(a);
    const QString scheme = url.scheme().toLower();
    if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty())
        return {};
    return url;
}

} // namespace

PictureLoader::PictureLoader(QObject *parent)
    : QObject(parent),
      m_net(new QNetworkAccessManager(this))
{
    // The jar belongs to the HTTP helpers; it must not become this manager's child.
    QNetworkCookieJar *jar = web::cookieJar();
    QObject *owner = jar->parent();
    m_net->setCookieJar(jar);
    jar->setParent(owner);
}

PictureLoader::~PictureLoader()
{
    // Replies still running are the manager's children and go with it, unanswered.
    m_waiting.clear();
}

void PictureLoader::load(const QString &address, QObject *receiver, Done done)
{
    if (m_cache.contains(address)) {
        done(address, m_cache.value(address));
        return;
    }
    const bool asked = m_waiting.contains(address);
    m_waiting[address].append({receiver, std::move(done)});
    if (asked)
        return;
    const QUrl url = pictureUrl(address);
    if (!url.isValid()) {
        // Answered from the event loop like a fetch, so the caller sees one behaviour.
        QMetaObject::invokeMethod(
            this, [this, address] { finished(nullptr, address); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kPictureTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_net->get(request);
    // A picture over its cap is refused whole (as an empty picture), announced or not.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > web::caps::kOrderPicture || total > web::caps::kOrderPicture)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, address] { finished(reply, address); });
}

void PictureLoader::finished(QNetworkReply *reply, const QString &address)
{
    QPixmap picture;
    if (reply) {
        // A body shorter than announced was cut by the connection: no picture rather
        // than half of one.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const bool whole = !length.isValid() || reply->bytesAvailable() >= length.toLongLong();
        // A body that came whole before its progress was seen is measured here.
        const bool withinCap = reply->bytesAvailable() <= web::caps::kOrderPicture;
        if (reply->error() == QNetworkReply::NoError && whole && withinCap)
            picture.loadFromData(reply->readAll());
        reply->deleteLater();
    }
    m_cache.insert(address, picture);
    const QList<Waiter> waiters = m_waiting.take(address);
    for (const Waiter &w : waiters)
        if (w.receiver)
            w.done(address, picture);
}

} // namespace kavro::orders
