#pragma once
// Hex digits as the percent encodings and the data-file encoding write them.

namespace kavro::web {

inline constexpr char16_t kUpperHexDigits[] = u"0123456789ABCDEF";

// Value of one hex digit of either case, or -1 for any other character.
constexpr int HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

} // namespace kavro::web
