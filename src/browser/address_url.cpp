#include "address_url.h"

#include <QRegularExpression>

namespace kavro::browser {

QUrl addressUrl(const QString &address)
{
    static const QRegularExpression barePercent(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    QString text = address;
    text.replace(barePercent, QStringLiteral("%25"));
    return QUrl(text, QUrl::TolerantMode);
}

} // namespace kavro::browser
