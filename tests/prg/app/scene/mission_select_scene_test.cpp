// The mission select scene over the real mission select menu state (no
// layouts) and the common window of the menu rig: the chart's states
// before the menu opens, the release messages one per free window and the
// save that carries them, leaving without a choice and with start point 12,
// and the scene whose implementation, chart or next transition cannot be
// allocated.
#include "app/scene/mission_select_scene.h"

#include <gtest/gtest.h>

#include "app/ingame/ingame_scene.h"
#include "app/scene/scene_flow.h"
#include "app/scene/title_menu_scene.h"
#include "system/singleton_ptr.h"
#include "game/story/secret_release/secret_release_manager.h"
#include "layout/map/map_state.h"
#include "menu/menu_ids.h"
#include "menu/menu_state_manager.h"
#include "menu/mission_select/state_mission_select_top.h"
#include "qmgl/core/memory_allocator.h"
#include "prg/app/scene/scene_holder_rig.h"
#include "prg/menu/menu_state_rig.h"
#include "sound/game_sound_manager.h"
#include "system/memory/arena_failure_countdown.h"
#include "system/save/save_data_manager.h"
#include "system/save/save_image.h"
#include "system/state_chart.h"

namespace {

using Game::MissionSelectScene;

constexpr int32_t kMusicMissionSelect = 816;
// Movies 62 and 65 (tracked bits 0 and 5) each earn one extra: bit 5's
// (message 851, no name) and bit 0's (message 847, name 805), in that order.
constexpr int32_t kMovieBit0 = 62;
constexpr int32_t kMovieBit5 = 65;
constexpr uint32_t kExtrasOfTheTwoMovies = (1u << 8) | (1u << 11);

uint32_t UnlockWord(const uint8_t* gameData)
{
    const uint8_t* word = gameData + System::kUnlockBitsOffset;
    return word[0] | word[1] << 8 | word[2] << 16 | static_cast<uint32_t>(word[3]) << 24;
}

class MissionSelectSceneTest : public menutest::MenuStateRig {
protected:
    void SetUp() override
    {
        MenuStateRig::SetUp();
        saves = System::SaveDataManager::Create();
        Game::SceneFlow::ResetSceneFlow();
        Sound::GameSoundManager::GetBgmControl().Stop(0.0f);
    }
    void TearDown() override
    {
        scene.Clear();
        Sound::GameSoundManager::GetBgmControl().Stop(0.0f);
        System::SingletonPtr<Game::SecretRelease::SecretReleaseManager>::Holder().Handle(
            System::SingletonInvalidateEvent{});
        Map::ResetMapState();
        Game::SceneFlow::ResetSceneFlow();
        saves->Release();
        TearDownRig();
    }
    MissionSelectScene* Scene() const { return scene.Current<MissionSelectScene>(); }
    // One update, with the pad and the common window stepped as a frame would.
    bool Update()
    {
        Frame();
        const bool stayed = scene.Update();
        window->Update();
        return stayed;
    }
    int32_t Music() const { return Sound::GameSoundManager::GetBgmControl().GetCurrentId(); }
    void OpenMenu()
    {
        scene.Start<MissionSelectScene>();
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(Update());
        ASSERT_EQ(Scene()->GetChartState(), 3);
    }

