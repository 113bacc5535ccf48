/*
 * Checks PutInputText and ReadInputText on the chat input box of a simulated workbench by
 * inspecting the actions the desktop records. A write is expected as exactly two actions: the text
 * set in code-page bytes, then a selection that leaves the caret after it. A read issues one
 * get-text whose buffer is the byte length plus one. Empty text, a zero handle and a closed window
 * leave the box alone or read as empty.
 */
#include "bridge/input_box.h"
#include "support/sim/sim_world.h"
#include "support/sim/window_spec.h"

#include <gtest/gtest.h>

namespace {

using namespace kavro;
using bridge::PutInputText;
using bridge::ReadInputText;
using platform::Hwnd;
using Kind = platform::SimAction::Kind;
using namespace Qt::StringLiterals;

class InputBoxTest : public testsupport::SimTest {
protected:
    void SetUp() override
    {
        client.signIn(account);
        client.openWorkbench(account);
        box = client.inputBox(account);
        // Clearing here means each test sees only the actions of the call it makes, not those of
        // signing in and opening the workbench.
        desktop.clearActions();
    }
    const QString account = u"文具小铺"_s;
    Hwnd box = 0;
};

struct WriteCase {
    const char *name;
    QString text;
    QByteArray bytes;
    long selectionStart;
    friend void PrintTo(const WriteCase &c, std::ostream *os) { *os << c.name; }
};

class PutInputTextTest : public InputBoxTest, public testing::WithParamInterface<WriteCase> {};

TEST_P(PutInputTextTest, ReplacesContentAndPutsCaretAfterIt)
{
    // The box starts with text so that the write is seen to replace it, not to add to it.
    client.typeText(account, u"旧的内容 old"_s);
    PutInputText(box, GetParam().text);

    const auto &actions = desktop.actions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0].kind, Kind::SetText);
    EXPECT_EQ(QByteArray::fromStdString(actions[0].text), GetParam().bytes);
    EXPECT_EQ(actions[1].kind, Kind::SetSelection);
    EXPECT_EQ(actions[1].start, GetParam().selectionStart);
    // The requested end lies past the start, yet the box ends with an empty selection at the
    // text's end, as the next checks show.
    EXPECT_GT(actions[1].end, GetParam().selectionStart);

    const platform::SimWindow *w = desktop.window(box);
    EXPECT_EQ(w->selectionStart, GetParam().selectionStart);
    EXPECT_EQ(w->selectionEnd, GetParam().selectionStart);
    EXPECT_EQ(ReadInputText(box), testsupport::FromAnsi(GetParam().bytes.toStdString()));
}

// In mixed_lines, two double-byte characters, CRLF and two more give 4 + 2 + 4 = 10 bytes, so the
// caret starts at 10.
INSTANTIATE_TEST_SUITE_P(Texts, PutInputTextTest, testing::Values(
    // Positions count code-page bytes: three Chinese characters start the caret at 6.
    WriteCase{"chinese", u"发货了"_s, QByteArray("\xB7\xA2\xBB\xF5\xC1\xCB"), 6},
    WriteCase{"ascii", u"ok"_s, QByteArray("ok"), 2},
    WriteCase{"mixed_lines", u"亲，\r\n好的"_s, QByteArray("\xC7\xD7\xA3\xAC\r\n\xBA\xC3\xB5\xC4"), 10},
    // What code page 936 cannot hold arrives as "?".
    WriteCase{"outside_code_page", u"ok\u0E01!"_s, QByteArray("ok?!"), 4}),
    [](const testing::TestParamInfo<WriteCase> &info) { return std::string(info.param.name); });

TEST_F(InputBoxTest, EmptyTextLeavesTheBoxUntouched)
{
    client.typeText(account, u"草稿"_s);
    desktop.clearActions();
    // An empty text sends no action at all, so the draft stays.
    PutInputText(box, QString());
    EXPECT_TRUE(desktop.actions().empty());
    EXPECT_EQ(client.inputText(account), u"草稿"_s);
}

TEST_F(InputBoxTest, NoBoxIsANoOp)
{
    PutInputText(0, u"你好"_s);
    EXPECT_TRUE(desktop.actions().empty());
    EXPECT_EQ(ReadInputText(0), QString());
}

TEST_F(InputBoxTest, ReadsWhatTheSellerTyped)
{
    EXPECT_EQ(ReadInputText(box), QString());
    client.typeText(account, u"在吗？ /:^_^"_s);
    EXPECT_EQ(ReadInputText(box), u"在吗？ /:^_^"_s);
    const auto &actions = desktop.actions();
    ASSERT_GE(actions.size(), 2u);
    EXPECT_EQ(actions.back().kind, Kind::GetText);
    // Length in bytes, plus one for the terminating zero.
    EXPECT_EQ(actions.back().bufferBytes, std::size_t(testsupport::Ansi(u"在吗？ /:^_^"_s).size() + 1));
}

TEST_F(InputBoxTest, ReadingAWindowThatIsGoneGivesEmptyText)
{
    client.typeText(account, u"x"_s);
    client.closeWorkbench(account);
    // The box handle died with the workbench, so reading it gives empty text.
    EXPECT_EQ(ReadInputText(box), QString());
}

} // namespace
