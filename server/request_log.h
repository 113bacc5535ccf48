#pragma once
// One log line per request: when, from where, what, for which account, the outcome and
// the sizes. Never a password, a body or phrase text; every outside text in the line is
// made printable so a request cannot forge lines of its own.
#include <chrono>
#include <string>
#include <string_view>

namespace kavro::server {

// What a handler adds to its request's line.
struct RequestNote {
    std::string mod;     // the operation asked for, as sent (made printable)
    std::string account; // the account's raw bytes
    std::string result;  // one word: written, created, read, ...
    std::string error;   // why a request failed inside the server (never request data)
};

struct LogEntry {
    std::chrono::system_clock::time_point when;
    std::string_view client;
    std::string_view method;
    std::string_view path;
    int status = 0;
    const RequestNote *note = nullptr;
    std::size_t bytesIn = 0;
    std::size_t bytesOut = 0;
    double milliseconds = 0;
};

std::string formatLogLine(const LogEntry &entry);

// Code-page (GBK) bytes as UTF-8 when they convert, each control character, quote and
// backslash escaped as \xHH, cut at maxBytes of input.
std::string printableText(std::string_view bytes, std::size_t maxBytes = 128);

} // namespace kavro::server