    System::SaveDataManager* saves = nullptr;
    scenetest::SceneHolderRig scene;
};

TEST_F(MissionSelectSceneTest, WithoutReleasesTheMenuOpensInTheThirdUpdateWithoutASave)
{
    scene.Start<MissionSelectScene>();
    ASSERT_NE(Scene(), nullptr);
    EXPECT_EQ(Scene()->GetChartState(), 0);

    const int32_t expected[] = {1, 2, 3};
    for (int32_t update = 0; update < 3; ++update) {
        EXPECT_EQ(Scene()->GetMenuStateManager()->GetCurrentId(), Menu::kStateNone) << update;
        EXPECT_NE(Music(), kMusicMissionSelect) << update;
        ASSERT_TRUE(Update()) << update;
        EXPECT_EQ(Scene()->GetChartState(), expected[update]) << update;
    }
    EXPECT_EQ(Scene()->GetMenuStateManager()->GetCurrentId(), Menu::kStateMissionSelectTop);
    EXPECT_EQ(Music(), kMusicMissionSelect);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(saves->GetRequestState(), System::SaveDataManager::kStateIdle);
}

TEST_F(MissionSelectSceneTest, ReleasesOpenOneWindowPerUpdateWithNoneOpenAndAreSaved)
{
    Game::SecretRelease::SecretReleaseManager* releases = Game::SecretRelease::SecretReleaseManager::GetInstance();
    releases->RecordMovie(kMovieBit0);
    releases->RecordMovie(kMovieBit5);
    scene.Start<MissionSelectScene>();
    ASSERT_TRUE(Update());  // counts the releases
    ASSERT_EQ(Scene()->GetChartState(), 1);

    const int32_t messages[] = {851, 847};
    for (int32_t message : messages) {
        ASSERT_TRUE(Update());
        EXPECT_TRUE(window->IsOpen()) << message;
        EXPECT_EQ(window->GetMessageId(), message);
        // While the window is open nothing more opens and the menu waits.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(Update());
            EXPECT_EQ(window->GetMessageId(), message);
            EXPECT_EQ(Scene()->GetChartState(), 1);
        }
        EXPECT_EQ(Answer(true), message);
    }
    EXPECT_EQ(saves->GetRequestState(), System::SaveDataManager::kStateIdle);
    ASSERT_TRUE(Update());
    EXPECT_EQ(Scene()->GetChartState(), 2);
    EXPECT_FALSE(window->IsOpen());
    ASSERT_TRUE(Update());
    EXPECT_EQ(Scene()->GetChartState(), 3);
    EXPECT_EQ(Scene()->GetMenuStateManager()->GetCurrentId(), Menu::kStateMissionSelectTop);

    EXPECT_EQ(releases->CountNewSecrets(), 0) << "seen now";
    EXPECT_EQ(releases->GetReleased() & kExtrasOfTheTwoMovies, kExtrasOfTheTwoMovies);
    EXPECT_NE(saves->GetRequestState(), System::SaveDataManager::kStateIdle) << "a save was requested";
    EXPECT_EQ(UnlockWord(saves->GetGameData()) & kExtrasOfTheTwoMovies, kExtrasOfTheTwoMovies)
        << "the save carries the released extras";
}

TEST_F(MissionSelectSceneTest, LeavingWithoutAChoiceGoesToTheTitleAndKeepsTheStartPoint)
{
    Game::SceneFlow::SetCurrentStartPoint(7);
    const int64_t baseline = System::get_game_allocator()->GetUsedSize();
    OpenMenu();
    Scene()->GetTopState()->OnCancel();

    EXPECT_TRUE(Update()) << "the update in which the stack empties stays";
    EXPECT_EQ(Scene()->GetMenuStateManager()->GetStackDepth(), 0);
    EXPECT_FALSE(Update());
    EXPECT_TRUE(scene.LeftFor<Game::TitleMenuScene>());
    EXPECT_EQ(Game::SceneFlow::GetCurrentStartPoint(), 7);
    EXPECT_EQ(Music(), kMusicMissionSelect) << "the title keeps the music";
    scene.Clear();
    EXPECT_EQ(System::get_game_allocator()->GetUsedSize(), baseline) << "the scene gave its arena back";
}

TEST_F(MissionSelectSceneTest, ChoosingStartPoint12StartsARunThereWithoutResuming)
{
    Game::SceneFlow::SetResumeFlag(true);
    Game::SceneFlow::SetCurrentStartPoint(7);
    Map::SetRevealAll(true);
    OpenMenu();
    Menu::StateMissionSelectTop* top = Scene()->GetTopState();
    top->OnMissionDecided(12);
    top->OnStartMission(1);

    EXPECT_TRUE(Update());
    EXPECT_EQ(Game::SceneFlow::GetCurrentStartPoint(), 7) << "nothing is handed over before the scene leaves";
    EXPECT_FALSE(Update());
    EXPECT_TRUE(scene.LeftFor<Game::IngameScene>());
    EXPECT_FALSE(Game::SceneFlow::GetResumeFlag());
    EXPECT_EQ(Game::SceneFlow::GetCurrentStartPoint(), 12);
    EXPECT_EQ(Music(), -1) << "the music stopped";
    EXPECT_FALSE(Map::IsRevealAll()) << "the map data was reset";
}

