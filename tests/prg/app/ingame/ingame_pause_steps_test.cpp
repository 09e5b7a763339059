// The pause menu over play: opening raises the menus' pause and plays the
// menu music, nothing closes before the pause level is 2, and each of the
// pause state's results leads back to play, into the restart or out of
// the scene with its destination.
#include <gtest/gtest.h>

#include "prg/app/ingame/ingame_menu_rig.h"
#include "app/scene/outgame_load_scene.h"
#include "layout/common/layout_common_window.h"
#include "layout/ingame_window/ingame_notice_part.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "menu/state_pause_menu.h"
#include "support/layout/ingame_window_layout_builder.h"

namespace {

using ingametest::Impl;
using ingametest::OwnedTransition;
using Menu::StatePauseMenu;

// The music of the open menus.
constexpr int32_t kMenuMusic = 815;

class IngamePauseStepsTest : public ingametest::IngameMenuRig {
protected:
    // The play step hands over without a raise of its own: the opening
    // step raises the menus' pause.
    void Open()
    {
        OwnedTransition opened = RunStep(&Impl::StepOpenPauseMenu);
        ASSERT_TRUE(opened.IsNone());
        ASSERT_TRUE(StepIs(&Impl::StepPauseMenu));
    }
    // The pause state ends its machine with `choice`.
    void Choose(int32_t choice)
    {
        scene->m_pauseMenu.OnResumeGame();
        scene->m_pauseMenu.OverrideResult(choice);
    }
};

TEST_F(IngamePauseStepsTest, OpeningPushesThePauseStateWithTheMenuSound)
{
    Open();
    EXPECT_EQ(MenuPauseCount(), 1u) << "the opening's raise alone";
    EXPECT_EQ(scene->m_pauseManager.GetCurrentId(), Menu::kStatePauseMenu);
    for (int32_t id : {Menu::kStateOptionTop, Menu::kStateOptionBasic, Menu::kStateOptionCamera,
                       Menu::kStateOptionDisplaySound, Menu::kStateOptionManual, Menu::kStateOptionGraphic,
                       Menu::kStateOptionKeyConfig})
        EXPECT_TRUE(scene->m_pauseManager.IsRegistered(id)) << id;
    EXPECT_EQ(scene->m_pauseMenu.GetMenu().GetMode(), Menu::MenuPauseMenu::kModeNormal);
    EXPECT_EQ(Music().GetCurrentId(), kMenuMusic);
    EXPECT_TRUE(Sound::GameSoundManager::GetSeManager().IsSuspended());
}

TEST_F(IngamePauseStepsTest, AFinishedMenuWaitsForTheMenuPauseLevel)
{
    // The opening step raised the pause: the level reaches 2 at the next
    // frame, not before.
    OwnedTransition opened = RunStep(&Impl::StepOpenPauseMenu);
    Choose(StatePauseMenu::kResultResume);
    Frame();
    OwnedTransition waited((scene.get()->*scene->m_step)(nullptr));
    EXPECT_TRUE(StepIs(&Impl::StepPauseMenu)) << "level 0: the menu is not run";
    OwnedTransition closed = Run();
    EXPECT_TRUE(StepIs(&Impl::StepPlay));
}

TEST_F(IngamePauseStepsTest, EachChoiceLeadsWhereItShould)
{
    enum Outcome { kPlay, kRestart, kOutgame };
    struct Case {
        const char* name;
        int32_t choice;
        int32_t storyStep;
        Outcome outcome;
        int32_t destination;  // when out of the scene
    };
    const Case cases[] = {
        {"resume", StatePauseMenu::kResultResume, 3, kPlay, 0},
        {"skip", StatePauseMenu::kResultSkip, 3, kPlay, 0},
        {"retry with a story step", StatePauseMenu::kResultRetry, 3, kRestart, 0},
        {"retry without a story step", StatePauseMenu::kResultRetry, -1, kOutgame, 1},
        {"mission select", StatePauseMenu::kResultMissionSelect, 3, kOutgame, 1},
        {"title", StatePauseMenu::kResultTitle, 3, kOutgame, 0},
        {"unknown", 9, 3, kPlay, 0},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<Impl>();
        Game::SceneFlow::SetOutgameDestination(7);
        Game::Story::EventScript::SetVariable(0, c.storyStep);
        Open();
        Choose(c.choice);
        OwnedTransition result = Run();

        EXPECT_EQ(MenuPauseCount(), 0u) << c.name << ": the opening's raise is lowered";
        EXPECT_FALSE(scene->m_pauseManager.IsRegistered(Menu::kStatePauseMenu)) << c.name;
        EXPECT_EQ(Music().GetCurrentId(), -1) << c.name << ": the menu music stopped";
        switch (c.outcome) {
        case kPlay:
            EXPECT_TRUE(result.IsNone()) << c.name;
            EXPECT_TRUE(StepIs(&Impl::StepPlay)) << c.name;
            EXPECT_TRUE(SubmitIs(&Impl::SubmitPlayFrame)) << c.name;
            if (c.choice != 9) {
                EXPECT_FALSE(Sound::GameSoundManager::GetSeManager().IsSuspended()) << c.name;
            }
            break;
        case kRestart:
            EXPECT_TRUE(result.IsNone()) << c.name;
            EXPECT_TRUE(StepIs(&Impl::StepRestart)) << c.name;
            EXPECT_TRUE(SubmitIs(nullptr)) << c.name;
            break;
        case kOutgame:
            EXPECT_TRUE(result.Is<Game::OutgameLoadScene>()) << c.name;
            EXPECT_EQ(Game::SceneFlow::GetOutgameDestination(), c.destination) << c.name;
            break;
        }
        if (c.outcome != kOutgame) {
            EXPECT_EQ(Game::SceneFlow::GetOutgameDestination(), 7) << c.name << ": no destination set";
        }
    }
}

TEST_F(IngamePauseStepsTest, OnlyResumeOpensTheSuspendedMessageAgain)
{
    constexpr int32_t kMessage = 800;
    constexpr int32_t kWindowFrames = 30;
    for (int32_t choice : {StatePauseMenu::kResultResume, StatePauseMenu::kResultSkip}) {
        scene = std::make_unique<Impl>();
        window->Open(kMessage, Layout::LayoutCommonWindow::kYesNo, -1, 0, -1, -1, -1, {});
        for (int32_t i = 0; i < kWindowFrames; ++i)
            window->Update();
        ASSERT_TRUE(window->IsOpen());
        Open();
        for (int32_t i = 0; i < kWindowFrames; ++i)
            window->Update();
        ASSERT_FALSE(window->IsOpen()) << choice << ": the message is suspended";
        Choose(choice);
        OwnedTransition result = Run();
        EXPECT_EQ(window->IsOpen(), choice == StatePauseMenu::kResultResume) << choice;
        if (window->IsOpen()) {
            EXPECT_EQ(window->GetMessageId(), kMessage);
            window->Close(true);
            for (int32_t i = 0; i < kWindowFrames; ++i)
                window->Update();
        }
        Game::PauseManager::GetInstance()->ChangePauseCount(0, false);
    }
}

// The update notice fades out when the pause opens and, on every way back
// to play, fades in again with the rest of its display time to run; left
// suspended it would hold back every later notice.
TEST_F(IngamePauseStepsTest, TheUpdateNoticeFadesOutForThePauseAndInAgainAfterIt)
{
    using Layout::IngameNoticePart;
    constexpr int32_t kNoticeTitle = 20000;
    constexpr int32_t kNoticeText = 20001;
    layouts->Build(1, testsupport::IngameWindowPanes(), testsupport::IngameWindowAnimations());
    for (int32_t choice : {StatePauseMenu::kResultResume, StatePauseMenu::kResultSkip, 9}) {
        scene = std::make_unique<Impl>();
        Layout::LayoutIngameWindow ingameWindow(layouts->Instance(1));
        ingameWindow.Setup();
        Layout::SetIngameTextWindow(&ingameWindow);
        const auto steps = [&](int32_t count) {
            for (int32_t i = 0; i < count; ++i) {
                ingameWindow.Update();
                layouts->Instance(1)->AdvanceFrame();
            }
        };
        ingameWindow.ShowNotice(kNoticeTitle, kNoticeText, false);
        steps(10);
        ASSERT_EQ(ingameWindow.GetNotice().GetState(), IngameNoticePart::kShown) << choice;

        Open();
        steps(IngameNoticePart::kShownSteps);
        EXPECT_EQ(ingameWindow.GetNotice().GetState(), IngameNoticePart::kSuspended)
            << choice << ": faded out under the menu, its time held";
        EXPECT_EQ(layouts->Alpha("UPDATE", 1), 0) << choice;
        Choose(choice);
        OwnedTransition result = Run();
        ASSERT_TRUE(StepIs(&Impl::StepPlay)) << choice;
        EXPECT_EQ(ingameWindow.GetNotice().GetState(), IngameNoticePart::kFadingIn) << choice;
        steps(IngameNoticePart::kFadeSteps);
        EXPECT_EQ(ingameWindow.GetNotice().GetState(), IngameNoticePart::kShown) << choice;
        EXPECT_EQ(layouts->Alpha("UPDATE", 1), 255) << choice;

        Layout::SetIngameTextWindow(nullptr);
    }
}

}  // namespace
