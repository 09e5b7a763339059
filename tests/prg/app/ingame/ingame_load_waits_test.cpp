// The loading pauses in every step of the in-game scene, through the
// scene's own update. A story thread's wait for a character's set, begun in
// the update in which play hands over to a pre-rendered movie, the photo
// phase or game over, pauses the game; once the set has loaded the wait
// ends, the pause with it, and the step goes on to its own end. The same
// holds for the stage areas' loading pause, raised by play's manager pass
// in the update that hands over while the governing area's stage is still
// missing. Each of those steps stands still while the game is paused (a
// movie's music end is noted only unpaused, the phase's time is 0, game
// over does nothing), so a pause that only the play step lowers held them
// for good.
#include <gtest/gtest.h>

#include "ingame_play_rig.h"
#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "game/direction/photo_phase_manager.h"
#include "game/story/load_waiter.h"
#include "support/movie/scripted_movie_services.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/stage_area_manager.h"
#include "system/bank/bank_kinds.h"
#include "system/bank/character_bank_manager.h"

namespace ingameplaytest {
namespace {

using Game::Story::LoadWaiter;

// The rig's character type 8 lives in load set 11, which no bank holds.
constexpr int32_t kAwaitedType = 8;
constexpr int32_t kAwaitedSet = 11;
// A movie of no row of its own takes the table's fallback row, which has
// music; its timelines are test load set 5.
constexpr int32_t kMovie = 5;
// The stage the governing area shows: test load set 7, which no bank holds.
constexpr int32_t kAreaStageSet = 7;
constexpr uint32_t kAreaStageId = 0x5007;
// A photo phase's timed pause of one second (kind 2).
constexpr int32_t kPhotoPhaseKind = 2;
// Updates a step may take once the wait has ended: the phase's second at
// 1/60 s an update, and some to spare.
constexpr int32_t kStepPasses = 120;
// Updates the wait may take: the character bank loads the set in a few.
constexpr int32_t kWaitPasses = 16;

// The stage areas' pause goes to the game's pause counter, as in the game.
void ChangeGamePauseCount(int32_t kind, bool raise) { Game::PauseManager::GetInstance()->ChangePauseCount(kind, raise); }

class IngameLoadWaitsTest : public PlayStepRig {
protected:
    void SetUp() override
    {
        PlayStepRig::SetUp();
        Game::BgBankManager::GetInstance()->Initialize(64 * 1024, 4 * 64 * 1024, 4);
        Game::StageBankManager::GetInstance()->Initialize(64 * 1024, 4 * 64 * 1024, 4);
        Game::CharacterBankManager::GetInstance()->Initialize(64 * 1024, 8 * 64 * 1024, 8);
    }
    void TearDown() override
    {
        Game::SetStageAreaPauseHook(nullptr);
        Game::IngamePrerenderManager::GetInstance()->Stop();
        Game::IngamePrerenderManager::GetInstance()->SetServices(nullptr);
        Game::Direction::PhotoPhaseManager::GetInstance()->Clear();
        Story().SetScriptMarkC(false);
        PlayStepRig::TearDown();
    }

    // One update as the game runs it: the frame's pause flags, the scene's
    // update on a frame record of 1/60 s (a submission hook may have set the
    // last one's to 0), then the character bank's and the load sets' step.
    void Pass()
    {
        Frame();
        Game::PauseManager::GetInstance()->Update();
        frame.SetTimeStep(kStep);
        const Game::TransitionHolder result = scene->Update(&frame);
        Game::DestroyAndFree(result.transition, result.allocator);
        Game::BgBankManager::GetInstance()->Update();
        Step(*Game::CharacterBankManager::GetInstance());
    }

    // Play hands over to `step` in one update, and a story thread then asks
    // for the character's set while the character bank has its load queued.
    void HandOverAndWait(Impl::Step step)
    {
        Pass();
        ASSERT_EQ(scene->GetStep(), step) << "play handed over";
        ASSERT_NE(Game::CharacterBankManager::GetInstance()->LoadLoadsetToSlot(kAwaitedSet, -1, 1, 0), 0u);
        testsupport::g_readyIndices.insert(kAwaitedSet);
        ASSERT_TRUE(LoadWaiter::GetInstance()->WaitForCharacter(kAwaitedType));
        Pass();
        ASSERT_EQ(Level(), 1) << "the wait pauses the game";
    }

    // A story event's area governs, whose visible background stage no bank
    // holds yet: play's next manager pass raises the areas' loading pause,
    // and the area's loads are asked for.
    void ShowAStageStillLoading()
    {
        m_tables.stage[kAreaStageSet].stageId = kAreaStageId;
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        Game::SetStageAreaPauseHook(&ChangeGamePauseCount);
        Game::StageAreaManager* areas = Game::StageAreaManager::GetInstance();
        areas->SetMode(Game::StageAreaManager::kEventMode);
        areas->ClearEventLoads();
        areas->AddEventLoad(kAreaStageId, true, true);
        areas->RequestEventAreaLoads();
        testsupport::g_readyIndices.insert(kAreaStageSet);
    }
    // Play hands over to `step` in the update whose manager pass raised the
    // areas' loading pause.
    void HandOverLoadingAStage(Impl::Step step)
    {
        ShowAStageStillLoading();
        Pass();
        ASSERT_EQ(scene->GetStep(), step) << "play handed over";
        ASSERT_TRUE(Game::StageAreaManager::GetInstance()->IsPaused());
        Pass();
        ASSERT_EQ(Level(), 1) << "the area's load pauses the game";
    }