TEST_F(MissionSelectSceneTest, AnImplementationThatCannotBeAllocatedEndsTheFlow)
{
    // Allocations from the game arena: 0 the transition, 1 the scene object,
    // 2 its implementation, 3 the chart's states.
    struct Case {
        int32_t failing;
        bool withImplementation;
    };
    for (const Case& c : {Case{2, false}, Case{3, true}}) {
        const int32_t failing = c.failing;
        ASSERT_TRUE(System::SetArenaFailureCountdown(System::kArenaGame, failing));
        scene.Start<MissionSelectScene>();
        System::SetArenaFailureCountdown(System::kArenaGame, -1);
        ASSERT_NE(Scene(), nullptr) << failing;
        EXPECT_EQ(Scene()->GetMenuStateManager() != nullptr, c.withImplementation) << failing;
        EXPECT_EQ(Scene()->GetChartState(), System::kStateChartNone) << failing << ": never started";

        scene.RunSceneStep();
        EXPECT_EQ(scene.holder.scene, nullptr) << failing << ": the end transition emptied the slot";
        scene.Clear();
    }
}

TEST_F(MissionSelectSceneTest, ATransitionThatCannotBeAddedEndsTheFlow)
{
    // Allocations from the game arena after the chart's states (3): each
    // transition takes its guard or action array, then its node.
    struct Case {
        const char* name;
        int32_t failing;
    };
    const Case cases[] = {
        {"entry action array", 4},
        {"entry node", 5},
        {"node 1 to 2 (stall in 1)", 7},
        {"node 2 to 3 (stall in 2)", 11},
        {"last node", 13},
    };
    const int64_t baseline = System::get_game_allocator()->GetUsedSize();
    for (const Case& c : cases) {
        ASSERT_TRUE(System::SetArenaFailureCountdown(System::kArenaGame, c.failing));
        scene.Start<MissionSelectScene>();
        EXPECT_TRUE(System::HasArenaFailureFired(System::kArenaGame)) << c.name;
        System::SetArenaFailureCountdown(System::kArenaGame, -1);
        ASSERT_NE(Scene(), nullptr) << c.name;
        EXPECT_EQ(Scene()->GetChartState(), System::kStateChartNone) << c.name << ": never started";

        scene.RunSceneStep();
        EXPECT_EQ(scene.holder.scene, nullptr) << c.name << ": the end transition emptied the slot";
        scene.Clear();
        EXPECT_EQ(System::get_game_allocator()->GetUsedSize(), baseline) << c.name << ": nothing kept";
    }
}

TEST_F(MissionSelectSceneTest, ARunTransitionThatCannotBeAllocatedEndsTheFlowWithNothingHandedOver)
{
    Game::SceneFlow::SetCurrentStartPoint(7);
    Map::SetRevealAll(true);
    OpenMenu();
    Menu::StateMissionSelectTop* top = Scene()->GetTopState();
    top->OnMissionDecided(12);
    top->OnStartMission(1);
    ASSERT_TRUE(Update());

    // The in-game transition fails; the end transition after it does not.
    ASSERT_TRUE(System::SetArenaFailureCountdown(System::kArenaGame, 0));
    EXPECT_FALSE(Update());
    System::SetArenaFailureCountdown(System::kArenaGame, -1);
    EXPECT_TRUE(scene.Ended());
    EXPECT_EQ(Game::SceneFlow::GetCurrentStartPoint(), 7);
    EXPECT_EQ(Music(), kMusicMissionSelect) << "the music plays on";
    EXPECT_TRUE(Map::IsRevealAll()) << "the map data was kept";
}

}  // namespace
