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
        {"a tiny interval on a still clock", 0.4f, 0.4f, 1.0f, 1e-30f, false, 0},
        {"a tiny interval far along", 0.4f, 0.5f, 1.0f, 1e-30f, false, int64_t{1} << 40},
    };
    for (const Case& c : cases) {
        const int64_t n = CountCrossedMultiples(c.previous, c.current, c.length, c.interval, c.backward);
        EXPECT_EQ(n, c.count) << c.name;
    }
}

class GrappleDrainTest : public PlayerDecisionTest {};

TEST_F(GrappleDrainTest, EachCrossingDrainsAStepWithinTheLifesRange)
{
    using CharacterAct::PLAYER_ComBehavior::DrainGrappleLife;
    using CharacterAct::PLAYER_ComBehavior::MotionClock;
    struct Case {
        const char* name;
        int32_t life;
        int32_t step;
        float interval;
        bool invulnerable;
        bool frozen;
        int32_t after;
    };
    const Case cases[] = {
        {"two crossings", 90, 10, 0.5f, false, false, 70},
        {"not below 0", 15, 10, 0.5f, false, false, 0},
        {"a negative step drains nothing", 90, -10, 0.5f, false, false, 90},
        {"a crossing brings a life above the maximum down to it", 150, 0, 0.5f, false, false, 100},
        {"the invincible lose nothing", 90, 10, 0.5f, true, false, 90},
        {"a frozen clock crosses nothing", 90, 10, 0.5f, false, true, 90},
        {"no interval (the start value -1)", 90, 10, -1.0f, false, false, 90},
        {"an interval of 0", 90, 10, 0.0f, false, false, 90},
        {"a step that would overflow", 90, 2147483647, 1e-30f, false, false, 0},
    };
    for (const Case& c : cases) {
        character->maxHitPoints = 100;
        character->hitPoints = c.life;
        character->grappleDrainStep = c.step;
        character->grappleDrainInterval = c.interval;
        MotionClock clock;
        clock.previous = 0.4f;
        clock.current = 1.1f;  // crosses 0.5 and 1.0
        clock.length = 2.0f;
        clock.frozen = c.frozen;
        DrainGrappleLife(*character, clock, c.invulnerable);
        EXPECT_EQ(character->hitPoints, c.after) << c.name;
    }
}

}  // namespace
}  // namespace decisiontest
