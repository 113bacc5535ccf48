/*
 * Tests the simulated desktop: a tree of windows owned by processes, with titles, visibility,
 * rectangles and edit text, plus a log of actions. Test-side setters such as setEditText,
 * setScreen and setMaximized change state without logging. Message-like calls such as moveWindow,
 * restoreWindow, the send* calls and htmlDocument each append a SimAction, and the listed calls on
 * a zero or destroyed handle log nothing. Observers hear of changes, and the last test checks the
 * process-wide desktop() pointer.
 */
#include "platform/sim/sim_desktop.h"
#include "platform/virtual_keys.h"

#include <gtest/gtest.h>

#include <chrono>
#include <tuple>

namespace {

using namespace kavro::platform;
using Kind = SimAction::Kind;

// Children's rect is relative to their parent window, as the expected screen rectangles below
// show.
SimDesktop::WindowSpec Spec(std::string cls, Rect rect = {}, std::string title = {}, bool edit = false)
{
    SimDesktop::WindowSpec spec;
    spec.className = std::move(cls);
    spec.title = std::move(title);
    spec.rect = rect;
    spec.edit = edit;
    return spec;
}

// A program with a top-level window holding a panel with an edit box and a page.
class SimDesktopTest : public testing::Test {
protected:
    // Members initialise in declaration order, so pid exists before the windows, and edit, page
    // and other become panel's children in that order; the sibling and hit-test expectations rely
    // on it.
    SimDesktop desktop;
    Pid pid = desktop.addProcess("Client.exe");
    Hwnd top = desktop.addWindow(pid, 0, Spec("Frame", {100, 50, 500, 450}, "Main"));
    Hwnd panel = desktop.addWindow(pid, top, Spec("Panel", {10, 20, 210, 220}));
    Hwnd edit = desktop.addWindow(pid, panel, Spec("Edit", {0, 0, 100, 30}, "", true));
    Hwnd page = desktop.addWindow(pid, panel, Spec("Page", {0, 40, 200, 200}));
    Hwnd other = desktop.addWindow(pid, panel, Spec("Other", {0, 40, 200, 200}));
};

TEST_F(SimDesktopTest, TreeNavigation)
{
    EXPECT_EQ(desktop.firstChild(top), panel);
    EXPECT_EQ(desktop.firstChild(edit), 0u);
    EXPECT_EQ(desktop.firstSibling(other), edit);
    EXPECT_EQ(desktop.nextSibling(edit), page);
    EXPECT_EQ(desktop.nextSibling(other), 0u);
    EXPECT_EQ(desktop.parent(page), panel);
    EXPECT_EQ(desktop.parent(top), 0u);
    EXPECT_EQ(desktop.findChild(panel, "Page"), page);
    EXPECT_EQ(desktop.findChild(panel, "Frame"), 0u);
    // A zero parent never turns into a search of the top-level windows.
    EXPECT_EQ(desktop.findChild(0, "Frame"), 0u);
    EXPECT_EQ(desktop.windowProcessId(page), pid);
    EXPECT_EQ(desktop.findTopLevel("Main"), top);
    EXPECT_EQ(desktop.findTopLevel("main"), 0u);
    EXPECT_EQ(desktop.findTopLevel("Mai"), 0u);
}

TEST_F(SimDesktopTest, ZeroAndDestroyedHandlesGiveEmptyResults)
{
    // Destroying panel invalidates its children too, so edit answers like the zero handle, and
    // none of these calls on dead handles adds an action.
    desktop.destroyWindow(panel);
    for (Hwnd h : {Hwnd(0), panel, edit}) {
        EXPECT_FALSE(desktop.isWindow(h));
        EXPECT_EQ(desktop.windowText(h, 99), "");
        EXPECT_EQ(desktop.firstChild(h), 0u);
        EXPECT_EQ(desktop.nextSibling(h), 0u);
        EXPECT_FALSE(desktop.isVisible(h));
        EXPECT_FALSE(desktop.windowRect(h).has_value());
        EXPECT_FALSE(desktop.moveWindow(h, 0, 0, 1, 1, true));
        EXPECT_EQ(desktop.sendGetTextLength(h), 0);
        EXPECT_FALSE(desktop.htmlDocument(h, 10, DocumentParts::UrlAndHtml).has_value());
    }
    EXPECT_TRUE(desktop.actions().empty());
    EXPECT_EQ(desktop.firstChild(top), 0u);
}

TEST_F(SimDesktopTest, TitleReadStopsAtByteLimitWithoutHalfCharacters)
{
    // "ab张三": a, b, D5C5, C8FD
    desktop.setTitle(top, "ab\xD5\xC5\xC8\xFD");
    // Lengths and limits count bytes, two per Chinese character; a cut inside a double-byte
    // character drops it whole: limit 5 would end mid-C8FD so 4 bytes return, and 3 would split
    // D5C5 so only "ab" does.
    EXPECT_EQ(desktop.windowTextLength(top), 6u);
    EXPECT_EQ(desktop.windowText(top, 99), "ab\xD5\xC5\xC8\xFD");
    EXPECT_EQ(desktop.windowText(top, 5), "ab\xD5\xC5");
    EXPECT_EQ(desktop.windowText(top, 3), "ab");
}

TEST_F(SimDesktopTest, VisibilityFollowsAncestors)
{
    EXPECT_TRUE(desktop.isVisible(page));
    desktop.setVisible(panel, false);
    EXPECT_FALSE(desktop.isVisible(page));
    // The window's own flag stays set; isVisible also requires every ancestor to be visible.
    EXPECT_TRUE(desktop.window(page)->visible);
    desktop.setVisible(panel, true);
    desktop.setVisible(top, false);
    EXPECT_FALSE(desktop.isVisible(edit));
}

TEST_F(SimDesktopTest, ChildrenFollowTheirTopLevelWindow)
{
    // Rectangles add up along the chain: 100 + 10 + 0 = 110 across and 50 + 20 + 40 = 110 down,
    // with page's own 200 × 160 size.
    EXPECT_EQ(desktop.windowRect(page), (Rect{110, 110, 310, 270}));
    ASSERT_TRUE(desktop.moveWindow(top, 0, 0, 300, 300, true));
    EXPECT_EQ(desktop.windowRect(top), (Rect{0, 0, 300, 300}));
    EXPECT_EQ(desktop.windowRect(page), (Rect{10, 60, 210, 220}));
    ASSERT_EQ(desktop.actions().size(), 1u);
    const SimAction &move = desktop.actions().front();
    EXPECT_EQ(move.kind, Kind::Move);
    EXPECT_EQ(move.window, top);
    EXPECT_EQ(std::tie(move.x, move.y, move.width, move.height, move.repaint),
              std::make_tuple(0, 0, 300, 300, true));
}

TEST_F(SimDesktopTest, RestoreBringsBackTheRectangleBeforeMaximising)
{
    // One 1024 × 768 screen whose work area stops 40 pixels short; maximising fills the work area,
    // and restoring returns the rectangle held before.
    desktop.setScreen({1024, 768}, {0, 0, 1024, 728});
    desktop.setMaximized(top, true);
    EXPECT_TRUE(desktop.isMaximized(top));
    EXPECT_EQ(desktop.windowRect(top), (Rect{0, 0, 1024, 728}));
    EXPECT_TRUE(desktop.actions().empty()); // the client's own doing is not recorded

    ASSERT_TRUE(desktop.restoreWindow(top));
    EXPECT_FALSE(desktop.isMaximized(top));
    EXPECT_EQ(desktop.windowRect(top), (Rect{100, 50, 500, 450}));
    ASSERT_EQ(desktop.actions().size(), 1u);
    EXPECT_EQ(desktop.actions().front().kind, Kind::Restore);
}

TEST_F(SimDesktopTest, EditAnswersTheTextMessages)
{
    desktop.setEditText(edit, "typed");
    EXPECT_EQ(desktop.sendGetTextLength(edit), 5);
    // Unlike windowText's limit, sendGetText's count includes a terminator: with 4 on the
    // four-byte text below, only 3 bytes fit and the second character is dropped whole.
    EXPECT_EQ(desktop.sendGetText(edit, 6), "typed");
    EXPECT_EQ(desktop.sendGetText(edit, 3), "ty"); // the buffer keeps a byte for the zero

    ASSERT_TRUE(desktop.sendSetText(edit, "\xD5\xC5\xC8\xFD"));
    EXPECT_EQ(desktop.window(edit)->editText, "\xD5\xC5\xC8\xFD");
    EXPECT_EQ(desktop.window(edit)->title, ""); // content is not the title
    EXPECT_EQ(desktop.sendGetText(edit, 4), "\xD5\xC5");

    desktop.sendSetSelection(edit, 4, 5);
    EXPECT_EQ(desktop.window(edit)->selectionStart, 4);
    EXPECT_EQ(desktop.window(edit)->selectionEnd, 4); // past the end means the end
    desktop.sendSetSelection(edit, 0, -1);
    EXPECT_EQ(desktop.window(edit)->selectionEnd, 4);

    std::vector<Kind> kinds;
    for (const SimAction &a : desktop.actions())
        kinds.push_back(a.kind);
    // setEditText is absent from the log; each send call adds one entry, in call order.
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::GetTextLength, Kind::GetText, Kind::GetText, Kind::SetText, Kind::GetText,
                                        Kind::SetSelection, Kind::SetSelection}));
    EXPECT_EQ(desktop.actions().at(5).start, 4);
    EXPECT_EQ(desktop.actions().at(5).end, 5); // recorded as sent
}

