#pragma once
#include "browser_logic_export.h"

#include <QString>
#include <QUrl>

namespace kavro::browser {

// Addresses are built by plain concatenation and may hold a bare "%" (a copied
// character); only those are escaped so that the real escapes stay as they are.
KAVRO_BROWSER_LOGIC_EXPORT QUrl addressUrl(const QString &address);

} // namespace kavro::browser
