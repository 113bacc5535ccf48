#include "browser.h"

#include "address_url.h"
#include "js_string.h"
#include "page_script.h"
#include "silent_page.h"

#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineSettings>

namespace kavro::browser {

namespace {

constexpr int kReadyPollMs = 50;
// Long enough for a slow page; the watch ends with any reported load.
constexpr qint64 kReadyWatchMs = 120000;

} // namespace

Browser::Browser(QWidget *parent, Content content)
    : QWebEngineView(parent)
    , m_page(new SilentPage(this))
    , m_content(content)
    , m_readyPoll(new QTimer(this))
{
    setPage(m_page);
    setContextMenuPolicy(Qt::NoContextMenu);
    QWebEngineSettings *settings = m_page->settings();
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    if (content == Content::ThirdParty) {
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
        settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    }
    m_readyPoll->setInterval(kReadyPollMs);
    connect(m_readyPoll, &QTimer::timeout, this, &Browser::pollUnreportedDocument);
    connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        // A document committed while no load is reported as running: its start was folded
        // into an earlier load, and the engine will not report its end either.
        if (!m_loading)
            watchUnreportedDocument(url);
        Q_EMIT navigated(url);
    });
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            m_loading = true;
            m_readyPoll->stop();
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            m_loading = false;
            markReported(info.url());
            Q_EMIT documentComplete(info.url(), info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
            // The end of an earlier load can come after the page has moved on to the next
            // address; that next document's end is then never reported.
            if (m_page->url() != info.url())
                watchUnreportedDocument(m_page->url());
            break;
        default:
            break;
        }
    });
    connect(m_page, &SilentPage::newWindowRefused, this, &Browser::newWindowRequested);
}

Browser::~Browser() = default;

void Browser::open(const QString &address)
{
    m_page->load(addressUrl(address));
}

void Browser::showMarkup(const QByteArray &markup)
{
    m_page->setContent(markup, QStringLiteral("text/html"));
}

QString Browser::address() const
{
    return m_page->url().toString();
}

void Browser::setElementValue(const QString &id, const QString &value)
{
    runPageScript(m_page, QStringLiteral("(function(){var e=document.getElementById(") + jsStringLiteral(id) +
                              QStringLiteral(");if(e)e.value=") + jsStringLiteral(value) +
                              QStringLiteral(";})()"));
}

void Browser::setBodyAttribute(const QString &name, const QString &value)
{
    runPageScript(m_page, QStringLiteral("(function(){if(document.body)document.body.setAttribute(") +
                              jsStringLiteral(name) + u',' + jsStringLiteral(value) + QStringLiteral(");})()"));
}

QCoro::Task<QString> Browser::html()
{
    return pageScriptText(m_page, QStringLiteral(
                                      "document.documentElement ? document.documentElement.outerHTML : ''"));
}

void Browser::markReported(const QUrl &url)
{
    // Only the document at that address: the page may already show the next one.
    runPageScript(m_page, QStringLiteral("(function(){if(location.href===") +
                              jsStringLiteral(url.toString(QUrl::FullyEncoded)) +
                              QStringLiteral(")window.kavroReported=1;})()"));
}

void Browser::watchUnreportedDocument(const QUrl &url)
{
    m_watched = url;
    m_watchEnd.start();
    m_readyPoll->start();
}

void Browser::pollUnreportedDocument()
{
    if (m_loading || m_watchEnd.hasExpired(kReadyWatchMs)) {
        m_readyPoll->stop();
        return;
    }
    // An answer can be dropped by a navigation; the next tick asks again.
    const QUrl watched = m_watched;
    QPointer<Browser> self(this);
    m_page->runJavaScript(
        QStringLiteral("(window.kavroReported?'reported':document.readyState)+' '+location.href"),
        QWebEngineScript::ApplicationWorld, [self, watched](const QVariant &v) {
            if (!self || self->m_watched != watched || !self->m_readyPoll->isActive())
                return;
            const QString answer = v.toString();
            const qsizetype space = answer.indexOf(u' ');
            if (space < 0 || QUrl(answer.mid(space + 1)) != watched)
                return; // still the previous document
            const QStringView state = QStringView(answer).left(space);
            if (state == u"reported") {
                self->m_readyPoll->stop();
            } else if (state == u"complete") {
                self->m_readyPoll->stop();
                self->markReported(watched);
                Q_EMIT self->documentComplete(watched, true);
            }
        });
}

void Browser::setZoom(double factor)
{
    // The engine keeps it for the page, across documents and sites.
    m_page->setZoomFactor(factor);
}

void Browser::moveOutOfSight()
{
    move(kOutOfSightLeft, y());
}

void Browser::place(const QRect &rect)
{
    setGeometry(rect);
}

} // namespace kavro::browser
