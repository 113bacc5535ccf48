#include "host/tracking_logic.h"

#include "web/codepage.h"

#include <gtest/gtest.h>

namespace kavro::host {
namespace {

TEST(TwipsToPixels, NearestPixel)
{
    const std::pair<int, int> cases[] = {{0, 0},         {15, 1},  {2325, 155}, {8070, 538},
                                         {7, 0},         {8, 1},   {3608, 241}, {10485, 699},
                                         {-10000, -667}, {-8, -1}, {22, 1},     {23, 2}};
    for (const auto &[twips, pixels] : cases)
        EXPECT_EQ(twipsToPixels(twips), pixels) << twips;
}

TEST(Docking, WorkbenchAtTheRightEdgeDownToThePanel)
{
    const platform::Rect chat{240, 130, 940, 630};
    EXPECT_EQ(dockedWorkbench(chat, 8070), (TwipsRect{940 * 15, 130 * 15, 8070, 500 * 15 + 2325}));
    EXPECT_EQ(toPixels(dockedWorkbench(chat, 8070)), QRect(940, 130, 538, 655));
}

TEST(Docking, PanelBelowTheChatWindow)
{
    const platform::Rect chat{240, 130, 940, 630};
    EXPECT_EQ(dockedPanel(chat), (TwipsRect{240 * 15 + 8, 630 * 15, 700 * 15 - 15, 2325}));
    EXPECT_EQ(toPixels(dockedPanel(chat)), QRect(241, 630, 699, 155));
    // A chat window on a monitor left of the main one.
    EXPECT_EQ(toPixels(dockedPanel({-800, 0, -200, 400})), QRect(-799, 400, 599, 155));
}

TEST(Docking, RestoredChatWindowLeavesRoomForWorkbenchPanelAndTaskBar)
{
    struct Case {
        platform::Size screen;
        platform::Rect workArea;
        int workbenchTwips;
        QRect expected;
    };
    const Case cases[] = {
        {{1366, 768}, {0, 0, 1366, 728}, 8070, QRect(0, 0, 828, 573)},
        // no task bar at the bottom
        {{1920, 1080}, {0, 0, 1920, 1080}, 8070, QRect(0, 0, 1382, 925)},
        // a workbench width that is no whole number of pixels
        {{1366, 768}, {0, 0, 1366, 728}, 8078, QRect(0, 0, 827, 573)},
        {{1366, 768}, {0, 0, 1366, 728}, 8077, QRect(0, 0, 828, 573)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(restoredChatRect(c.screen, c.workArea, c.workbenchTwips), c.expected) << c.workbenchTwips;
}

TEST(ChatWindowTitle, FolderFormBackToTheClientsForm)
{
    EXPECT_EQ(chatWindowTitle(QStringLiteral("a=b")), web::ToAnsi(QStringLiteral("a:b--客服工作台")));
    EXPECT_EQ(chatWindowTitle(QStringLiteral("文具小铺")),
              web::ToAnsi(QStringLiteral("文具小铺--客服工作台")));
}

TEST(RaiseStep, OnceWhileInFrontDropWhenLeft)
{
    EXPECT_EQ(raiseStep(true, false), RaiseStep::Raise);
    EXPECT_EQ(raiseStep(true, true), RaiseStep::None);
    EXPECT_EQ(raiseStep(false, true), RaiseStep::DropTopMost);
    EXPECT_EQ(raiseStep(false, false), RaiseStep::None);
}

} // namespace
} // namespace kavro::host
