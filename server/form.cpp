/*
 * Splits a form body into name and value views that are not decoded, and decodes values back to
 * raw bytes. Both decoders share decode() and differ only in whether "+" becomes a blank. The
 * fields point into the body, so the body must outlive them.
 */
#include "form.h"

namespace kavro::server {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string decode(std::string_view value, bool plusIsBlank)
{
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '%' && i + 2 < value.size()) {
            const int hi = hexValue(value[i + 1]);
            const int lo = hexValue(value[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // The decoded byte may be any value, NUL included; std::string keeps it.
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += (plusIsBlank && c == '+') ? ' ' : c;
    }
    return out;
}

} // namespace

std::vector<FormField> splitForm(std::string_view body)
{
    std::vector<FormField> fields;
    while (!body.empty()) {
        const size_t amp = body.find('&');
        const std::string_view part = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        // Empty parts are skipped, so "a=1&&b" gives two fields and a trailing "&" adds none.
        if (part.empty())
            continue;
        const size_t eq = part.find('=');
        // Only the first "=" splits a part: "a=b=c" gives name "a" and value "b=c".
        if (eq == std::string_view::npos)
            fields.push_back({part, {}});
        else
            fields.push_back({part.substr(0, eq), part.substr(eq + 1)});
    }
    return fields;
}

std::string percentDecode(std::string_view value)
{
    return decode(value, false);
}

std::string formDecode(std::string_view value)
{
    return decode(value, true);
}

} // namespace kavro::server
