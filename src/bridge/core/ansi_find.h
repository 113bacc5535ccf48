#pragma once
// Searching code-page 936 bytes as text: a match must start where a character starts,
// or an ASCII needle would be found inside a double-byte character whose trail byte
// happens to be a letter ("丂" is 81 40, an "@" as trail byte).
#include "bridge_core_export.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kavro::bridge::core {

// Offset of the first match at or after `from` (itself a character start), or npos.
KAVRO_BRIDGE_CORE_EXPORT std::size_t FindAnsi(std::string_view text, std::string_view needle, std::size_t from = 0);
inline bool ContainsAnsi(std::string_view text, std::string_view needle)
{
    return FindAnsi(text, needle) != std::string_view::npos;
}

// A-Z folded to a-z; double-byte characters are left alone (their trail bytes too).
KAVRO_BRIDGE_CORE_EXPORT std::string LowerAscii(std::string_view text);

// The one rule for taking a value out of a text (as web::TextBetween, on UTF-16 here):
// a and b given: after the first a up to the first b searched from where a starts;
// only b: everything before the last b; only a: everything after the first a; empty
// when a marker is missing, the length is negative, or neither is given.
KAVRO_BRIDGE_CORE_EXPORT std::u16string TextBetween(std::u16string_view text, std::u16string_view a,
                                                    std::u16string_view b);

} // namespace kavro::bridge::core
