#include "demo/geometry_sync.h"

#include <gtest/gtest.h>

namespace {

using kavro::demo::GeometrySync;

const QRect A(10, 10, 300, 200);
const QRect B(50, 60, 300, 200);
const QRect C(90, 90, 400, 300);

// In step at A: the window shows the model.
GeometrySync AtA()
{
    GeometrySync sync;
    EXPECT_FALSE(sync.modelChanged(A, A, 0)) << "already there";
    return sync;
}

TEST(GeometrySyncTest, AModelChangeIsRequestedOnceAndItsAnswerNotWrittenBack)
{
    GeometrySync sync = AtA();
    EXPECT_TRUE(sync.modelChanged(B, A, 0));
    EXPECT_FALSE(sync.modelChanged(B, A, 5)) << "asked already, the answer is on its way";
    EXPECT_EQ(sync.windowChanged(B, 10), std::nullopt);
    EXPECT_FALSE(sync.waiting());
}

TEST(GeometrySyncTest, ALateAnswerToAnOlderRequestDoesNotMoveTheModelBack)
{
    // The host restores a maximised window and moves it in one go: two requests, and the
    // first answer arrives when the model is already at the second place.
    GeometrySync sync = AtA();
    ASSERT_TRUE(sync.modelChanged(B, A, 0));
    ASSERT_TRUE(sync.modelChanged(C, B, 1));
    EXPECT_EQ(sync.windowChanged(B, 20), std::nullopt);
    EXPECT_TRUE(sync.waiting());
    EXPECT_EQ(sync.windowChanged(C, 30), std::nullopt);
    EXPECT_FALSE(sync.waiting());
}

TEST(GeometrySyncTest, AnAnswerSettlesTheRequestsBeforeIt)
{
    GeometrySync sync = AtA();
    ASSERT_TRUE(sync.modelChanged(B, A, 0));
    ASSERT_TRUE(sync.modelChanged(C, B, 1));
    // Both answers were handled in one go: only the last geometry is seen.
    EXPECT_EQ(sync.windowChanged(C, 20), std::nullopt);
    EXPECT_FALSE(sync.waiting());
}

TEST(GeometrySyncTest, TheUsersOwnMovesGoToTheModel)
{
    GeometrySync sync = AtA();
    EXPECT_EQ(sync.windowChanged(B, 10), B);
    // Also after our own requests were answered.
    ASSERT_TRUE(sync.modelChanged(C, B, 20));
    ASSERT_EQ(sync.windowChanged(C, 30), std::nullopt);
    EXPECT_EQ(sync.windowChanged(A, 40), A);
}

TEST(GeometrySyncTest, AModelThatOnlyCaughtUpWithAnEarlierMoveDoesNotPullTheWindowBack)
{
    // The user moves on to C before the model's change to B has come back to the view.
    GeometrySync sync = AtA();
    ASSERT_EQ(sync.windowChanged(B, 10), B);
    EXPECT_FALSE(sync.modelChanged(B, C, 20));
    EXPECT_EQ(sync.windowChanged(C, 30), C);
}

TEST(GeometrySyncTest, AGeometryBetweenRequestsWaitsUntilTheRequestsExpire)
{
    GeometrySync sync = AtA();
    ASSERT_TRUE(sync.modelChanged(B, A, 0));
    // Neither our request nor the model: the window system refused it, or the user moved
    // the window meanwhile. Only once the request has expired does the window count.
    EXPECT_EQ(sync.windowChanged(C, 10), std::nullopt);
    EXPECT_EQ(sync.windowChanged(C, GeometrySync::kRequestLifetimeMs + 1), C);
}

TEST(GeometrySyncTest, BackToWhereTheWindowIsWhileAnotherRequestIsOutIsRequestedAgain)
{
    GeometrySync sync = AtA();
    ASSERT_TRUE(sync.modelChanged(B, A, 0));
    // The model returns to A before the window has moved: the window must still end at A.
    EXPECT_TRUE(sync.modelChanged(A, A, 1));
    EXPECT_EQ(sync.windowChanged(B, 10), std::nullopt);
    EXPECT_EQ(sync.windowChanged(A, 20), std::nullopt);
    EXPECT_FALSE(sync.waiting());
}

TEST(GeometrySyncTest, AWindowPlacedBeforeItWasShownStartsInStep)
{
    GeometrySync sync;
    sync.reset(B);
    EXPECT_FALSE(sync.modelChanged(B, B, 0));
    EXPECT_EQ(sync.windowChanged(B, 10), std::nullopt);
    EXPECT_EQ(sync.windowChanged(C, 20), C);
}

} // namespace
