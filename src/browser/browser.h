#pragma once
// The embedded browser every window uses: silent (no dialogs, no console output, no
// context menu, no new windows), no scroll bars, cookies shared with the HTTP helpers.
#include "browser_export.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QRect>
#include <QString>
#include <QUrl>
#include <QWebEngineView>

class QTimer;

namespace kavro::browser {

class SilentPage;

class KAVRO_BROWSER_EXPORT Browser : public QWebEngineView
{
    Q_OBJECT
public:
    enum class Content {
        // Pages of the services the seller signs in to: scripts run.
        Trusted,
        // Outside markup (item descriptions): no script, no local files, no remote
        // access from a local document.
        ThirdParty,
    };

    // Far enough left that no screen shows it; the page keeps loading there.
    static constexpr int kOutOfSightLeft = -50000 / 15;

    explicit Browser(QWidget *parent = nullptr, Content content = Content::Trusted);
    ~Browser() override;

    Content content() const { return m_content; }

    // Opens an address built by concatenation (a bare "%" is taken literally).
    void open(const QString &address);
    // Shows markup given as bytes (the document's own charset declaration is honoured)
    // with no address of its own, so it cannot reach local files.
    void showMarkup(const QByteArray &markup);
    // The address the browser shows now.
    QString address() const;

    // The element with this id gets value as its value; nothing happens when there is
    // none. The value travels as a string literal, so it cannot run as script.
    void setElementValue(const QString &id, const QString &value);
    // Sets an attribute of the document's body, when there is a body.
    void setBodyAttribute(const QString &name, const QString &value);
    // The serialised document (outer HTML of its root element), as the engine writes it:
    // lower-case tags, quoted attribute values. Empty when there is no document or the
    // browser goes away first. Safe to await from a window that may close meanwhile.
    QCoro::Task<QString> html();

    // Zoom for every document shown from now on (1.0 = 100 %).
    void setZoom(double factor);

    void moveOutOfSight();
    void place(const QRect &rect);

Q_SIGNALS:
    // The address changed: a navigation committed (or one we started began).
    void navigated(const QUrl &url);
    // A document finished loading; ok is false for an error page.
    void documentComplete(const QUrl &url, bool ok);
    // A page asked for a new window with this address; none was opened, the caller may
    // follow the address itself.
    void newWindowRequested(const QUrl &url);

private:
    void markReported(const QUrl &url);
    void watchUnreportedDocument(const QUrl &url);
    void pollUnreportedDocument();

    SilentPage *m_page;
    Content m_content;
    // The engine reports one load at a time: a navigation begun while another is in flight
    // has neither its start nor its end reported. Such a document is watched until it is
    // complete and then reported here.
    QTimer *m_readyPoll;
    bool m_loading = false;
    QUrl m_watched;
    QElapsedTimer m_watchEnd;
};

} // namespace kavro::browser
