#pragma once
// Test-case texts made printable, so a table row can stand in a test name or message.
#include <QString>

#include <string>

namespace kavro::testsupport {

// Control characters escaped (\r, \n, \t; others as "?").
inline std::string shown(const char16_t *text)
{
    std::string out;
    for (const char c : QString::fromUtf16(text).toStdString()) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += '?';
        else
            out += c;
    }
    return out;
}

} // namespace kavro::testsupport
