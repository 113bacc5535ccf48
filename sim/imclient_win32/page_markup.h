#pragma once
// The chat page as the client's page engine shows it, the same markup as the Linux
// substitute gives: upper-case tag names, attribute values unquoted unless they need
// quotes, the buyer GBK percent-encoded in the address.
#include <string>
#include <vector>

namespace kavro::simwin {

struct ChatMessage {
    std::wstring sender;
    std::wstring text;
    std::wstring time; // "yyyy-MM-dd HH:mm:ss"
    bool fromSeller = false;
};

// Letters, digits and "-_.~" stay, every other byte of the GBK form (both bytes of a
// double-byte character) becomes "%XX".
std::wstring PercentEncodeGbk(const std::wstring &text);
std::wstring ChatPageUrl(const std::wstring &seller, const std::wstring &buyer);
std::wstring ChatPageHtml(const std::wstring &buyer, const std::vector<ChatMessage> &messages);

// What the client's code page makes of a text: a character GBK cannot hold is "?".
std::string ToGbk(const std::wstring &text);
std::wstring FromGbk(const std::string &bytes);

} // namespace kavro::simwin
