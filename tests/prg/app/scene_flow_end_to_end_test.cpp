// The scene flow end to end: the program's start-up, update passes and
// shutdown on the test thread over synthetic content and scripted pads
// (SceneFlowRig), with the scenes each pass leaves current compared with
// the walk expected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/environment/light/local_light_data.h"
#include "game/environment/light/local_light_loading.h"
#include "support/scene_flow_rig.h"

namespace {

class SceneFlowEndToEndTest : public testsupport::SceneFlowRig {};

// Passes the boot runs in the first test: well past its first load step.
constexpr int32_t kBootPasses = 30;

TEST_F(SceneFlowEndToEndTest, TheBootSceneRunsOverTheSyntheticContent)
{
    EXPECT_EQ(SceneName(), "boot");
    for (int32_t i = 0; i < kBootPasses; ++i)
        ASSERT_TRUE(Pass()) << "pass " << i;
    EXPECT_EQ(PassCount(), kBootPasses);
    ASSERT_FALSE(Scenes().empty());
    EXPECT_EQ(Scenes().front(), "boot");
    // The boot's first step read the synthetic local lights through "RES:".
    const Game::Light::LocalLightDataResource* lights = Game::Light::GetLocalLightData();
    ASSERT_NE(lights, nullptr);
    EXPECT_TRUE(lights->IsSetUp());
    EXPECT_FALSE(lights->IsFailed());
}

}  // namespace
