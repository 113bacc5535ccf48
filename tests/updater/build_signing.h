#pragma once
// Lists signed with this build folder's own key pair, which the product's check trusts
// (the configure step makes the pair unless the maker's public key was given).
#include "updater/update_list.h"

#include <QFile>
#include <QString>

#include <optional>

namespace kavro::updater::test {

// The secret key in the file the configure step wrote (128 hex digits); nothing when the
// build trusts the maker's key instead, or the file is unreadable.
inline std::optional<QByteArray> BuildSecretKey(const QString &file)
{
    if (file.isEmpty())
        return std::nullopt;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray key = QByteArray::fromHex(f.readAll().trimmed());
    if (key.size() != 64)
        return std::nullopt;
    return key;
}

// lines (each ending in CR LF) with a release time, signed.
inline QByteArray SignedList(const QByteArray &lines, const QByteArray &secretKey, qint64 released = 1000)
{
    return SignList(lines + ReleasedLine(released), secretKey);
}

} // namespace kavro::updater::test
