#pragma once
// The command channel's lines: fields separated by tabs, UTF-8, with backslash escapes
// for backslash, tab, CR and LF inside a field. Shared by the client and the tests that
// drive it.
#include <string>
#include <string_view>
#include <vector>

namespace kavro::simwin {

std::string EscapeField(std::string_view text);
std::vector<std::string> SplitLine(std::string_view line);
std::string JoinLine(const std::vector<std::string> &fields);

std::wstring FromUtf8(std::string_view text);
std::string ToUtf8(std::wstring_view text);

} // namespace kavro::simwin
