// Conditions on the layouts: false while the layout they ask about is not
// there.
#include <gtest/gtest.h>

#include "support/game/story_rig.h"

namespace {

class LayoutConditionsTest : public testsupport::StoryRig {};

TEST_F(LayoutConditionsTest, FalseWithoutTheirLayouts)
{
    for (int32_t c : {55, 68, 69, 70, 71, 72, 73})
        EXPECT_FALSE(Test(c)) << "condition " << c;
    for (int32_t c : {65, 66, 67})
        EXPECT_FALSE(Test(c, {0})) << "condition " << c;
    for (int32_t result : {0, 1, 2, 3, -1})
        EXPECT_FALSE(Test(74, {result})) << "result " << result;
}

}  // namespace
