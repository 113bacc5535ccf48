#pragma once
// Talking to a running kavro-server the way the phrase panel does, and the phrase file
// text it sends.
#include "server/testing/server_process.h"

#include <httplib.h>

#include <string>
#include <string_view>
#include <vector>

namespace kavro::server::test {

// Form encoding of a password as the panel sends it: letters, digits and "*-._" as
// they are, a blank as "+", every other byte as "%XX".
std::string formEncode(std::string_view bytes);

// The panel's transport of a phrase file: CR LF as "vbCrLf", then blanks as "Space".
std::string toListMsg(std::string_view file);
// ... and back, as a restore does.
std::string fromListMsg(std::string_view reply);

// A phrase file with two categories of two phrases each, values encoded as the phrase
// store writes them (UTF-16 code units, low byte first, each byte XOR 57 as two upper-case
// hexadecimal digits).
std::string twoCategoryPhraseFile();

struct Answer {
    int status = -1;
    std::string body;
    std::string retryAfter;
};

// One POST to /2/List.asp of a server, with optional extra headers.
Answer postList(const testing::ServerProcess &server, const std::string &body, const httplib::Headers &headers = {});

// Bodies of the three operations; the password is form-encoded here, the account is
// given as it goes on the wire.
std::string writeBody(std::string_view user, std::string_view password, std::string_view listMsg);
std::string readBody(std::string_view user, std::string_view password);
std::string changeBody(std::string_view user, std::string_view password, std::string_view newPassword);

} // namespace kavro::server::test