TEST_F(SimDesktopTest, SetTextOnAnOrdinaryWindowChangesItsTitle)
{
    desktop.sendSetText(top, "New");
    EXPECT_EQ(desktop.windowText(top, 99), "New");
}

TEST_F(SimDesktopTest, PageAnswersAsToldWithinTheTimeOut)
{
    using Clock = std::chrono::steady_clock;
    desktop.setPage(page, {u"http://x/?uid=1&", u"<BODY>x</BODY>"});

    auto doc = desktop.htmlDocument(page, 50, DocumentParts::UrlAndHtml);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->url, u"http://x/?uid=1&");
    EXPECT_EQ(doc->innerHtml, u"<BODY>x</BODY>");
    doc = desktop.htmlDocument(page, 50, DocumentParts::UrlOnly);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->innerHtml.empty());

    // after(5) answers within the 50 ms timeout; after(500) and never() both make the call wait
    // out the full 30 ms and return nothing.
    desktop.setPageAnswer(page, PageAnswer::after(5));
    EXPECT_TRUE(desktop.htmlDocument(page, 50, DocumentParts::UrlOnly));

    for (PageAnswer late : {PageAnswer::after(500), PageAnswer::never()}) {
        desktop.setPageAnswer(page, late);
        const auto start = Clock::now();
        EXPECT_FALSE(desktop.htmlDocument(page, 30, DocumentParts::UrlOnly));
        EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
    }
    // A window without a page does not answer at all, at once.
    EXPECT_FALSE(desktop.htmlDocument(other, 30, DocumentParts::UrlOnly));
    // A request to a window without a page is still logged, with the timeout as passed.
    EXPECT_EQ(desktop.actions().back().kind, Kind::DocumentRequest);
    EXPECT_EQ(desktop.actions().back().timeoutMs, 30);
}

