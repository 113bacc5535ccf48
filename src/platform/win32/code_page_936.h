#pragma once
// The one place where the Windows back end converts between the window manager's
// UTF-16 and the code-page 936 bytes of the Desktop interface. Always 936, whatever
// the system's own code page: the IM client's texts are those of a Chinese system.
// The rules are those of the program's converter on Linux (web/codepage), so both back
// ends hand the bridge the same bytes.
#include "platform_win32_export.h"

#include <string>
#include <string_view>

namespace kavro::platform::win32 {

// A character the code page cannot hold becomes "?", with no best-fit look-alikes; a
// character outside the basic plane (a surrogate pair) is one "?", as is a lone
// surrogate.
KAVRO_PLATFORM_WIN32_EXPORT std::string ToCodePage936(std::u16string_view text);

// A byte sequence that is no character becomes U+FFFD, and its second byte is read
// again on its own; a lead byte cut off at the end becomes "?".
KAVRO_PLATFORM_WIN32_EXPORT std::u16string FromCodePage936(std::string_view bytes);

} // namespace kavro::platform::win32
