/*
 * Checks the two request-log helpers: printableText turns GBK request bytes into readable text and
 * rewrites control characters, quotes, backslashes and stray high bytes as \xNN escapes, and
 * formatLogLine joins a LogEntry and its optional RequestNote into a single log line with none of
 * those characters raw.
 */
#include "server/request_log.h"

#include <gtest/gtest.h>

using namespace kavro::server;

namespace {

TEST(PrintableText, ConvertsGbkAndEscapesWhatCouldForgeALine)
{
    // Each case pairs raw request bytes with the exact text the log must show.
    const struct {
        std::string_view in;
        std::string out;
    } cases[] = {
        {"\xD5\xC5\xC8\xFD=1", "张三=1"},
        {"plain", "plain"},
        {"a\nb\rc", "a\\x0Ab\\x0Dc"},
        {"say \"hi\" \\", "say \\x22hi\\x22 \\x5C"},
        {"\x1B[31mred", "\\x1B[31mred"},
        // Not GBK (a lone lead byte): every high byte escaped, nothing half-printed.
        {"ok\xFF", "ok\\xFF"},
        {"\xD5", "\\xD5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(printableText(c.in), c.out);
    }
    // The second argument caps the output: with 10, the 300 bytes come back as their first 10
    // followed by "...".
    EXPECT_EQ(printableText(std::string(300, 'x'), 10), "xxxxxxxxxx...");
}

TEST(FormatLogLine, HoldsTheFieldsAndOnlyThose)
{
    // The empty fourth field, the error, leaves no error field in the line.
    RequestNote note{"Write", "\xD5\xC5", "written", ""};
    LogEntry e;
    e.when = std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'123));
    e.client = "203.0.113.9";
    e.method = "POST";
    e.path = "/2/List.asp";
    e.status = 200;
    e.note = &note;
    e.bytesIn = 102400;
    e.bytesOut = 18;
    e.milliseconds = 12.34;
    // The 12.34 milliseconds print with one decimal as 12.3, and the timestamp keeps its .123
    // fraction in UTC with a trailing Z.
    EXPECT_EQ(formatLogLine(e), "2023-11-14T22:13:20.123Z 203.0.113.9 POST /2/List.asp status=200 mod=Write "
                                "account=\"张\" result=written in=102400 out=18 ms=12.3");
    note.error = "bad\nthing";
    EXPECT_NE(formatLogLine(e).find(" error=\"bad\\x0Athing\""), std::string::npos);
    // Without a note the account field is absent, and the newline in the path is escaped, so the
    // forged text cannot begin a line of its own.
    e.note = nullptr;
    e.path = "/x\n2023-01-01 forged";
    const std::string line = formatLogLine(e);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find("account="), std::string::npos);
}

} // namespace