TEST_F(SimDesktopTest, DestroyingTakesDescendantsAndForegroundAlong)
{
    desktop.setForeground(top);
    EXPECT_EQ(desktop.foregroundWindow(), top);
    const Pid second = desktop.addProcess("Other.exe");
    const Hwnd secondTop = desktop.addWindow(second, 0, Spec("Frame"));
    // Ending the process destroys its windows with their descendants and clears the foreground,
    // which was its window; the other process and its window remain.
    desktop.endProcess(pid);
    EXPECT_FALSE(desktop.hasProcess(pid));
    EXPECT_EQ(desktop.foregroundWindow(), 0u);
    for (Hwnd h : {top, panel, edit, page})
        EXPECT_FALSE(desktop.isWindow(h));
    EXPECT_EQ(desktop.topLevelWindows(), std::vector<Hwnd>{secondTop});
    ASSERT_EQ(desktop.processes().size(), 1u);
    EXPECT_EQ(desktop.processes().front().imageName, "Other.exe");
}

TEST_F(SimDesktopTest, EnumerationOrderIsCreationOrderUntilRaised)
{
    const Hwnd second = desktop.addWindow(pid, 0, Spec("Frame"));
    const Hwnd third = desktop.addWindow(pid, 0, Spec("Frame"));
    EXPECT_EQ(desktop.topLevelWindows(), (std::vector<Hwnd>{top, second, third}));
    desktop.raiseWindow(third);
    EXPECT_EQ(desktop.topLevelWindows(), (std::vector<Hwnd>{third, top, second}));
}

