// The circles on spirit fragments: their links in the aim-point record,
// the per-frame follow-up, the lock power they yield, and an item that
// goes before its circles.
#include "game/finder/target_circle/fragment_target_circle.h"

#include <gtest/gtest.h>

#include "item/battle/fragment_target.h"
#include "target_circle_rig.h"

namespace {

using Game::Player::NormalFragmentTargetCircle;
using Game::Player::SlowFragmentTargetCircle;
using Math::Vector4;

class FragmentTargetCircleTest : public targetcircletest::TargetCircleRig {};

TEST_F(FragmentTargetCircleTest, FollowsTheFragmentWithinRangeAndSight)
{
    const struct {
        const char* what;
        int32_t level;
        uint8_t alive;
        Vector4 at;
        float range;
        bool wall;
        int32_t expected;
    } cases[] = {
        {"new", 1, 1, {0, 0, 0, 1}, 600.0f, false, 3},
        {"new, beyond range and behind a wall", 1, 1, {0, 0, 0, 1}, 600.0f, true, 3},
        {"tracked", 3, 1, {0, 0, 400, 1}, 600.0f, false, 3},
        {"tracked beyond range", 3, 1, {0, 0, 0, 1}, 600.0f, false, 0},
        {"tracked behind a wall", 3, 1, {0, 0, 0, 1}, 2000.0f, true, 0},
        {"no longer alive", 1, 0, {0, 0, 0, 1}, 2000.0f, false, 0},
        {"off screen", 3, 1, {3000, 0, 0, 1}, 5000.0f, false, 0},
        {"new, off screen", 1, 1, {3000, 0, 0, 1}, 5000.0f, false, 0},
    };
    qmgl::CCollisionObject* wall = AddBox(Vector4{0, 0, 500, 1}, Vector4{50, 50, 5, 0}, 0);
    ASSERT_NE(wall, nullptr);
    for (const auto& c : cases) {
        wall->categoryBits = c.wall ? targetcircletest::kSightBlockingWall : targetcircletest::kSeeThroughBody;
        Item::FragmentTarget fragment;
        fragment.position = c.at;
        fragment.active = c.alive;
        NormalFragmentTargetCircle circle(&fragment, 1.2f, true);
        circle.SetLockLevel(c.level);
        circle.Update(m_world, &m_view, c.range);
        EXPECT_EQ(circle.GetLockLevel(), c.expected) << c.what;
        EXPECT_FALSE(circle.IsSelectable()) << c.what;
    }
}

TEST_F(FragmentTargetCircleTest, LockPowerIsDistanceTimesScreenTimesWeight)
{
    Item::FragmentTarget fragment;
    fragment.active = 1;
    NormalFragmentTargetCircle circle(&fragment, 1.2f, true);
    EXPECT_EQ(circle.ComputeLockPower(nullptr, false), 0.0f);
    circle.Update(m_world, &m_view, 600.0f);
    ASSERT_EQ(circle.GetLockLevel(), 3);
    // 1000 away at the screen centre: far curve 1 - 500/900, screen 1.1, weight 12.
    const float far = 1.0f - 500.0f / 900.0f;
    EXPECT_NEAR(circle.ComputeLockPower(&m_view, false), far * 1.1f * 12.0f, 1e-4f);
    EXPECT_NEAR(circle.GetDistanceFactor(), far, 1e-5f);
    EXPECT_NEAR(circle.GetScreenFactor(), 1.1f, 1e-5f);
    EXPECT_NEAR(circle.GetWeightFactor(), 12.0f, 1e-5f);
    EXPECT_NEAR(circle.ComputeLockPower(&m_view, true), 1.1f * 12.0f, 1e-4f) << "the near curve stays at 1";
    circle.SetInFrame(false);
    EXPECT_NEAR(circle.ComputeLockPower(&m_view, true), 0.1f * 12.0f, 1e-4f) << "out of frame: 0.1 at the centre too";
    EXPECT_NEAR(circle.GetScreenFactor(), 0.1f, 1e-5f);

    // Far away the charge gets nothing.
    fragment.position = Vector4{0.0f, 0.0f, -400.0f, 1.0f};
    circle.SetLockLevel(1);
    circle.Update(m_world, &m_view, 600.0f);
    circle.SetInFrame(true);
    EXPECT_EQ(circle.ComputeLockPower(&m_view, false), 0.0f);
}

TEST_F(FragmentTargetCircleTest, LinksAndDwellOfTheTwoKinds)
{
    Item::FragmentTarget fragment;
    fragment.active = 1;
    {
        NormalFragmentTargetCircle normal(&fragment, 0.7f, false);
        SlowFragmentTargetCircle slow(&fragment, 0.7f);
        EXPECT_EQ(fragment.normalCircle, &normal);
        EXPECT_EQ(fragment.slowCircle, &slow);
        EXPECT_FALSE(normal.IsLarge());
        EXPECT_EQ(normal.GetWeight(), 0.7f);
        slow.Update(m_world, &m_view, 2000.0f);
        EXPECT_EQ(slow.GetLockLevel(), 2) << "no dwell time yet";
        EXPECT_TRUE(slow.IsVisible());
        slow.AddDwellTime(1.6f);
        slow.Update(m_world, &m_view, 2000.0f);
        EXPECT_EQ(slow.GetLockLevel(), 3);
        EXPECT_EQ(slow.GetStage(), 2);
        fragment.position = Vector4{3000.0f, 0.0f, 0.0f, 1.0f};
        slow.Update(m_world, &m_view, 5000.0f);
        EXPECT_FALSE(slow.IsVisible()) << "off screen the slow circle only hides";
        EXPECT_EQ(slow.GetLockLevel(), 3);
        normal.MarkFragmentCaptured();
        EXPECT_EQ(fragment.captured, 1);
    }
    EXPECT_EQ(fragment.normalCircle, nullptr);
    EXPECT_EQ(fragment.slowCircle, nullptr);

    // The item goes first: its circles drop to 0 and forget it.
    auto* record = new Item::FragmentTarget;
    NormalFragmentTargetCircle normal(record, 1.2f, true);
    SlowFragmentTargetCircle slow(record, 1.2f);
    normal.SetLockLevel(3);
    slow.SetLockLevel(3);
    Game::Player::ReleaseFragmentCircles(record);
    delete record;
    EXPECT_EQ(normal.GetLockLevel(), 0);
    EXPECT_EQ(slow.GetLockLevel(), 0);
    EXPECT_EQ(normal.GetSubject(), nullptr);
    EXPECT_EQ(slow.GetSubject(), nullptr);
    normal.SetLockLevel(1);
    normal.Update(m_world, &m_view, 600.0f);
    EXPECT_EQ(normal.GetLockLevel(), 0);
    normal.MarkFragmentCaptured();
}

}  // namespace
