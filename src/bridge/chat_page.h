#pragma once
// The chat page of the IM client: its document, and the GBK percent-decoding of the
// buyer id in its address.
#include "bridge/core/chat_page.h"
#include "bridge_export.h"
#include "platform/types.h"

#include <QString>

#include <optional>

namespace kavro::bridge {

// How long a page window may take to hand over its document before we give up on it.
inline constexpr int kDocumentTimeoutMs = core::kDocumentTimeoutMs;
// The wait in force (kDocumentTimeoutMs unless a test shortened it). One per process.
KAVRO_BRIDGE_EXPORT int documentTimeoutMs();
KAVRO_BRIDGE_EXPORT void setDocumentTimeoutMs(int ms);

struct PageDocument {
    QString url;
    QString innerHtml; // empty when only the address was asked for
};

// The document of a page window; nothing for a zero handle, a window that is no page,
// a window that does not answer in time, or no desktop.
KAVRO_BRIDGE_EXPORT std::optional<PageDocument> DocumentFromWindow(
    platform::Hwnd window, platform::DocumentParts parts = platform::DocumentParts::UrlAndHtml);

// Percent-decoding of GBK bytes: "%XX" below 0x80 is that character; a lead byte 0x80 or
// above takes the two hex digits three places further ("%D5%C5") and the six characters
// become one double-byte character. A "%" without the hex digits it needs is copied as
// it stands.
KAVRO_BRIDGE_EXPORT QString UrlDecodeGbk(const QString &text);

} // namespace kavro::bridge
