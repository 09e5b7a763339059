#include "character/character_queries.h"

#include <gtest/gtest.h>

#include "character/motion/animation/animation_object.h"

namespace {

TEST(CharacterQueries, SetAnimationSpeedByRangeClampsAtBothEnds)
{
    struct Case {
        float value, expected;
    } cases[] = {{-5.0f, 1.0f}, {0.0f, 1.0f}, {5.0f, 2.0f}, {10.0f, 3.0f}, {50.0f, 3.0f}};
    for (const Case& c : cases) {
        Animation::AnimationObject animation;
        Character::SetAnimationSpeedByRange(&animation, c.value, 0.0f, 10.0f, 1.0f, 3.0f);
        EXPECT_FLOAT_EQ(animation.GetSpeed(), c.expected) << c.value;
    }
    Character::SetAnimationSpeedByRange(nullptr, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
}

}  // namespace
