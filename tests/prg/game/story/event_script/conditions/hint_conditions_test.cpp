// Conditions on the hint points.
#include <gtest/gtest.h>

#include "game/hint_subject/hint_point_manager.h"
#include "support/game/story_rig.h"

namespace {

class HintConditionsTest : public testsupport::StoryRig {
protected:
    void TearDown() override
    {
        Game::HintSubject::HintPointManager::GetInstance()->Clear();
        StoryRig::TearDown();
    }
};

// Without a target circle the lock tests are false, whatever the hint.
TEST_F(HintConditionsTest, HintWithoutACircle)
{
    for (int32_t c : {51, 81, 100, 103})
        EXPECT_FALSE(Test(c, {12})) << "condition " << c << " without the hint";
    ASSERT_TRUE(Game::HintSubject::HintPointManager::GetInstance()->AddHint(12, Math::Vector4{0, 0, 0, 1}));
    EXPECT_TRUE(Test(51, {12}));
    EXPECT_FALSE(Test(51, {13}));
    for (int32_t c : {81, 100, 103})
        EXPECT_FALSE(Test(c, {12})) << "condition " << c << " without a circle";
}

}  // namespace
