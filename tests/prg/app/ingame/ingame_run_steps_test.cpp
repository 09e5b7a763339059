// The run set-up steps: the bank wait, the mission intro, the fade-in rule
// and the restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ingame/ingame_scene_impl.h"
#include "app/scene/scene_flow.h"
#include "game/story/start_point.h"
#include "game/story/resource_deliverer.h"
#include "game/story/story_manager.h"
#include "game/story/story_value_slots.h"
#include "layout/common/layout_common_fade.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/map/map_state.h"
#include "layout/screen_data/mission_data_manager.h"
#include "menu/mission_select/mission_select_menus.h"
#include "prg/app/ingame/ingame_scene_rig.h"
#include "support/log_capture.h"
#include "system/bank/bank_kinds.h"
#include "system/save/save_data_manager.h"
#include "system/save/save_image.h"
#include "system/input/stick_shake_detector.h"

namespace {

using Impl = Game::IngameScene::IngameSceneImpl;
using Game::Story::StoryManager;

bool Requests(const std::vector<int32_t>& kinds, int32_t kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

class IngameRunStepsTest : public testsupport::IngameSceneRig {
protected:
    void TearDown() override
    {
        if (m_saves != nullptr)
            m_saves->Release();
        m_saves = nullptr;
        IngameSceneRig::TearDown();
    }
    System::SaveDataManager* m_saves = nullptr;
};

TEST_F(IngameRunStepsTest, WaitBanksDoesNothingWhileARunBankReleases)
{
    ASSERT_NE(MakeScene(), nullptr);
    m_saves = System::SaveDataManager::Create();
    ASSERT_NE(m_saves, nullptr);
    m_scene->m_story->SetGameMode(StoryManager::kGameModeContinue);
    Game::BgBankManager* background = Game::BgBankManager::GetInstance();
    background->Initialize();
    ASSERT_NE(background->LoadLoadsetToSlot(30, -1, 1, 0), 0u);
    background->ReleaseAll();
    ASSERT_TRUE(Game::IsAnyRunBankReleasing());

    for (int i = 0; i < 3; ++i) {
        Run();
        EXPECT_EQ(m_scene->m_step, &Impl::StepWaitBanks);
    }
    EXPECT_EQ(m_scene->m_gameMode, StoryManager::kGameModeMissionSelect);
    EXPECT_EQ(Game::SceneFlow::GetCurrentStartPoint(), -1);

    // Once the bank is done the saved game's start point is taken; the save
    // itself is applied after the wait, so write it now.
    ASSERT_TRUE(StepUntil(*background, [] { return !Game::IsAnyRunBankReleasing(); }));
    System::WriteI32(m_saves->GetGameData() + System::kSavedStartPointOffset, 12);
    Run();
    EXPECT_EQ(m_scene->m_step, &Impl::StepBeginMissionIntro);
    EXPECT_EQ(m_scene->m_gameMode, StoryManager::kGameModeContinue);
    EXPECT_EQ(Game::SceneFlow::GetCurrentStartPoint(), 12);
}

TEST_F(IngameRunStepsTest, StartPointsWithoutAnIntroRequestNoIntroLayouts)
{
    ASSERT_NE(MakeScene(), nullptr);
    CreateLayoutManager();
    Layout::LayoutCommonFade& fade = InstallFade();
    struct Case {
        const char* name;
        int32_t startPoint;
        bool intro;
    };
    // Record 26 has its no-intro byte set; record 9 shows its intro.
    const Case cases[] = {{"start point 4", 4, false}, {"no-intro byte", 26, false}, {"mission 9", 9, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout::LayoutManager::Create();
        fade.Reset();
        Game::SceneFlow::SetCurrentStartPoint(c.startPoint);
        Run(&Impl::StepBeginMissionIntro);
        const std::vector<int32_t> kinds = RequestedLayouts();
        EXPECT_EQ(Requests(kinds, 25), c.intro);
        EXPECT_EQ(Requests(kinds, 148), c.intro);
        EXPECT_EQ(fade.GetState(), Layout::LayoutCommonFade::kCovered) << "covered at once";
        EXPECT_EQ(m_scene->m_step, c.intro ? &Impl::StepWaitMissionIntro : &Impl::StepStartRun);
        if (c.intro) {
            const Game::Story::StartPoint* point = Game::Story::GetStartPoint(c.startPoint);
            const Layout::MissionRecord& mission = Layout::MissionDataManager::GetMission(point->missionRecordIndex);
            EXPECT_TRUE(Requests(kinds, mission.picture));
            EXPECT_TRUE(Requests(kinds, mission.titleLettering));
            // The intro waits for its four layouts.
            Run();
            EXPECT_EQ(m_scene->m_step, &Impl::StepWaitMissionIntro);
        }
    }
}

TEST_F(IngameRunStepsTest, FadeInRunsAfterARestartOutsideMissionsAndOnContinue)
{
    ASSERT_NE(MakeScene(), nullptr);
    Layout::LayoutCommonFade& fade = InstallFade();
    struct Case {
        const char* name;
        bool restarting;
        int32_t startPoint;
        int32_t gameMode;
        bool fadesIn;
    };
    const Case cases[] = {
        {"mission, its intro uncovers", false, 9, StoryManager::kGameModeMissionSelect, false},
        {"mission after a restart", true, 9, StoryManager::kGameModeMissionSelect, true},
        {"outside the missions", false, 4, StoryManager::kGameModeNewGame, true},
        {"last mission", false, 35, StoryManager::kGameModeNewGame, false},
        {"continued", false, 9, StoryManager::kGameModeContinue, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fade.StartFadeOutBlack(0, 12);
        ASSERT_EQ(fade.GetState(), Layout::LayoutCommonFade::kCovered);
        m_scene->m_restarting = c.restarting;
        m_scene->m_gameMode = c.gameMode;
        Game::SceneFlow::SetCurrentStartPoint(c.startPoint);
        testsupport::LogCapture log;
        Run(&Impl::StepFadeIn);
        EXPECT_EQ(log.LinesStartingWith("mission: "),
                  std::vector<std::string>{"mission: start point " + std::to_string(c.startPoint) + " begins" +
                                           (c.restarting ? " again" : "")});
        EXPECT_EQ(fade.GetState() == Layout::LayoutCommonFade::kUncovering, c.fadesIn);
        EXPECT_EQ(m_scene->m_step, &Impl::StepPlay);
        EXPECT_EQ(m_scene->m_submit, &Impl::SubmitPlayFrame);
        EXPECT_FALSE(m_scene->m_firstFadeIn);
    }
}

TEST_F(IngameRunStepsTest, RestartKeepsTheSceneAndFadesInAfterTheReload)
{
    Impl* scene = MakeScene();
    ASSERT_NE(scene, nullptr);
    Layout::LayoutCommonFade& fade = InstallFade();
    Game::SceneFlow::SetCurrentStartPoint(9);
    scene->m_submit = &Impl::SubmitPlayFrame;
    scene->m_firstFadeIn = false;
    qmgl::CCollisionWorld* oldWorld = scene->m_world;
    m_calls.clear();
    Run(&Impl::StepRestart);
    EXPECT_EQ(m_scene, scene);
    EXPECT_TRUE(scene->m_restarting);
    EXPECT_EQ(scene->m_step, &Impl::StepRestartLoad);
    EXPECT_EQ(scene->m_submit, nullptr);
    EXPECT_EQ(fade.GetState(), Layout::LayoutCommonFade::kCovered);
    EXPECT_NE(scene->m_world, nullptr);
    EXPECT_TRUE(Saw("photo-mode limits") && Saw("ghost manager")) << "the run ended and began again";
    (void)oldWorld;

    ASSERT_TRUE(RunUntil(&Impl::StepPlay));
    EXPECT_EQ(m_scene, scene);
    EXPECT_EQ(fade.GetState(), Layout::LayoutCommonFade::kUncovering);
}

TEST_F(IngameRunStepsTest, StartRunEntersTheStartPointWithTheSceneAsDeliverer)
{
    struct Case {
        const char* name;
        bool resumeFlag;
        bool resumed;
        bool slotWritten;
    };
    const Case cases[] = {{"fresh", false, false, true}, {"resumed", true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(MakeScene(), nullptr);
        Game::Story::SetValueSlot(2, -7);
        Game::SceneFlow::SetCurrentStartPoint(9);
        Game::SceneFlow::SetResumeFlag(c.resumeFlag);
        Run(&Impl::StepStartRun);
        EXPECT_EQ(Game::Story::GetCurrentDeliverer(), static_cast<Game::SceneUtility::ResourceDeliver*>(m_scene));
        EXPECT_EQ(m_scene->m_story->GetStartPointIndex(), 9);
        EXPECT_EQ(m_scene->m_story->IsResumed(), c.resumed);
        const Layout::MissionRecord& mission =
            Layout::MissionDataManager::GetMission(Game::Story::GetStartPoint(9)->missionRecordIndex);
        EXPECT_EQ(Game::Story::GetValueSlot(2), c.slotWritten ? mission.description : -7);
        EXPECT_EQ(Layout::LayoutManager::GetInstance(), nullptr) << "no layout manager needed";
        DestroyScene();
        EXPECT_EQ(Game::Story::GetCurrentDeliverer(), nullptr) << "the scene took itself away";
    }
}

TEST_F(IngameRunStepsTest, LoadRunWaitsForTheCommonBanks)
{
    ASSERT_NE(MakeScene(), nullptr);
    for (int i = 0; i < 3; ++i) {
        Run(&Impl::StepLoadRun);
        EXPECT_EQ(m_scene->m_step, &Impl::StepLoadRun);
    }
}

}  // namespace

namespace {

// A door of stage 3, floor 0: every stage's floors carry doors.
constexpr int32_t kMapDoor = 300001;

bool IsDoorOpened()
{
    Map::DoorInfo door{};
    return Map::InventoryMapManager::GetInstance()->GetDoor(&door, kMapDoor) && door.opened;
}

// The map is process-wide: each test leaves it as it found it.
class IngameMapCheckpointTest : public IngameRunStepsTest {
protected:
    void TearDown() override
    {
        Map::ClearPins();
        Map::ClearAllDoorsOpened();
        IngameRunStepsTest::TearDown();
    }
};

TEST_F(IngameMapCheckpointTest, TheSceneShutsTheDoorsAndARetryPutsTheMapBackAsTheSetUpLeftIt)
{
    Map::InventoryMapManager::GetInstance()->SetDoorOpened(kMapDoor, true);
    ASSERT_NE(MakeScene(), nullptr);
    EXPECT_FALSE(IsDoorOpened()) << "the scene's construction shuts the last scene's doors";

    // The map as the run's set-up finds it...
    Map::ClearPins();
    Map::AddPin(4, 1);
    Map::InventoryMapManager::GetInstance()->SetDoorOpened(kMapDoor, true);
    Game::SceneFlow::SetCurrentStartPoint(9);
    Run(&Impl::StepStartRun);
    // ...and what the failed attempt changed, which no save took.
    Map::AddPin(5, 1);
    Map::InventoryMapManager::GetInstance()->SetDoorOpened(kMapDoor, false);

    Run(&Impl::StepRestart);
    ASSERT_EQ(Map::GetPinCount(), 1);
    EXPECT_EQ(Map::GetPin(0).key, 4);
    EXPECT_TRUE(IsDoorOpened()) << "opened at the set-up";
}

TEST_F(IngameRunStepsTest, StartRunTellsMissionSelectTheMissionBeingPlayed)
{
    ASSERT_NE(MakeScene(), nullptr);
    Menu::MenuMissionSelectTop::RememberMission(Menu::MenuMissionSelectTop::kNoRemembered);
    Game::SceneFlow::SetCurrentStartPoint(12);
    Run(&Impl::StepStartRun);
    EXPECT_EQ(Menu::MenuMissionSelectTop::GetRememberedMission(), 12);
    Menu::MenuMissionSelectTop::RememberMission(Menu::MenuMissionSelectTop::kNoRemembered);
}

TEST_F(IngameRunStepsTest, ARunBeginsWithNoShakeOfTheSticksCounted)
{
    System::Input::StickShakeDetector& shake = System::Input::GetStickShakeDetector();
    shake.Reset();
    const System::Input::StickVector right{1.0f, 0.0f};
    const System::Input::StickVector left{-1.0f, 0.0f};
    const System::Input::StickVector still{0.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
        shake.UpdateSticks(i % 2 == 0 ? right : left, still);
    ASSERT_NE(shake.count[0], 0u);
    ASSERT_NE(MakeScene(), nullptr);
    EXPECT_EQ(shake.count[0], 0u);
    EXPECT_EQ(shake.timer[0], 0u);
}

}  // namespace
