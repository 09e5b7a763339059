// The out-game load scene: the logo layouts released, screen set 2 loaded
// under the loading screen together with the common banks, and the
// destination chosen once the loading screen has gone.
#include "app/scene/outgame_load_scene.h"

#include <gtest/gtest.h>

#include "app/scene/scene_flow.h"
#include "prg/app/scene/outgame_scene_rig.h"

namespace {

using Game::OutgameLoadScene;

class OutgameLoadSceneTest : public outgametest::OutgameSceneRig {};

TEST_F(OutgameLoadSceneTest, LoadsTheOutgameLayoutsAndLeavesOnceTheLoadingScreenIsGone)
{
    OutgameLoadScene* load = Build<OutgameLoadScene>();
    services.loadedKinds = {31};  // the start-up logo is still loaded
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"unload 31", "load set 2"}));
    EXPECT_EQ(loading->GetState(), Layout::LayoutCommonLoading::kEntering);
    loading->Update();

    // Both the set and the common banks are waited for.
    EXPECT_EQ(Update(), "stay");
    services.setLoaded = true;
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(load->GetStep(), &OutgameLoadScene::StepWaitOutgameLayouts);
    services.banksLoaded = true;
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(load->GetStep(), &OutgameLoadScene::StepWaitLoaded);
    EXPECT_EQ(loading->GetState(), Layout::LayoutCommonLoading::kLeaving);

    EXPECT_EQ(Update(), "stay") << "the loading screen is still leaving";
    loading->Update();
    EXPECT_TRUE(loading->IsHidden());
    EXPECT_EQ(Update(), "title menu");
}

TEST_F(OutgameLoadSceneTest, DestinationChoosesTheNextScene)
{
    struct Case {
        int32_t destination;
        const char* target;
    };
    const Case cases[] = {{0, "title menu"}, {1, "mission select"}, {2, "stay"}, {-1, "stay"}};
    services.setLoaded = true;
    services.banksLoaded = true;
    Layout::SetCommonLoading(nullptr);  // no loading screen: nothing to wait for
    for (const Case& c : cases) {
        Game::SceneFlow::SetOutgameDestination(c.destination);
        OutgameLoadScene* load = Build<OutgameLoadScene>();
        EXPECT_EQ(Update(), "stay");
        EXPECT_EQ(Update(), "stay");
        EXPECT_EQ(Update(), c.target) << c.destination;
        if (std::string(c.target) == "stay") {
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(Update(), "stay");
            EXPECT_EQ(load->GetStep(), &OutgameLoadScene::StepWaitLoaded) << c.destination;
        }
    }
}

}  // namespace
