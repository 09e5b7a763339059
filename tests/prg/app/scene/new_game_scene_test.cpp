// The new-game scene: the brightness screen (state 19) on its four layouts
// unless the brightness was confirmed, the new-game text on layout 9, and
// the in-game scene on the 30th update after the text has gone.
#include "app/scene/new_game_scene.h"

#include <gtest/gtest.h>

#include "app/scene/new_game_scene_impl.h"
#include "character/option/option_manager.h"
#include "prg/app/scene/outgame_scene_rig.h"
#include "support/arena_exhaustion.h"

namespace {

using Game::NewGameScene;
using NewGameImpl = Game::NewGameScene::NewGameSceneImpl;

class NewGameSceneTest : public outgametest::OutgameSceneRig {
protected:
    // Updates until the scene leaves (at most `limit`); the number taken.
    int32_t UpdatesToLeave(int32_t limit, std::string* target)
    {
        for (int32_t i = 1; i <= limit; ++i) {
            *target = Update();
            if (*target != "stay")
                return i;
        }
        return -1;
    }
};

TEST_F(NewGameSceneTest, BrightnessScreenRunsOnItsLayoutsBeforeTheText)
{
    NewGameScene* newGame = Build<NewGameScene>();
    NewGameImpl* impl = newGame->GetImpl();
    ASSERT_NE(impl, nullptr);
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"load 0", "load 120", "load 123", "load 23"}));
    services.loadedKinds = {0, 120, 123};
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(impl->step, &NewGameImpl::StepWaitNewGameLayouts);
    services.loadedKinds.insert(23);
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(impl->menu.GetCurrentState(), &impl->newGame);
    EXPECT_EQ(impl->menu.GetCurrentId(), Menu::kStateNewGame);
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(impl->step, &NewGameImpl::StepNewGameMenu);

    // The state leaves its machine: its layouts go, the text is asked for.
    impl->menu.RequestBack();
    impl->menu.ApplyRequest();
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(services.Take(),
              (std::vector<std::string>{"unload 0", "unload 120", "unload 123", "unload 23", "load 9"}));
    EXPECT_EQ(impl->step, &NewGameImpl::StepShowNewGameText);
    scene.reset();
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"unload 0", "unload 120", "unload 123", "unload 23",
                                                         "unload 9"}));
}

TEST_F(NewGameSceneTest, ConfirmedBrightnessSkipsStateNineteen)
{
    Menu::OptionManager::GetInstance()->SetBrightnessConfirmed(1);
    NewGameScene* newGame = Build<NewGameScene>();
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"load 9"}));
    EXPECT_EQ(newGame->GetImpl()->menu.GetCurrentState(), nullptr) << "no brightness screen";
}

TEST_F(NewGameSceneTest, InGameComesOnTheThirtiethUpdateAfterTheTextIsGone)
{
    Menu::OptionManager::GetInstance()->SetBrightnessConfirmed(1);
    InstallCommonText();
    NewGameScene* newGame = Build<NewGameScene>();
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(Update(), "stay");
    EXPECT_EQ(Update(), "stay") << "layout 9 is not loaded yet";
    services.loadedKinds = {9};
    EXPECT_EQ(Update(), "stay");
    EXPECT_FALSE(text->IsClosed());
    EXPECT_EQ(text->GetMessageId(), 789);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(Update(), "stay") << "the shown text holds the count";
    EXPECT_EQ(newGame->GetImpl()->waitCount, 0);
    text->ForceClose();
    services.Take();
    std::string target;
    EXPECT_EQ(UpdatesToLeave(40, &target), 30);
    EXPECT_EQ(target, "in-game");
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"unload 9"}));
}

TEST_F(NewGameSceneTest, AbsentTextLayoutCountsAsGone)
{
    Menu::OptionManager::GetInstance()->SetBrightnessConfirmed(1);
    Build<NewGameScene>();
    services.loadedKinds = {9};
    std::string target;
    EXPECT_EQ(UpdatesToLeave(40, &target), 33);  // begin, request, show, then 30
    EXPECT_EQ(target, "in-game");
}

TEST_F(NewGameSceneTest, SceneWithoutItsImplementationEnds)
{
    auto exhaustion = std::make_unique<testsupport::ArenaExhaustion>(System::get_game_allocator());
    NewGameScene* newGame = Build<NewGameScene>();
    EXPECT_EQ(newGame->GetImpl(), nullptr);
    exhaustion.reset();
    EXPECT_EQ(Update(), "end");
}

}  // namespace
