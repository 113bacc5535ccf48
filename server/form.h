#pragma once
// Form bodies as the phrase panel posts them: "name=value" parts joined by "&". Values
// are code-page (GBK) bytes; the decoders give those bytes back and never guess a
// character set.
#include <string>
#include <string_view>
#include <vector>

namespace kavro::server {

struct FormField {
    std::string_view name;  // as sent, not decoded
    std::string_view value; // as sent, still encoded
};

// Splits at every "&" and at the first "=" of each part; a part without "=" is a name
// with an empty value; empty parts are skipped.
std::vector<FormField> splitForm(std::string_view body);

// "%" and two hexadecimal digits become that byte; everything else, "+" included, stays
// as it is (the inverse of the panel's account-name encoder, which copies one-byte
// characters). A "%" without two digits after it is kept.
std::string percentDecode(std::string_view value);

// application/x-www-form-urlencoded: as percentDecode, and "+" becomes a blank.
std::string formDecode(std::string_view value);

} // namespace kavro::server
