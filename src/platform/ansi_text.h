#pragma once
// Byte rules of the ANSI code page of a Chinese system (code page 936) that the window
// manager applies to window texts. No conversion here: that lives above the platform.
#include "platform_export.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kavro::platform {

// Bytes 0x81..0xFE start a double-byte character in code page 936.
KAVRO_PLATFORM_EXPORT bool IsLeadByte936(unsigned char byte);

// At most maxBytes bytes of text, cut as GetWindowTextA cuts: a double-byte character
// that would be split is left out entirely.
KAVRO_PLATFORM_EXPORT std::string TruncateAnsi(std::string_view text, std::size_t maxBytes);

} // namespace kavro::platform
