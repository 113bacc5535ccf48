#include "ansi_find.h"

#include "platform/ansi_text.h"

namespace kavro::bridge::core {

std::size_t FindAnsi(std::string_view text, std::string_view needle, std::size_t from)
{
    if (from > text.size())
        return std::string_view::npos;
    // Character boundaries can only be found by walking from a known one.
    for (std::size_t at = from; at + needle.size() <= text.size();) {
        if (text.compare(at, needle.size(), needle) == 0)
            return at;
        const bool wide = platform::IsLeadByte936(static_cast<unsigned char>(text[at])) && at + 1 < text.size();
        at += wide ? 2 : 1;
    }
    return std::string_view::npos;
}

std::string LowerAscii(std::string_view text)
{
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (platform::IsLeadByte936(c))
            ++i;
        else if (c >= 'A' && c <= 'Z')
            out[i] = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::u16string TextBetween(std::u16string_view text, std::u16string_view a, std::u16string_view b)
{
    constexpr auto npos = std::u16string_view::npos;
    if (a.empty() && b.empty())
        return {};
    if (a.empty()) {
        const std::size_t q = text.rfind(b);
        return q == npos ? std::u16string() : std::u16string(text.substr(0, q));
    }
    const std::size_t p = text.find(a);
    if (p == npos)
        return {};
    if (b.empty())
        return std::u16string(text.substr(p + a.size()));
    const std::size_t q = text.find(b, p);
    if (q == npos || q < p + a.size())
        return {};
    return std::u16string(text.substr(p + a.size(), q - p - a.size()));
}

} // namespace kavro::bridge::core
