#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ingame_play_rig.h"
#include "character/act/act_command_queue.h"
#include "character/collision/wall_hit_handler.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "system/game_stage_manager.h"
#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "app/scene/outgame_load_scene.h"
#include "game/direction/photo_phase_manager.h"
#include "game/story/start_point.h"
#include "item/inventory/item_state.h"
#include "layout/layout_manager.h"
#include "support/game/start_point_scope.h"
#include "support/log_capture.h"
#include "system/time_control_manager.h"

namespace ingameplaytest {
namespace {

using Game::IngamePlay::kActionFinder;
using Game::IngamePlay::kActionInventory;
using Game::IngamePlay::kActionPause;
using Game::IngamePlay::kActionPhotoMode;

const std::vector<std::string> kManagerNames = {
    "stage areas",       "stage-area loading pause", "story load waiter",
    "cutscene manager",  "movie manager",            "touch mode",
    "ghost manager",     "characters",               "stages",
    "world changes",     "camera request",           "collision",
    "camera",            "world changes after the camera", "search object",
    "monitoring cameras and tool", "items and battle effects", "accentuate light",
    "post-effect evaluations", "environment areas and effects", "player mode",
    "event layout",      "guide map",
};
const std::vector<std::string> kInputCheckNames = {
    "photo-mode check", "inventory check",     "pause check",     "map check",
    "story map check",  "story map-all check", "game-over check", "representations",
};

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

template <class Scene>
bool IsTransitionTo(const Game::TransitionHolder& holder)
{
    using Transition = Game::scene_state_detail::state_next_transition<Scene, System::InPlaceFactoryBase>;
    return dynamic_cast<const Transition*>(holder.transition) != nullptr;
}

// Destroys what a step returned.
void DropTransition(Game::TransitionHolder holder) { Game::DestroyAndFree(holder.transition, holder.allocator); }

class PlayStepTest : public PlayStepRig {};

TEST_F(PlayStepTest, OneCallRunsEveryItemInOrder)
{
    const Game::TransitionHolder result = Play();
    EXPECT_EQ(result.transition, nullptr);
    const std::vector<std::string> expected =
        Concat({{"refusal message", "ghost list", "marked characters", "bank set and stages", "clocks",
                 "mission end", "leave"},
                kManagerNames,
                {"pause request", "movie", "cutscene", "photo phase"},
                kInputCheckNames});
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(scene->GetStep(), &Impl::StepPlay);
}

// A row left out (as the frame benchmark leaves out the characters' to
// measure the frame's fixed cost) is skipped alone, until it is put back.
TEST_F(PlayStepTest, ARowLeftOutIsSkippedAloneUntilPutBack)
{
    Game::IngamePlay::SetLeftOutManagerStep("characters");
    Play();
    Game::IngamePlay::SetLeftOutManagerStep(nullptr);
    std::vector<std::string> managers = kManagerNames;
    managers.erase(std::find(managers.begin(), managers.end(), "characters"));
    std::vector<std::string> ranManagers;
    for (const std::string& name : ran)
        if (std::find(kManagerNames.begin(), kManagerNames.end(), name) != kManagerNames.end())
            ranManagers.push_back(name);
    EXPECT_EQ(ranManagers, managers);

    Play();
    EXPECT_TRUE(Ran("characters")) << "put back";
}

TEST_F(PlayStepTest, WhilePausedTimeStandsAndOnlyThePauseProofItemsRun)
{
    Game::Story::StoryManager& story = Story();
    TimeControlManager::GetInstance()->SetTimeScale(0.5f);
    Play();
    const double afterOne = story.GetPlayTime();
    EXPECT_DOUBLE_EQ(afterOne, kStep * 0.5f * 30.0f) << "d is the time step times the time scale";

    Pause();
    Play({kActionPause});
    EXPECT_DOUBLE_EQ(story.GetPlayTime(), afterOne) << "d is 0 while paused";
    std::vector<std::string> managers;
    for (const Game::IngamePlay::ManagerStep* step = Game::IngamePlay::kManagerSteps; step->name != nullptr; ++step)
        if (!step->notPaused)
            managers.emplace_back(step->name);
    const std::vector<std::string> expected =
        Concat({{"refusal message", "ghost list", "marked characters", "bank set and stages", "clocks",
                 "mission end", "leave"},
                managers,
                {"pause request", "movie", "cutscene", "photo phase"}});
    EXPECT_EQ(ran, expected) << "no not-paused manager and no input check";
    for (const char* name : {"stage-area loading pause", "story load waiter", "cutscene manager", "movie manager",
                             "touch mode", "ghost manager"})
        EXPECT_TRUE(Ran(name)) << name;
    EXPECT_EQ(scene->GetStep(), &Impl::StepPlay) << "the pause press opened nothing";
    TimeControlManager::GetInstance()->Reset();
}

// The player's mode update (argument 0) hands the HUD the play flag, not
// the photo phase's; paused, the row does not run.
TEST_F(PlayStepTest, ThePlayersModeUpdateTellsTheHudItIsNotThePhotoPhase)
{
    MakePlayer(100);
    Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    ASSERT_NE(player, nullptr);
    player->GetFinder().hudVisible = true;
    Pause();
    Play();
    EXPECT_TRUE(player->GetFinder().hudVisible) << "paused: no mode update";
    Game::PauseManager::GetInstance()->ChangePauseCount(0, false);
    Game::PauseManager::GetInstance()->Update();
    Play();
    EXPECT_FALSE(player->GetFinder().hudVisible);
}

// The photo phase runs the player's mode update with the photo-phase flag
// (argument 1) while not paused.
TEST_F(PlayStepTest, ThePhotoPhaseTellsThePlayersHudItIsThePhotoPhaseWhileNotPaused)
{
    MakePlayer(100);
    Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    ASSERT_NE(player, nullptr);
    Game::Direction::PhotoPhaseManager::GetInstance()->StartNormal(1, false);
    Pause();
    DropTransition(scene->StepPhotoPhase(&frame));
    EXPECT_FALSE(player->GetFinder().hudVisible) << "paused: no mode update";
    Game::PauseManager::GetInstance()->ChangePauseCount(0, false);
    Game::PauseManager::GetInstance()->Update();
    DropTransition(scene->StepPhotoPhase(&frame));
    EXPECT_TRUE(player->GetFinder().hudVisible);
    Game::Direction::PhotoPhaseManager::GetInstance()->Clear();
}

TEST_F(PlayStepTest, PhotoCombinationWithTheInventoryActionOpensNoInventory)
{
    MakePlayer(100);
    Play({kActionFinder, kActionPhotoMode, kActionInventory});
    EXPECT_TRUE(Ran("inventory check"));
    EXPECT_NE(scene->GetStep(), &Impl::StepOpenInventory);
    EXPECT_EQ(Game::PauseManager::GetInstance()->ChangePauseCount(0, true), 1u) << "no pause was raised";

    Play();
    Play({kActionInventory});
    EXPECT_EQ(scene->GetStep(), &Impl::StepOpenInventory) << "the inventory alone opens";
}

TEST_F(PlayStepTest, TheRefusalMessageClosesAfterOneAndAHalfSeconds)
{
    EnterFinderCamera();
    frame.SetTimeStep(0.25f);
    window.ShowMessage(Game::IngamePlay::kRefusalMessageScene, false);
    scene->m_refusalShown = true;
    for (int32_t update = 1; update <= 5; ++update) {
        Play();
        EXPECT_TRUE(window.IsMessageOpen()) << "update " << update;
    }
    Play();
    EXPECT_EQ(window.GetMessage().GetState(), Layout::NarrationText::kClosing) << "closed on the 6th update";
    EXPECT_FALSE(scene->m_refusalShown);
    EXPECT_EQ(scene->m_refusalTimer, 0.0f);
}

TEST_F(PlayStepTest, TheRefusalMessageClosesAtOnceOutsideTheFinderViews)
{
    window.ShowMessage(Game::IngamePlay::kRefusalMessagePosition, false);
    scene->m_refusalShown = true;
    Play();
    EXPECT_EQ(window.GetMessage().GetState(), Layout::NarrationText::kClosing);
    EXPECT_FALSE(scene->m_refusalShown);
}

TEST_F(PlayStepTest, AnotherMessageIsLeftOpenAndTheTimerHeld)
{
    constexpr int32_t kOtherMessage = 1234;
    EnterFinderCamera();
    frame.SetTimeStep(1.0f);
    window.ShowMessage(kOtherMessage, false);
    scene->m_refusalShown = true;
    Play();
    Play();
    EXPECT_TRUE(window.IsMessageShowing(kOtherMessage));
    EXPECT_TRUE(scene->m_refusalShown);
    EXPECT_EQ(scene->m_refusalTimer, Game::IngamePlay::kRefusalSeconds);
}

// A mission-end mark on a start point whose end kind is `endKind`, with the
// story at mission `mission` (its clear decides the continuation).
struct MissionEndCase {
    const char* name;
    int32_t endKind;
    int32_t mission;
    bool newIngame;
    int32_t destination;  // of the out-game load; -1 none
};

TEST_F(PlayStepTest, MissionEndLeavesByEndKindAndContinuation)
{
    // Mission 9's first clear and the chained 25 go on to the next start
    // point (continuation 1), 31 ends the story's line (2), 14 goes back to
    // mission select (0).
    const MissionEndCase cases[] = {
        {"end kind 1, next start point", 1, 9, true, -1},
        {"end kind 2, next start point", 2, 25, true, -1},
        {"end kind 1, mission select", 1, 14, false, Game::SceneFlow::kDestinationMissionSelect},
        {"end kind 2, title", 2, 31, false, Game::SceneFlow::kDestinationTitleMenu},
    };
    for (const MissionEndCase& c : cases) {
        Game::Story::StartPoint record = *Game::Story::GetStartPoint(c.mission);
        record.missionKind = c.endKind;
        testsupport::ScopedStartPoint point(c.mission, record);
        Story().SetStartPoint(c.mission, false);
        Game::SceneFlow::SetOutgameDestination(-1);
        Game::Story::EventScript::EventScriptControl::GetInstance()->SetMissionMark(true);
        testsupport::LogCapture log;
        const Game::TransitionHolder result = Play();
        EXPECT_EQ(log.LinesStartingWith("mission: "),
                  std::vector<std::string>{"mission: start point " + std::to_string(c.mission) + " is cleared"})
            << c.name;
        EXPECT_EQ(IsTransitionTo<Game::IngameScene>(result), c.newIngame) << c.name;
        if (c.destination >= 0) {
            EXPECT_TRUE(IsTransitionTo<Game::OutgameLoadScene>(result)) << c.name;
            EXPECT_EQ(Game::SceneFlow::GetOutgameDestination(), c.destination) << c.name;
        }
        EXPECT_FALSE(Ran("stage areas")) << c.name << ": the managers do not run";
        DropTransition(result);
        Game::Story::EventScript::EventScriptControl::GetInstance()->SetMissionMark(false);
        Story().SetStartPoint(-1, false);
    }
}

TEST_F(PlayStepTest, AChainedMissionHandsItsClockAndScoreToTheNext)
{
    constexpr int32_t kMission = 9;
    Game::Story::StartPoint record = *Game::Story::GetStartPoint(kMission);
    record.missionKind = 2;
    testsupport::ScopedStartPoint point(kMission, record);
    Story().SetStartPoint(kMission, false);
    Story().SetScore(4321);
    Game::Story::EventScript::EventScriptControl::GetInstance()->SetMissionMark(true);
    DropTransition(Play());
    EXPECT_EQ(Story().GetPreviousStartPoint(), kMission);
    const Game::Story::ProgressRecord* progress =
        Story().GetProgressRecord(kMission, Game::Story::DifficultyColumn(Story().GetDifficulty()));
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->bestScore, 4321);
    EXPECT_EQ(progress->bestTime, static_cast<float>(Story().GetPlayTime()));
    Game::Story::EventScript::EventScriptControl::GetInstance()->SetMissionMark(false);
}

// A mission's scene ends, after its clear went on at once or after the
// player left it, and the next run starts at a chained mission chosen in
// mission select: the chosen mission starts with a clock and a score of 0,
// not with the best time and score of the mission that ended last; only a
// chained clear hands its own on.
TEST_F(PlayStepTest, AMissionChosenAfterAnotherEndedStartsFromItsOwnRecords)
{
    constexpr int32_t kEnded = 9;
    constexpr int32_t kChosen = 26;
    ASSERT_EQ(Game::Story::GetStartPoint(kChosen)->missionKind, Game::Story::kMissionKindChained);
    struct Case {
        const char* name;
        bool cleared;
    };
    for (const Case& c : {Case{"cleared, went on at once", true}, Case{"left before its end", false}}) {
        Game::Story::StartPoint record = *Game::Story::GetStartPoint(kEnded);
        record.missionKind = 1;
        testsupport::ScopedStartPoint point(kEnded, record);
        Story().SetStartPoint(kEnded, false);
        if (c.cleared) {
            Game::Story::EventScript::EventScriptControl::GetInstance()->SetMissionMark(true);
            const Game::TransitionHolder result = Play();
            EXPECT_TRUE(IsTransitionTo<Game::IngameScene>(result)) << c.name;
            DropTransition(result);
            Game::Story::EventScript::EventScriptControl::GetInstance()->SetMissionMark(false);
        }
        Game::Story::ProgressRecord* best =
            Story().GetProgressRecord(kEnded, Game::Story::DifficultyColumn(Story().GetDifficulty()));
        ASSERT_NE(best, nullptr);
        best->bestTime = 1234.0f;
        best->bestScore = 77;

        // The scene ends; mission select starts the next run at the chosen mission.
        DestroyScene();
        Game::SceneFlow::SetCurrentStartPoint(kChosen);
        scene = MakeScene();
        ASSERT_NE(scene, nullptr);
        scene->m_step = &Impl::StepStartRun;
        DropTransition(scene->Update(&frame));
        ASSERT_EQ(Story().GetStartPointIndex(), kChosen) << c.name;
        EXPECT_EQ(Story().GetPlayTime(), 0.0) << c.name;
        EXPECT_EQ(Story().GetScore(), 0) << c.name;
        Story().SetStartPoint(-1, false);
        *best = Game::Story::ProgressRecord{};
        DestroyScene();
        scene = MakeScene();
        ASSERT_NE(scene, nullptr);
        scene->m_step = &Impl::StepPlay;
    }
}

TEST_F(PlayStepTest, AMissionWithAResultScreenGoesToTheResultAndStillRunsTheManagers)
{
    constexpr int32_t kMission = 14;
    Game::Story::StartPoint record = *Game::Story::GetStartPoint(kMission);
    record.missionKind = 0;
    testsupport::ScopedStartPoint point(kMission, record);
    Story().SetStartPoint(kMission, false);
    Game::Story::EventScript::EventScriptControl::GetInstance()->SetMissionMark(true);
    const Game::TransitionHolder result = Play();
    EXPECT_EQ(result.transition, nullptr);
    EXPECT_EQ(scene->GetStep(), &Impl::StepBeginResult);
    EXPECT_TRUE(Ran("stage areas"));
    EXPECT_TRUE(Ran("representations"));
    Game::Story::EventScript::EventScriptControl::GetInstance()->SetMissionMark(false);
}

TEST_F(PlayStepTest, TheLeaveFlagGoesToMissionSelectWithoutASavePointElseRestarts)
{
    Game::Story::EventScript::EventScriptControl::GetInstance()->SetMissionMark2(true);
    Game::Story::EventScript::SetVariable(Game::Story::EventScript::kStoryStepVariable, -1);
    Game::TransitionHolder result = Play();
    EXPECT_TRUE(IsTransitionTo<Game::OutgameLoadScene>(result));
    EXPECT_EQ(Game::SceneFlow::GetOutgameDestination(), Game::SceneFlow::kDestinationMissionSelect);
    EXPECT_FALSE(Ran("stage areas"));
    DropTransition(result);

    scene->m_submit = &Impl::SubmitPlayFrame;
    Game::Story::EventScript::SetVariable(Game::Story::EventScript::kStoryStepVariable, 3);
    result = Play();
    EXPECT_EQ(result.transition, nullptr);
    EXPECT_EQ(scene->GetStep(), &Impl::StepRestart);
    EXPECT_EQ(scene->GetSubmit(), nullptr);
    EXPECT_FALSE(Ran("stage areas"));
    Game::Story::EventScript::EventScriptControl::GetInstance()->SetMissionMark2(false);
}

TEST_F(PlayStepTest, AMovieThatBecomesActiveWinsOverTheInputChecks)
{
    MakePlayer(100);
    Game::IngamePrerenderManager::GetInstance()->Request(1, false);
    Play({kActionPause});
    EXPECT_EQ(scene->GetStep(), &Impl::StepPrerenderMovie);
    EXPECT_EQ(scene->GetSubmit(), &Impl::SubmitMovieFrame);
    EXPECT_TRUE(scene->m_pauseOnEnter) << "the pause press is carried into the movie step";
    EXPECT_FALSE(Ran("pause check"));
    EXPECT_FALSE(Ran("photo phase"));
}

// The layout manager learns of ordinary field play from the play step: not
// while paused, and not in a step that a movie takes over.
TEST_F(PlayStepTest, OrdinaryPlayTellsTheLayoutManagerItIsFieldPlay)
{
    Layout::LayoutManager* layouts = CreateLayoutManager();
    ASSERT_NE(layouts, nullptr);
    Play();
    EXPECT_TRUE(layouts->GetFieldPlayFlag()) << "a play step";

    layouts->SetFieldPlayFlag(false);  // as the next update step's start leaves it
    Pause();
    Play();
    EXPECT_FALSE(layouts->GetFieldPlayFlag()) << "paused";
    Game::PauseManager::GetInstance()->ChangePauseCount(0, false);
    Game::PauseManager::GetInstance()->Update();

    layouts->SetFieldPlayFlag(false);
    MakePlayer(100);
    Game::IngamePrerenderManager::GetInstance()->Request(1, false);
    Play();
    EXPECT_EQ(scene->GetStep(), &Impl::StepPrerenderMovie);
    EXPECT_FALSE(layouts->GetFieldPlayFlag()) << "a movie took the step";
}

TEST_F(PlayStepTest, NoLifeWithoutAReviveItemIsGameOverWithOneARevive)
{
    constexpr int32_t kReviveSlot = 3;
    Game::Baggage::BaggageManager* bag = Game::Baggage::BaggageManager::GetInstance();
    MakePlayer(0);
    bag->SetItemCount(kReviveSlot, 0);
    Play();
    EXPECT_EQ(scene->GetStep(), &Impl::StepBeginGameOver);
    EXPECT_EQ(Game::PauseManager::GetInstance()->ChangePauseCount(0, true), 1u) << "no pause was raised";
    Game::PauseManager::GetInstance()->ChangePauseCount(0, false);

    scene->m_step = &Impl::StepPlay;
    bag->SetItemCount(kReviveSlot, 1);
    Play();
    EXPECT_EQ(scene->GetStep(), &Impl::StepRevive);
    EXPECT_EQ(bag->GetItemCount(kReviveSlot), 0) << "the revive item was used";
    EXPECT_GT(Character::CharacterManager::Find(1, 0)->hitPoints, 0);
    EXPECT_EQ(Game::PauseManager::GetInstance()->ChangePauseCount(0, true), 2u) << "pause kind 0 was raised once";
    Game::Baggage::BaggageManager::ResetTables();
}

TEST_F(PlayStepTest, CharactersMarkedForReleaseGoBeforeTheManagersRun)
{
    Character::CharacterObject* marked = Character::CharacterManager::CreateCharacter(40, 1, 0);
    Character::CharacterObject* kept = Character::CharacterManager::CreateCharacter(40, 2, 0);
    ASSERT_NE(marked, nullptr);
    ASSERT_NE(kept, nullptr);
    marked->flags |= 0x200;
    Play();
    EXPECT_EQ(Character::CharacterManager::Find(40, 1), nullptr);
    EXPECT_EQ(Character::CharacterManager::Find(40, 2), kept);
}

TEST_F(PlayStepTest, TheStoryGameOverMarkWinsOverALivingPlayer)
{
    MakePlayer(100);
    Story().SetScriptMarkC(true);
    Play();
    EXPECT_EQ(scene->GetStep(), &Impl::StepBeginGameOver);
    Story().SetScriptMarkC(false);
}

// A spectral character pushed (flag 0x40) against a wall of the run's world:
// the play step's character row gives her a wall probe in the stage manager's
// push group, its collision row lets the wall push the probe and moves her
// out by that push, away from the wall, and only while she touches it.
TEST_F(PlayStepTest, AWallPushesAPushedSpectralCharacterBack)
{
    Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(4, 1, 0);
    ASSERT_NE(ghost, nullptr);
    ghost->flags |= Character::kCharacterFlagWallHit | 0x40;
    int modelStandIn = 0;
    ghost->model = &modelStandIn;  // the step runs only with a model; it is not read
    qmgl::CCollisionWorld* world = scene->m_world;
    ASSERT_NE(world, nullptr);
    // Her probes come and go through the act command queue, which her
    // behaviour would hold open.
    Character::ActCommandQueue::AddUser();
    // A wall of category 1 reaching 10 into her probe from the right.
    qmgl::CCollisionObject* wall = qmgl::CCollisionSystem::GetInstance()->CreateSphere(
        Math::Vector4{70.0f, Character::WallHitHandler::kProbeHeight, 0.0f, 1.0f}, 50.0f);
    ASSERT_NE(wall, nullptr);
    wall->categoryBits = 0x2;
    ASSERT_TRUE(world->AddObject(wall));
    Game::GameStage::GameStageManager::GetInstance()->RefreshPushCategories();

    Play();
    ASSERT_NE(ghost->wallHitHandler.handler, nullptr) << "the character row built her probe";
    const float pushedTo = ghost->GetWorldMatrix().r[3].x;
    EXPECT_LT(pushedTo, 0.0f) << "the wall pushed her to the left";
    EXPECT_FLOAT_EQ(ghost->modelMatrix.r[3].x, pushedTo) << "her model goes with her";

    // Far from the wall no push is left over to move her again.
    Math::Matrix44 away = ghost->GetWorldMatrix();
    away.r[3] = Math::Vector4{-500.0f, 0.0f, 0.0f, 1.0f};
    ghost->SetWorldMatrix(away);
    Play();
    ASSERT_NE(ghost->wallHitHandler.handler, nullptr) << "she is still pushed";
    EXPECT_FLOAT_EQ(ghost->GetWorldMatrix().r[3].x, -500.0f);

    world->RemoveObject(wall);
    wall->ReleaseReference();
    ghost->model = nullptr;
    Character::CharacterManager::ReleaseCharacter(ghost);
    Character::ActCommandQueue::ExecuteAll();
    Character::ActCommandQueue::RemoveUser();
}

}  // namespace
}  // namespace ingameplaytest
