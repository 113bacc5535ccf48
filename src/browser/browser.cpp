#include "browser.h"

#include "address_url.h"
#include "js_string.h"
#include "page_script.h"
#include "silent_page.h"

#include <QWebEngineLoadingInfo>
#include <QWebEngineSettings>

namespace kavro::browser {

Browser::Browser(QWidget *parent, Content content)
    : QWebEngineView(parent)
    , m_page(new SilentPage(this))
    , m_content(content)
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
    connect(m_page, &QWebEnginePage::urlChanged, this, &Browser::navigated);
    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            Q_EMIT documentComplete(info.url(), info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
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
