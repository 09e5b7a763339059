// The Finder frame and the centre circle on the virtual screen.
#include <gtest/gtest.h>

#include <numbers>

#include "game/finder/finder_frame_area.h"

namespace {

using Game::Player::FinderCircleArea;
using Game::Player::FinderFrameArea;

TEST(FinderFrameArea, DefaultBoundsAndTheirEdges)
{
    FinderFrameArea frame;
    EXPECT_EQ(frame.GetLeft(), 505);
    EXPECT_EQ(frame.GetTop(), 270);
    EXPECT_EQ(frame.GetRight(), 1415);
    EXPECT_EQ(frame.GetBottom(), 810);
    struct Case {
        int32_t x;
        int32_t y;
        bool inside;
    } cases[] = {{505, 270, true}, {1415, 810, true}, {504, 540, false}, {960, 811, false}, {960, 540, true}};
    for (const Case& c : cases)
        EXPECT_EQ(frame.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    frame.SetScale(0.5f);
    EXPECT_EQ(frame.GetLeft(), 732);
    EXPECT_EQ(frame.GetBottom(), 675);
    frame.ResetScale();
    EXPECT_EQ(frame.GetLeft(), 505);
}

TEST(FinderFrameArea, ARolledFrameTestsThroughItsTransform)
{
    FinderFrameArea frame;
    // 400 px below the centre lies outside the upright frame, but a quarter
    // turn brings it 400 px to the side, well within the 455 px half width.
    EXPECT_FALSE(frame.Contains(960, 940));
    frame.SetRoll(std::numbers::pi_v<float> / 2.0f);
    EXPECT_TRUE(frame.Contains(960, 940));
    // And the far side of the width now falls outside.
    EXPECT_FALSE(frame.Contains(1400, 540));
    EXPECT_TRUE(frame.Contains(960, 540));
}

TEST(FinderFrameArea, CircularFrameMeasuresFromTheCentre)
{
    FinderFrameArea frame;
    frame.SetSize(300, 300);
    frame.SetCircular(true);
    EXPECT_EQ(frame.GetRadius(), 300);
    EXPECT_TRUE(frame.Contains(1260, 540));
    EXPECT_FALSE(frame.Contains(1261, 540));
}

TEST(FinderCircleArea, FalloffInsideAndBeyondTheRadius)
{
    FinderCircleArea circle;
    EXPECT_EQ(circle.GetRadius(), 110);
    EXPECT_TRUE(circle.Contains(1070, 540));
    EXPECT_FALSE(circle.Contains(1071, 540));
    struct Case {
        int32_t x;
        float falloff;
    } cases[] = {{960, 2.0f}, {1070, 2.0f}, {1320, 1.0f}, {1570, 0.0f}, {1800, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(circle.GetFalloff(c.x, 540), c.falloff) << c.x;
    circle.SetScale(0.5f);
    EXPECT_EQ(circle.GetRadius(), 55);
}

}  // namespace
