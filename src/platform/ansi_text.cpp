#include "ansi_text.h"

namespace kavro::platform {

bool IsLeadByte936(unsigned char byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

std::string TruncateAnsi(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    // Character boundaries can only be found from the start in a double-byte code page.
    std::size_t end = 0;
    while (end < text.size()) {
        const bool wide = IsLeadByte936(static_cast<unsigned char>(text[end])) && end + 1 < text.size();
        const std::size_t next = end + (wide ? 2 : 1);
        if (next > maxBytes)
            break;
        end = next;
    }
    return std::string(text.substr(0, end));
}

} // namespace kavro::platform