TEST_F(SimDesktopTest, WindowFromPointFindsTheDeepestShownWindow)
{
    // Raising puts cover first in the top-level order, and windowFromPoint searches from the
    // front.
    const Hwnd cover = desktop.addWindow(pid, 0, Spec("Cover", {0, 0, 120, 120}));
    desktop.raiseWindow(cover);
    EXPECT_EQ(desktop.windowFromPoint({110, 75}), cover);  // topmost first
    // The search descends to the deepest child holding the point: 150,75 falls in edit, at 110 to
    // 210 across and 70 to 100 down.
    EXPECT_EQ(desktop.windowFromPoint({150, 75}), edit);
    EXPECT_EQ(desktop.windowFromPoint({150, 150}), page); // first of the overlapping siblings
    // Hidden and disabled windows are skipped, falling back to the next sibling and then to the
    // parent; outside every window the result is 0.
    desktop.setVisible(page, false);
    EXPECT_EQ(desktop.windowFromPoint({150, 150}), other);
    desktop.setEnabled(other, false);
    EXPECT_EQ(desktop.windowFromPoint({150, 150}), panel);
    EXPECT_EQ(desktop.windowFromPoint({400, 400}), top);
    EXPECT_EQ(desktop.windowFromPoint({900, 900}), 0u);
}

TEST_F(SimDesktopTest, InputState)
{
    EXPECT_FALSE(desktop.isKeyDown(vk::Control));
    desktop.setKeyDown(vk::Control, true);
    EXPECT_TRUE(desktop.isKeyDown(vk::Control));
    EXPECT_FALSE(desktop.isKeyDown(vk::Shift));
    desktop.setKeyDown(vk::Control, false);
    EXPECT_FALSE(desktop.isKeyDown(vk::Control));
    desktop.setCursorPos({7, 9});
    EXPECT_EQ(desktop.cursorPos(), (Point{7, 9}));
}

TEST_F(SimDesktopTest, ObserversHearOfChangesUntilRemoved)
{
    int calls = 0;
    // addObserver returns the id that removeObserver takes; setTitle and sendSetText each call the
    // observer once, and reads do not call it.
    const int id = desktop.addObserver([&] { ++calls; });
    desktop.setTitle(top, "Changed");
    desktop.sendSetText(edit, "x");
    EXPECT_EQ(calls, 2);
    desktop.sendGetTextLength(edit); // reading changes nothing
    EXPECT_EQ(calls, 2);
    desktop.removeObserver(id);
    desktop.setTitle(top, "Again");
    EXPECT_EQ(calls, 2);
}

TEST_F(SimDesktopTest, FailedSnapshotListsNoProcess)
{
    desktop.setProcessSnapshotFails(true);
    EXPECT_TRUE(desktop.processes().empty());
}

TEST(DesktopInstall, OneDesktopPerProcessUninstalledWithTheSim)
{
    // Requires that no earlier test left a desktop installed; the fixtures above never call
    // setDesktop.
    ASSERT_EQ(desktop(), nullptr);
    {
        SimDesktop sim;
        EXPECT_EQ(setDesktop(&sim), nullptr);
        EXPECT_EQ(desktop(), &sim);
    }
    // Destroying the installed SimDesktop leaves desktop() null rather than pointing at the
    // destroyed object.
    EXPECT_EQ(desktop(), nullptr);
}

} // namespace
