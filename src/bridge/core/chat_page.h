#pragma once
// The chat page of the IM client: its document, its text, and the buyer of the visible
// chat, read from the page address.
#include "bridge/core/ansi_codec.h"
#include "bridge_core_export.h"
#include "platform/desktop.h"

#include <optional>
#include <string>

namespace kavro::bridge::core {

// How long a page window may take to hand over its document before we give up on it.
inline constexpr int kDocumentTimeoutMs = 1000;
// The wait in force (kDocumentTimeoutMs unless a test shortened it). One per process.
KAVRO_BRIDGE_CORE_EXPORT int documentTimeoutMs();
KAVRO_BRIDGE_CORE_EXPORT void setDocumentTimeoutMs(int ms);

// The document of a page window; nothing for a zero handle, a window that is no page, or
// a window that does not answer within documentTimeoutMs().
KAVRO_BRIDGE_CORE_EXPORT std::optional<platform::HtmlDocument> DocumentFromWindow(
    platform::Desktop &desktop, platform::Hwnd window,
    platform::DocumentParts parts = platform::DocumentParts::UrlAndHtml);

// Page address, CR LF, page markup; empty when the window gives no document.
KAVRO_BRIDGE_CORE_EXPORT std::u16string GetIeStr(platform::Desktop &desktop, platform::Hwnd pageWindow);

// Percent-decoding of GBK bytes: "%XX" below 0x80 is that character; a lead byte 0x80 or
// above takes the two hex digits three places further ("%D5%C5") and the six characters
// become one double-byte character. A "%" without the hex digits it needs is copied as
// it stands.
KAVRO_BRIDGE_CORE_EXPORT std::u16string UrlDecodeGbk(std::u16string_view text, const AnsiDecoder &decoder);

// Buyer id of the visible chat page of the chat workbench window, stored in lastBuyerId;
// lastBuyerId is left as it was when no page is visible. The first visible page of a
// sibling list ends that list; one met later at an enclosing level overwrites it.
KAVRO_BRIDGE_CORE_EXPORT void ReadBuyerId(platform::Desktop &desktop, platform::Hwnd workbench,
                                          const AnsiDecoder &decoder, std::u16string &lastBuyerId);

} // namespace kavro::bridge::core
