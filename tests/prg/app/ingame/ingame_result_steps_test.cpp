// The mission result steps without a result layout: they go straight on,
// play the result music, unload what they asked for, and leave by the
// story's continuation: mission select (with the cursor on the mission),
// the next in-game scene or the logo loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/log_capture.h"
#include "prg/app/ingame/ingame_menu_rig.h"
#include "app/ingame/ingame_scene.h"
#include "app/scene/loop_logo_scene.h"
#include "app/scene/outgame_load_scene.h"
#include "layout/result/layout_result.h"
#include "menu/mission_select/mission_select_menus.h"

namespace {

using ingametest::Impl;
using ingametest::OwnedTransition;

constexpr int32_t kResultMusic = 812;
// A mission with a progress record.
constexpr int32_t kResultMission = 12;
// The mission whose clear ends the story's line.
constexpr int32_t kLineEndMission = 35;

class IngameResultStepsTest : public ingametest::IngameMenuRig {
protected:
    void SetUp() override
    {
        IngameMenuRig::SetUp();
        Story()->SetStartPoint(kResultMission, false);
        m_savedMission = Menu::MenuMissionSelectTop::GetRememberedMission();
    }
    void TearDown() override
    {
        Story()->SetMissionResult(0);
        Story()->SetStartPoint(-1, false);
        Menu::MenuMissionSelectTop::RememberMission(m_savedMission);
        IngameMenuRig::TearDown();
    }
    // From the play step's hand-over to the last step's result.
    OwnedTransition RunToEnd()
    {
        OwnedTransition begun = RunStep(&Impl::StepBeginResult);
        EXPECT_TRUE(StepIs(&Impl::StepWaitResultLayout));
        EXPECT_TRUE(SubmitIs(nullptr));
        EXPECT_TRUE(layoutManager->GetLoadListSize() >= 1);
        EXPECT_EQ(layoutManager->GetLoadListKind(0), Layout::LayoutResult::kKind);
        // The layout files are not there: let the wait treat them as loaded.
        Layout::LayoutManager::Destroy();
        layoutManager = nullptr;
        OwnedTransition opened = Run();
        EXPECT_TRUE(StepIs(&Impl::StepShowResult));
        EXPECT_EQ(Music().GetCurrentId(), kResultMusic);
        OwnedTransition shown = Run();
        EXPECT_TRUE(StepIs(&Impl::StepCheckResult));
        OwnedTransition last = Run();
        EXPECT_EQ(Music().GetCurrentId(), -1) << "the result music stops";
        layoutManager = Layout::LayoutManager::Create();
        return OwnedTransition(last.Release());
    }

private:
    int32_t m_savedMission = 0;
};

// The clear is recorded by the result step itself: a mission result left
// over from an earlier clear must not decide where this one goes.
TEST_F(IngameResultStepsTest, TheStorysClearDecidesWhereTheSceneGoes)
{
    using Game::Story::StoryManager;
    {
        // Cleared before: the clear goes back to mission select.
        Story()->SetMissionResult(StoryManager::kMissionResultEnd);
        Story()->GetProgressRecord(kResultMission, 0)->cleared = 1;
        Game::SceneFlow::SetOutgameDestination(0);
        Menu::MenuMissionSelectTop::RememberMission(Menu::MenuMissionSelectTop::kNoRemembered);
        OwnedTransition result = RunToEnd();
        EXPECT_TRUE(result.Is<Game::OutgameLoadScene>());
        EXPECT_EQ(Game::SceneFlow::GetOutgameDestination(), 1);
        EXPECT_NE(Menu::MenuMissionSelectTop::GetRememberedMission(), Menu::MenuMissionSelectTop::kNoRemembered)
            << "mission select opens on the mission";
        EXPECT_EQ(Story()->GetMissionResult(), StoryManager::kMissionResultNone);
    }
    {
        // A first clear of this mission goes on to the next start point.
        scene = std::make_unique<Impl>();
        Story()->SetMissionResult(StoryManager::kMissionResultNone);
        for (int32_t d = 0; d < Game::Story::kProgressDifficulties; ++d)
            Story()->GetProgressRecord(kResultMission, d)->cleared = 0;
        Story()->SetStartPoint(kResultMission, false);
        testsupport::LogCapture log;
        OwnedTransition result = RunToEnd();
        // The screen's files are not there: the mission ends with no rank.
        EXPECT_EQ(log.LinesStartingWith("mission: "),
                  std::vector<std::string>{"mission: start point " + std::to_string(kResultMission) +
                                           " ends with rank 0, score 0"});
        EXPECT_TRUE(result.Is<Game::IngameScene>()) << "the next start point";
        EXPECT_EQ(Story()->GetProgressRecord(kResultMission, 0)->cleared, 1) << "the clear is recorded";
    }
    {
        // The line's last mission ends the story's line.
        scene = std::make_unique<Impl>();
        Story()->SetMissionResult(StoryManager::kMissionResultNone);
        Story()->SetStartPoint(kLineEndMission, false);
        Game::SceneFlow::SetOutgameDestination(7);
        OwnedTransition result = RunToEnd();
        EXPECT_TRUE(result.Is<Game::LoopLogoScene>()) << "the end of the story's line";
        EXPECT_EQ(Game::SceneFlow::GetOutgameDestination(), 7);
    }
}

}  // namespace
