#pragma once
// One hidden, silent browser reused for addresses that only have to be visited (the IM
// chat link: the IM client takes the request up), instead of a new browser per click.
#include "browser_export.h"

#include <QObject>
#include <QString>
#include <QUrl>

namespace kavro::browser {

class SilentPage;

class KAVRO_BROWSER_EXPORT BackgroundBrowser : public QObject
{
    Q_OBJECT
public:
    explicit BackgroundBrowser(QObject *parent = nullptr);
    ~BackgroundBrowser() override;

    // Visits the address; a visit still under way is replaced. The same address twice
    // is visited twice.
    void open(const QString &address);
    QString address() const;

Q_SIGNALS:
    void documentComplete(const QUrl &url, bool ok);

private:
    SilentPage *m_page = nullptr;
};

} // namespace kavro::browser