    // The waits end while the scene stays in `step` (or the step it began
    // with), and the step then goes on to `next`.
    void ExpectTheWaitEndsAndTheStepGoesOn(Impl::Step step, Impl::Step next)
    {
        LoadWaiter* waiter = LoadWaiter::GetInstance();
        Game::StageAreaManager* areas = Game::StageAreaManager::GetInstance();
        for (int32_t i = 0; i < kWaitPasses && (waiter->GetWaitBits() != 0 || areas->IsPaused()); ++i)
            Pass();
        EXPECT_EQ(waiter->GetWaitBits(), 0u) << "the story's wait ended";
        EXPECT_FALSE(areas->IsPaused()) << "the area's wait ended";
        EXPECT_EQ(scene->GetStep(), step);
        for (int32_t i = 0; i < kStepPasses && scene->GetStep() != next; ++i)
            Pass();
        EXPECT_EQ(Level(), 0);
        EXPECT_EQ(scene->GetStep(), next) << "the step went on";
    }

    static int32_t Level() { return Game::PauseManager::GetInstance()->GetPauseLevel(); }

    // The movie player opens and plays at once and has stopped: the movie
    // is over as soon as its music is, which the manager notes only while
    // the game runs.
    testsupport::ScriptedMovieServices movieServices{true, false, true};
};

TEST_F(IngameLoadWaitsTest, AWaitBegunAsAMovieStartsEndsAndTheMoviePlaysToItsEnd)
{
    Game::IngamePrerenderManager* movies = Game::IngamePrerenderManager::GetInstance();
    movies->SetServices(&movieServices);
    testsupport::g_readyIndices.insert(kMovie);
    movies->Request(kMovie, false);
    ASSERT_NO_FATAL_FAILURE(HandOverAndWait(&Impl::StepPrerenderMovie));
    EXPECT_EQ(movies->GetState(), Game::IngamePrerenderManager::kPlaying);
    ExpectTheWaitEndsAndTheStepGoesOn(&Impl::StepPrerenderMovie, &Impl::StepPlay);
    EXPECT_FALSE(movies->IsActive());
}

TEST_F(IngameLoadWaitsTest, AWaitBegunAsThePhotoPhaseStartsEndsAndThePhaseRunsOut)
{
    Game::Direction::PhotoPhaseManager* phase = Game::Direction::PhotoPhaseManager::GetInstance();
    phase->StartNormal(kPhotoPhaseKind, false);
    ASSERT_NO_FATAL_FAILURE(HandOverAndWait(&Impl::StepBeginPhotoPhase));
    ExpectTheWaitEndsAndTheStepGoesOn(&Impl::StepPhotoPhase, &Impl::StepPlay);
    EXPECT_FALSE(phase->IsActive());
}

TEST_F(IngameLoadWaitsTest, AWaitBegunAsGameOverStartsEndsAndTheGameOverMenuOpens)
{
    Story().SetScriptMarkC(true);
    ASSERT_NO_FATAL_FAILURE(HandOverAndWait(&Impl::StepBeginGameOver));
    ExpectTheWaitEndsAndTheStepGoesOn(&Impl::StepBeginGameOver, &Impl::StepGameOverMenu);
    EXPECT_EQ(scene->m_inventoryManager.GetCurrentId(), Menu::kStateGameoverMenu);
}

TEST_F(IngameLoadWaitsTest, AnAreaLoadBegunAsThePhotoPhaseStartsEndsAndThePhaseRunsOut)
{
    Game::Direction::PhotoPhaseManager::GetInstance()->StartNormal(kPhotoPhaseKind, false);
    ASSERT_NO_FATAL_FAILURE(HandOverLoadingAStage(&Impl::StepBeginPhotoPhase));
    ExpectTheWaitEndsAndTheStepGoesOn(&Impl::StepPhotoPhase, &Impl::StepPlay);
}

TEST_F(IngameLoadWaitsTest, AnAreaLoadBegunAsGameOverStartsEndsAndTheGameOverMenuOpens)
{
    Story().SetScriptMarkC(true);
    ASSERT_NO_FATAL_FAILURE(HandOverLoadingAStage(&Impl::StepBeginGameOver));
    ExpectTheWaitEndsAndTheStepGoesOn(&Impl::StepBeginGameOver, &Impl::StepGameOverMenu);
}

}  // namespace
}  // namespace ingameplaytest
