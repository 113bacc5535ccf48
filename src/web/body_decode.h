#pragma once
// Response bodies become text as UTF-8 when they look like UTF-8, otherwise as GB2312
// (code page 936).
#include "web_export.h"

#include <QByteArray>
#include <QString>

namespace kavro::web {

// A byte-order mark, or at least one well-formed two- or three-byte sequence and no
// malformed one. Pure ASCII and bodies of two bytes or less are not UTF-8. A non-ASCII
// byte in the very last position is let through.
KAVRO_WEB_EXPORT bool IsUtf8(const QByteArray &bytes);

// UTF-8 (byte-order mark dropped) when IsUtf8 holds, else code page 936.
KAVRO_WEB_EXPORT QString DecodeBody(const QByteArray &bytes);

} // namespace kavro::web
