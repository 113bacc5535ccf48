#pragma once
#include <QString>
#include <QUrl>

namespace kavro::browser {

// Addresses are built by plain concatenation and may hold a bare "%" (a copied
// character); only those are escaped so that the real escapes stay as they are.
QUrl addressUrl(const QString &address);

} // namespace kavro::browser
