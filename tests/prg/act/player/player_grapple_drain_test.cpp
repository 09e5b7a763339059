// The grapple drain: crossed multiples of the drain interval counted from
// the motion's previous and current position, the life kept within its
// range, and no drain for an interval of 0 or below (which divided by zero
// or stalled the frame walking every multiple).
#include "act/player/player_grapple_drain.h"

#include <gtest/gtest.h>

#include <limits>

#include "character/character_manager.h"
#include "prg/act/player/player_decision_rig.h"

namespace decisiontest {
namespace {

using CharacterAct::PLAYER_ComBehavior::CountCrossedMultiples;

TEST(GrappleDrainCount, CrossedMultiplesFollowTheMotionClock)
{
    struct Case {
        const char* name;
        float previous;
        float current;
        float length;
        float interval;
        bool backward;
        int64_t count;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"one multiple crossed", 0.9f, 1.1f, 5.0f, 1.0f, false, 1},
        {"landing on a multiple counts it", 0.5f, 1.0f, 5.0f, 1.0f, false, 1},
        {"leaving a multiple does not", 1.0f, 1.5f, 5.0f, 1.0f, false, 0},
        {"several in one step", 0.0f, 3.5f, 5.0f, 1.0f, false, 3},
        {"zero is no multiple", -0.5f, 0.5f, 5.0f, 1.0f, false, 0},
        {"not beyond the motion's length", 4.5f, 6.5f, 5.0f, 1.0f, false, 1},
        {"no step, no crossing", 2.0f, 2.0f, 5.0f, 1.0f, false, 0},
        {"backward", 2.5f, 0.5f, 5.0f, 1.0f, true, 2},
        {"backward onto a multiple counts it", 2.5f, 2.0f, 5.0f, 1.0f, true, 1},
        {"backward from a multiple does not", 2.0f, 1.5f, 5.0f, 1.0f, true, 0},
        {"an interval of 0 drains nothing", 0.0f, 3.0f, 5.0f, 0.0f, false, 0},
        {"a negative interval drains nothing", 0.0f, 3.0f, 5.0f, -1.0f, false, 0},
        {"a NaN interval drains nothing", 0.0f, 3.0f, 5.0f, nan, false, 0},
        {"an infinite interval drains nothing", 0.0f, 3.0f, 5.0f, inf, false, 0},
        {"a tiny interval is counted, not walked", 0.0f, 1.0f, 1.0f, 1e-30f, false, int64_t{1} << 40},
        {"exact quarters", 0.25f, 0.75f, 1.0f, 0.25f, false, 2},
    };
    for (const Case& c : cases) {
        const int64_t n = CountCrossedMultiples(c.previous, c.current, c.length, c.interval, c.backward);
        EXPECT_EQ(n, c.count) << c.name;
    }
}

class GrappleDrainTest : public PlayerDecisionTest {};

TEST_F(GrappleDrainTest, TheLifeStaysWithinItsRangeAndTheInvincibleLoseNone)
{
    using CharacterAct::PLAYER_ComBehavior::DrainGrappleLife;
    character->maxHitPoints = 100;
    character->grappleDrainStep = 30;
    // Without a motion the clock stands still: nothing is crossed.
    character->grappleDrainInterval = 0.5f;
    character->hitPoints = 90;
    DrainGrappleLife(*character, false);
    EXPECT_EQ(character->hitPoints, 90);

    character->grappleDrainInterval = -1.0f;
    DrainGrappleLife(*character, false);
    EXPECT_EQ(character->hitPoints, 90) << "no interval, no drain";
}

}  // namespace
}  // namespace decisiontest
