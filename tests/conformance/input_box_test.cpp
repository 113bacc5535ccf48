// Text into and out of the client's input box, in code page 936 bytes.
#include "bridge/core/input_box.h"
#include "conformance_test.h"

namespace kavro::conformance {
namespace {

using bridge::core::PutInputText;
using bridge::core::ReadInputText;

// Each test starts with the account signed in and its workbench open, so `box` is the input box of
// a live window; a zero handle fails SetUp, and the test body does not run.
class InputBox : public ConformanceTest {
protected:
    void SetUp() override
    {
        ConformanceTest::SetUp();
        client->signIn(account);
        client->openWorkbench(account);
        box = client->workbench(account).inputBox;
        ASSERT_NE(box, 0u);
    }

    const std::u16string account = u"测试店铺";
    platform::Hwnd box = 0;
};

// Other text is typed first, so each put must replace the box's content rather than append to it.
// Characters the code page lacks come back as '?', and a character outside the basic plane becomes
// a single '?'. For example, "\U0001F600x" shows as "?x" with the caret at 2.
TEST_F(InputBox, PutReplacesTheContentAndLeavesTheCaretAtTheEnd)
{
    struct Case {
        const char *name;
        std::u16string put;
        std::u16string shown; // what the code page lets through
    };
    const std::u16string longText = std::u16string(150, u'货') + u"end";
    for (const Case &c : {Case{"chinese", u"你好吗", u"你好吗"}, Case{"ascii", u"hello", u"hello"},
                          Case{"mixed lines", u"第一行\r\n2nd 行", u"第一行\r\n2nd 行"},
                          Case{"no such character", u"한글 ok", u"?? ok"},
                          Case{"no look-alike for a missing letter", u"Àb", u"?b"},
                          Case{"outside the basic plane", u"\U0001F600x", u"?x"}, Case{"long", longText, longText}}) {
        SCOPED_TRACE(c.name);
        client->type(account, u"旧的内容");
        PutInputText(desktop, box, ansi(c.put));
        const ImClientDriver::Input shown = client->input(account);
        EXPECT_EQ(Utf8(shown.text), Utf8(c.shown));
        const int end = static_cast<int>(c.shown.size());
        EXPECT_EQ(shown.selectionStart, end);
        EXPECT_EQ(shown.selectionEnd, end);
        EXPECT_EQ(ReadInputText(desktop, box), ansi(c.shown));
    }
}

TEST_F(InputBox, ReadsWhatTheSellerTyped)
{
    client->type(account, u"你好");
    // Two characters read back as four bytes, two per character in this code page, matching the
    // length check below.
    EXPECT_EQ(ReadInputText(desktop, box), "\xC4\xE3\xBA\xC3");
    EXPECT_EQ(desktop.sendGetTextLength(box), 4);
    // A buffer too small for a double-byte character leaves it out whole.
    EXPECT_EQ(desktop.sendGetText(box, 4), "\xC4\xE3");

    // Typing empty text clears the box, so reading gives an empty string and the length is zero.
    client->type(account, u"");
    EXPECT_EQ(ReadInputText(desktop, box), "");
    EXPECT_EQ(desktop.sendGetTextLength(box), 0);
}

TEST_F(InputBox, EmptyTextOrNoBoxChangesNothing)
{
    client->type(account, u"原有");
    PutInputText(desktop, box, "");
    EXPECT_EQ(Utf8(client->input(account).text), Utf8(u"原有"));
    // A zero handle is ignored both ways: nothing is written to the real box, and reading returns
    // empty.
    PutInputText(desktop, 0, ansi(u"别处"));
    EXPECT_EQ(ReadInputText(desktop, 0), "");
    EXPECT_EQ(Utf8(client->input(account).text), Utf8(u"原有"));

    // The box has gone with its window: writing is a no-op, reading gives nothing.
    client->closeWorkbench(account);
    // `box` still holds the handle of the closed workbench's input box.
    PutInputText(desktop, box, ansi(u"晚了"));
    EXPECT_EQ(ReadInputText(desktop, box), "");
    EXPECT_FALSE(desktop.sendSetText(box, "x"));
}

} // namespace
} // namespace kavro::conformance
