#pragma once
// The host names the substitute marketplace answers for, and what each one serves. They
// hold "com" (the sign-in handling tells hosts apart by the text before it) under the
// reserved ".example" name, so nothing ever resolves them: requests reach the server as a
// proxy (absolute-form targets), or directly on 127.0.0.1 with the name in the Host header.
#include <QList>
#include <QPair>
#include <QString>

namespace kavro::simweb {

enum class Role {
    Any, // 127.0.0.1 or an unknown name: every path of every role
    Trade,
    MallTrade,
    Login,
    Status,
    ImLink,
    MallSite,
    Logistics,
    Favorite,
    Item,
    Desc,
    Tracking,
    EService,
    Credit,
    Image,
};

struct SimHosts {
    QString trade, mallTrade, login, status, imLink, mallSite, logistics, favorite, item, desc, tracking, eService,
        credit, image;

    static SimHosts standard();
    // The role of a Host header's or a target's host (":80" and any case allowed).
    Role roleOf(const QString &host) const;
    // Setting key -> value, for Kavro.ini.
    QList<QPair<QString, QString>> settings() const;
    // The domain cookies of the marketplace's side (sign-in, trade) and of the mall are set
    // for: the host less its first label; empty for an address without a name.
    QString shopCookieDomain() const;
    QString mallCookieDomain() const;
};

} // namespace kavro::simweb
