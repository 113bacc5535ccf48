/*
 * Turns one request's details into a single log line. The line holds a UTC timestamp with
 * milliseconds, then the client, method and path, the status, any of the handler's note fields
 * that are set, and the byte counts and duration. Every outside text passes through printableText.
 * It cuts the text to a byte limit for its field, converts GBK to UTF-8 when the whole cut slice
 * converts, and escapes anything that could break or forge the line.
 */
#include "request_log.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace kavro::server {

namespace {

// Writes one byte as \xHH with upper-case hex digits, so 0x1B becomes \x1B.
void appendEscaped(std::string &out, unsigned char c)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0x0F];
}

// UTF-8 of a GBK text; false when the bytes are not GBK.
bool gbkToUtf8(std::string_view in, std::string &out)
{
    // A fresh converter on each call, so no converter state is shared between calls or threads.
    iconv_t cd = iconv_open("UTF-8", "CP936");
    if (cd == iconv_t(-1))
        return false;
    // Leaves room for three output bytes per input byte plus a little; the string is trimmed to
    // what was actually written below.
    out.assign(in.size() * 3 + 4, '\0');
    char *src = const_cast<char *>(in.data());
    size_t srcLeft = in.size();
    char *dst = out.data();
    size_t dstLeft = out.size();
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // Invalid or incomplete input, or a full buffer, fails the whole conversion; a partly
    // converted text is never reported as success.
    if (rc == size_t(-1) || srcLeft != 0)
        return false;
    out.resize(out.size() - dstLeft);
    return true;
}

} // namespace

std::string printableText(std::string_view bytes, std::size_t maxBytes)
{
    // The cut comes before conversion, so a cut through a double-byte character makes the
    // conversion fail and the slice falls back to escaped raw bytes.
    const bool cut = bytes.size() > maxBytes;
    if (cut)
        bytes = bytes.substr(0, maxBytes);
    std::string text;
    const bool converted = gbkToUtf8(bytes, text);
    if (!converted)
        text.assign(bytes);
    std::string out;
    out.reserve(text.size() + 8);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Without conversion every byte above ASCII is escaped too: raw bytes could be
        // half a character or a terminal control sequence.
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\' || (!converted && c >= 0x80))
            appendEscaped(out, c);
        else
            out += ch;
    }
    // Marks a cut field: 70 bytes with maxBytes 64 keep the first 64, then three dots.
    if (cut)
        out += "...";
    return out;
}

std::string formatLogLine(const LogEntry &entry)
{
    const auto since = entry.when.time_since_epoch();
    const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    // Milliseconds within the second: 1234567 ms since the epoch gives second 1234 and millis 567.
    const int millis = int(std::chrono::duration_cast<std::chrono::milliseconds>(since).count() % 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);

    std::string line = stamp;
    line += ' ';
    line += printableText(entry.client, 64);
    line += ' ';
    line += printableText(entry.method, 16);
    line += ' ';
    line += printableText(entry.path, 128);
    line += " status=" + std::to_string(entry.status);
    if (entry.note && !entry.note->mod.empty())
        line += " mod=" + printableText(entry.note->mod, 32);
    if (entry.note && !entry.note->account.empty())
        line += " account=\"" + printableText(entry.note->account, 64) + "\"";
    if (entry.note && !entry.note->result.empty())
        line += " result=" + entry.note->result;
    if (entry.note && !entry.note->error.empty())
        line += " error=\"" + printableText(entry.note->error, 200) + "\"";
    char tail[96];
    std::snprintf(tail, sizeof tail, " in=%zu out=%zu ms=%.1f", entry.bytesIn, entry.bytesOut, entry.milliseconds);
    line += tail;
    return line;
}

} // namespace kavro::server
