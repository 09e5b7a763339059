// The Finder aim pitch: how it follows the camera's pitch with the stick at
// rest and moving, its limit, and what it keeps between aims.
#include "character/control/finder_aim_control.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Character::FinderAimControl;

TEST(FinderAimControl, AtRestTheBodyLagsAtMostATenthAndClosesAFifthPerPass)
{
    FinderAimControl aim;
    aim.Follow(0.6f, true, true);
    EXPECT_NEAR(aim.aimPitch, 0.5f + 0.1f / 5.0f, 1e-6f) << "to within 0.1 at once, then a fifth of that";
    for (int pass = 0; pass < 40; ++pass) {
        const float before = aim.aimPitch;
        aim.Follow(0.6f, true, true);
        EXPECT_LE(0.6f - aim.aimPitch, 0.1f + 1e-6f);
        EXPECT_NEAR(aim.aimPitch - before, (0.6f - before) / 5.0f, 1e-6f);
    }
    EXPECT_NEAR(aim.aimPitch, 0.6f, 1e-4f);

    // Downwards the same, mirrored.
    aim.Follow(-0.6f, true, true);
    EXPECT_NEAR(aim.aimPitch, -0.5f - 0.1f / 5.0f, 1e-6f);
}

TEST(FinderAimControl, AMovingStickOrLockedInputFollowsAtOnceWithinAQuarterTurnUnlessFree)
{
    struct Case {
        float camera;
        bool clamp;
        float expected;
    };
    const Case cases[] = {{0.5f, true, 0.5f},
                          {1.2f, true, 0.7853982f},
                          {-1.2f, true, -0.7853982f},
                          {1.2f, false, 1.2f}};  // type 5 follows beyond 45 degrees
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        FinderAimControl aim;
        aim.Follow(c.camera, c.clamp, false);
        EXPECT_NEAR(aim.aimPitch, c.expected, 1e-6f);
    }

    // The pitch stays as it was between aims: the next aim starts from it.
    FinderAimControl aim;
    aim.Follow(0.3f, true, false);
    FinderAimControl kept = aim;
    aim.Follow(0.3f, true, true);
    EXPECT_EQ(aim.aimPitch, kept.aimPitch) << "already there";
}

}  // namespace
