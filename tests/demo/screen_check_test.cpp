// The tour refuses a screen with too few colours to check its own colours, and says so.
#include "demo/screen_check.h"

#include <gtest/gtest.h>

namespace kavro::demo {
namespace {

TEST(ScreenCheck, TheTourNeedsTwentyFourBitColours)
{
    for (const int depth : {24, 32})
        EXPECT_TRUE(ColourDepthProblem(depth).isEmpty()) << depth;
    for (const int depth : {1, 8, 15, 16}) {
        SCOPED_TRACE(depth);
        const QString problem = ColourDepthProblem(depth);
        EXPECT_TRUE(problem.contains(QStringLiteral("%1-bit").arg(depth))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QStringLiteral("24-bit"))) << problem.toStdString();
    }
}

} // namespace
} // namespace kavro::demo
