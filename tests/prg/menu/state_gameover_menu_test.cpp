// The game-over menu over both game-over layouts built in memory: the items
// by difficulty, the base-level question, cancel, and the end of the
// machine only once both layouts are idle.
#include "menu/state_gameover_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/story/story_player_values.h"
#include "layout/result/layout_gameover.h"
#include "prg/menu/menu_state_rig.h"
#include "support/layout/mission_end_layout_builder.h"

namespace {

using Menu::StateGameoverMenu;

class StateGameoverMenuTest : public menutest::MenuStateRig {
protected:
    void SetUp() override
    {
        MenuStateRig::SetUp();
        layouts->Build(0, testsupport::GameoverPanes(), testsupport::GameoverAnimations());
        layouts->Build(1, testsupport::GameoverFontPanes(), testsupport::GameoverFontAnimations());
        panel = std::make_unique<Layout::LayoutGameover>(layouts->Instance(0));
        title = std::make_unique<Layout::LayoutGameoverFont>(layouts->Instance(1));
        panel->Setup();
        title->Setup();
        afterMachine = [this] {
            panel->Update();
            title->Update();
        };
    }
    void TearDown() override
    {
        if (state != nullptr)
            state->GetMenu().Clear();
        machine.UnregisterAll();
        state.reset();
        afterMachine = nullptr;
        panel.reset();
        title.reset();
        Game::Story::SetDifficulty(0);
        TearDownRig();
    }
    // A fresh machine at the game-over state, its layouts shown and idle.
    void Open(int32_t difficulty)
    {
        machine.UnregisterAll();
        if (state != nullptr)
            state->GetMenu().Clear();
        Menu::ClearCursorMemoryOf(Menu::kMenuGameoverMenu);
        Game::Story::SetDifficulty(difficulty);
        state = std::make_unique<StateGameoverMenu>();
        state->UseLayouts(title.get(), panel.get());
        machine.RegisterState(state.get());
        title->Show();
        ASSERT_TRUE(machine.Start(Menu::kStateGameoverMenu));
        for (int32_t i = 0; i < 100 && (panel->IsBusy() || title->IsBusy()); ++i)
            Step();
    }
    std::vector<int32_t> Items()
    {
        std::vector<int32_t> items;
        for (int32_t i = 0; i < state->GetMenu().GetInsideCount(0); ++i)
            items.push_back(state->GetMenu().GetInsideItem(0, i));
        return items;
    }

    std::unique_ptr<Layout::LayoutGameover> panel;
    std::unique_ptr<Layout::LayoutGameoverFont> title;
    std::unique_ptr<StateGameoverMenu> state;
};

TEST_F(StateGameoverMenuTest, TheBaseLevelRetryIsOfferedAboveLevelZeroAndTheMenuOpensOnRetry)
{
    Open(0);
    EXPECT_EQ(Items(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(state->GetMenu().GetSelectedValue(0), 1);
    Open(2);
    EXPECT_EQ(Items(), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(state->GetMenu().GetSelectedValue(0), 1);
    EXPECT_EQ(state->GetMenu().GetCursorY(), 1);
}

TEST_F(StateGameoverMenuTest, TheBaseLevelQuestionRestartsAtLevelZeroOnYesAndReturnsOnNo)
{
    Open(2);
    Press(menutest::kButtonUp);
    ASSERT_EQ(state->GetMenu().GetSelectedValue(0), 0);
    Step(menutest::kButtonDecide);
    EXPECT_EQ(Answer(false), 736);
    Step();
    EXPECT_EQ(state->GetMessageStep(), 0);
    Step();
    EXPECT_TRUE(services.TakeLog().empty()) << "no keeps the level";
    Press(menutest::kButtonDecide);
    EXPECT_EQ(Answer(true), 736);
    Step();
    EXPECT_EQ(services.TakeLog(), std::vector<std::string>{"difficulty 0"});
    EXPECT_EQ(state->GetResult(), StateGameoverMenu::kResultRestart);
    EXPECT_TRUE(RunToEnd());
}

TEST_F(StateGameoverMenuTest, CancelDoesNothingAndTheMachineEndsOnlyWithBothLayoutsIdle)
{
    Open(1);
    services.TakeSounds();
    Press(menutest::kButtonCancel);
    EXPECT_TRUE(services.TakeSounds().empty());
    EXPECT_EQ(machine.GetStackDepth(), 1);
    Press(menutest::kButtonDown);
    ASSERT_EQ(state->GetMenu().GetSelectedValue(0), 2);
    Step(menutest::kButtonDecide);
    EXPECT_EQ(state->GetResult(), StateGameoverMenu::kResultMissionSelect);
    bool done = false;
    for (int32_t i = 0; i < 100 && !done; ++i) {
        const bool busy = panel->IsBusy() || title->IsBusy();
        done = Step();
        if (done) {
            EXPECT_FALSE(busy) << "ended while a layout still closed";
        }
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(title->GetState(), Layout::LayoutGameoverFont::kHidden);
}

}  // namespace
