#include "background_browser.h"

#include "address_url.h"
#include "silent_page.h"

#include <QWebEngineLoadingInfo>

namespace kavro::browser {

BackgroundBrowser::BackgroundBrowser(QObject *parent)
    : QObject(parent)
{
}

BackgroundBrowser::~BackgroundBrowser() = default;

void BackgroundBrowser::open(const QString &address)
{
    // Made on the first visit: a panel that never opens a link starts no engine.
    if (!m_page) {
        m_page = new SilentPage(this);
        connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
            if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
                info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
                Q_EMIT documentComplete(info.url(), info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
        });
    }
    m_page->load(addressUrl(address));
}

QString BackgroundBrowser::address() const
{
    return m_page ? m_page->url().toString() : QString();
}

} // namespace kavro::browser
