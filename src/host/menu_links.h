#pragma once
// The maker's addresses that the tray menu and the about box open.
#include <QString>

namespace kavro::host {

// Query that tells the maker's site which link a visit came from.
inline const QString kTrayMenuQuery = QStringLiteral("Client0325");
inline const QString kAboutQuery = QStringLiteral("ClientAbout");

// The address with the query appended ("?" or, when it already has a query, "&").
QString withQuery(const QString &address, const QString &query);

QString makerSiteLink(const QString &query);
QString helpPageLink(const QString &query);
QString versionHistoryLink(const QString &query);
QString supportLink();
QString clientDownloadLink();

} // namespace kavro::host
