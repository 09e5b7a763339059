// The way back out of a run on the scene-flow rig: a save made at the
// template mission's save point, continued from the title into the run
// where it was made, the pause menu's way back to the title (the run's voice
// information going with it), and the title's own quit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "system/platform/window_state.h"
#include "host/os/file/user_folder.h"
#include "character/character_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/player/player_object.h"
#include "game/story/story_links.h"
#include "game/story/story_manager.h"
#include "game/story/event_script/script_variables.h"
#include "layout/map/map_state.h"
#include "layout/menu_input.h"
#include "support/app/scene_flow_walk.h"
#include "support/content/template_content.h"
#include "support/content/world/template_stage_layout.h"
#include "support/log_capture.h"
#include "qmgl/collision/collision_object.h"
#include "system/game_stage_manager.h"
#include "system/save/save_data_manager.h"
#include "sound/sound_system.h"
#include "sound/voice/voice_system.h"

namespace {

namespace ts = testsupport::template_stage;
namespace es = Game::Story::EventScript;

// The pause menu's item three below resume (past options and retry): back
// to the title.
constexpr int32_t kDownsPastRetryToTitle = 3;
// The pause menu's mission select, two below the title (past the manual);
// the decides from mission select's list to a mission's start.
constexpr int32_t kPauseMissionSelectDowns = 2;
constexpr int32_t kMissionSelectDecidesToStart = 4;
constexpr int32_t kContinuedMission = 9;
// The title's exit, right of "load" past the options and the art book.
constexpr int32_t kRightsToExit = 3;
// The quit flag the title's exit raises.
constexpr int32_t kTitleExitQuitFlag = 1;
// How near the saved place the resumed player stands (the floor's top may
// settle her a little).
constexpr float kResumedPlaceTolerance = 1.0f;
// The save point's cylinder (its radius), inside which she stood as it
// saved.
constexpr float kSavePointReach = 60.0f;
constexpr char kSavePointSavedLine[] = "save: the game is saved to GAMEDATA (65536 bytes)";
constexpr char kMissionBeginLine[] = "mission: start point 9 begins";
// The template's zone, which the saved game's save point lies in.
constexpr int32_t kTemplateZone = 16;

class SceneFlowReturnTest : public testsupport::SceneFlowWalk {
protected:
    static bool AtSavedStep() { return es::GetVariable(es::kStoryStepVariable) == ts::kSavedStoryStep; }
    static int32_t Count(const std::vector<std::string>& lines, const std::string& line)
    {
        int32_t count = 0;
        for (const std::string& l : lines)
            count += l == line ? 1 : 0;
        return count;
    }
    // Passes until the log holds `count` lines `line`, at most kSceneLimit;
    // true when they came.
    bool PassUntilLogged(const testsupport::LogCapture& log, const std::string& line, int32_t count)
    {
        for (int32_t i = 0; i < kSceneLimit && Count(log.Lines(), line) < count; ++i)
            Pass();
        return Count(log.Lines(), line) >= count;
    }
    // From the title menu, the continue: "load" (where the cursor starts
    // whenever a save exists), its question opening on yes.
    void ContinueFromTheTitle()
    {
        ChooseTitleItem(Menu::kActionMenuRight, 0);
        Press(Menu::kActionMenuDecide);
        ASSERT_TRUE(PassUntilScene("in-game", kSceneLimit)) << "at " << SceneName();
    }
    // From a new game: the save point saves the run, the pause menu's title
    // (answered yes) goes back to the title, and "load" continues the saved
    // game into its run, live in its stage.
    void ContinueTheSavePointsSave(const testsupport::LogCapture& log)
    {
        ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());
        const int32_t savesBefore = Count(log.Lines(), kSavePointSavedLine);
        ASSERT_TRUE(StandPlayerUntil(ts::kSavePoint, &AtSavedStep));
        ASSERT_TRUE(PassUntilLogged(log, kSavePointSavedLine, savesBefore + 1)) << "the save point writes the save file";
        ChoosePauseItem(kDownsPastRetryToTitle);
        ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
        ASSERT_NO_FATAL_FAILURE(ContinueFromTheTitle());
        ASSERT_TRUE(ReachPlay());
        ASSERT_TRUE(ReachTheLiveStage());
        ASSERT_TRUE(AtSavedStep()) << "the run resumes at the saved story step";
    }
    // The title's exit, its question (which opens on no) answered `yes`.
    void ChooseExit(bool yes)
    {
        ChooseTitleItem(Menu::kActionMenuRight, kRightsToExit);
        if (yes)
            AnswerYes();
        else
            AnswerNo();
        Passes(kSettlePasses);
    }
};

// The whole way back: the save point saves the run; the pause menu's title,
// answered yes, goes back to the title; "load" continues the saved game,
// and its run resumes at the saved story step with the player where she
// saved (a fresh begin would stand her at the stage's start); the pause
// menu takes it back to the title again, and the title's exit ends the
// program's flow.
TEST_F(SceneFlowReturnTest, ASaveAtTheSavePointIsContinuedThereAndTheTitleIsLeftByItsExit)
{
    testsupport::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(ContinueTheSavePointsSave(log));
    const Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    const Math::Vector4& at = player->GetWorldMatrix().r[3];
    EXPECT_NEAR(at.x, ts::kSavePoint.x, kResumedPlaceTolerance);
    EXPECT_NEAR(at.z, ts::kSavePoint.z, kResumedPlaceTolerance);
    // The first run's body went with its player; the continued run's player
    // has her own in the new run's world.
    const Game::Player::PlayerObject* resumed = Game::Player::GetPlayerObject();
    ASSERT_NE(resumed->GetCapsule(), nullptr);
    EXPECT_EQ(resumed->GetCapsule()->world, *Game::GameStage::GameStageManager::GetInstance()->GetCollisionWorld());
    EXPECT_EQ(Count(log.Lines(), kMissionBeginLine), 2) << "the continued run begins the saved mission";

    // The pause menu opens on the item taken last in the program: the title.
    ChoosePauseItem(0);
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    EXPECT_EQ(Game::GetQuitFlag(), 0);
    ChooseExit(true);
    EXPECT_EQ(Game::GetQuitFlag(), kTitleExitQuitFlag);
    // The quit's passes stop the title's movie and tear the scene down.
    EXPECT_TRUE(PassUntilScene("", kSceneLimit)) << "the flow goes on at " << SceneName();

    const std::vector<std::string> expected = {"boot",          "out-game load", "title menu", "new game",
                                               "in-game",       "out-game load", "title menu", "in-game",
                                               "out-game load", "title menu"};
    EXPECT_EQ(Scenes(), expected);
}

// The template's own saved game (the rig writes it into the home), continued
// from the title: the save the save point makes, from the game's new-game
// block up, so the run resumes in the save point's zone, whose stage
// streams in around her where she saved, with no event left running.
TEST_F(SceneFlowReturnTest, TheTemplatesSavedGameResumesInItsStageWithNoEventRunning)
{
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ASSERT_NO_FATAL_FAILURE(ContinueFromTheTitle());
    ASSERT_TRUE(ReachPlay());
    EXPECT_EQ(Game::ZoneManager::GetInstance()->GetCurrentZone(), kTemplateZone);
    ASSERT_TRUE(ReachTheLiveStage()) << "the saved zone streams the stage in";
    EXPECT_TRUE(AtSavedStep());
    const Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    const Math::Vector4& at = player->GetWorldMatrix().r[3];
    EXPECT_LT(std::hypot(at.x - ts::kSavePoint.x, at.z - ts::kSavePoint.z),
              kSavePointReach + kResumedPlaceTolerance)
        << "she stands where the save point saved her";
    int32_t ids[4] = {};
    EXPECT_EQ(Game::Story::Links::CollectEventIds(ids, 4), 0) << "the saved list runs no event";
}

// Mission select taken from the pause menu of a continued game: the mission
// chosen there begins at its start, where the stage has the player begin,
// not at the continued save's story step and place.
TEST_F(SceneFlowReturnTest, AMissionChosenFromAContinuedGamesPauseBeginsAtItsStart)
{
    testsupport::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(ContinueTheSavePointsSave(log));

    // The pause menu opens on the title, taken last; mission select is two
    // further down, past the manual.
    ChoosePauseItem(kPauseMissionSelectDowns);
    ASSERT_TRUE(PassUntilScene("mission select", kSceneLimit));
    // The list holds the first mission alone: decide takes it, its
    // difficulty, its items (to their start row) and the start.
    for (int32_t i = 0; i < kMissionSelectDecidesToStart && SceneName() == "mission select"; ++i) {
        Passes(kSettlePasses);
        Press(Menu::kActionMenuDecide);
    }
    ASSERT_TRUE(PassUntilScene("in-game", kSceneLimit)) << "at " << SceneName();
    ASSERT_TRUE(ReachPlay());
    ASSERT_TRUE(ReachTheLiveStage());
    const Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    EXPECT_EQ(story->GetStartPointIndex(), kContinuedMission);
    EXPECT_EQ(story->GetBeginMode(), Game::Story::StoryManager::kBeginFresh) << "not resumed from the save";
    EXPECT_FALSE(AtSavedStep());
    const Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    const Math::Vector4& at = player->GetWorldMatrix().r[3];
    EXPECT_GT(std::hypot(at.x - ts::kSavePoint.x, at.z - ts::kSavePoint.z), kResumedPlaceTolerance)
        << "she begins where the stage has her begin, not at the save point";
}

// The run loads the voice packs' indexes when it starts and lets them go
// when its scene ends: back at the title no voice line is found, and the
// next run loads them again.
TEST_F(SceneFlowReturnTest, TheRunsVoiceInformationGoesWithItsScene)
{
    const Sound::SoundSystem* sound = Sound::SoundSystem::GetInstance();
    ASSERT_NE(sound, nullptr);
    const Sound::VoiceSystem* voice = sound->GetVoiceSystem();
    ASSERT_NE(voice, nullptr) << "the rig's sound has its voice player";
    // The run is left once its stage is live, not while it still streams.
    ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());
    ASSERT_TRUE(voice->PackIndexesReady());
    ASSERT_GT(voice->GetPackCount(0), 0u) << "the template's common voice pack";

    ChoosePauseItem(kDownsPastRetryToTitle);
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    EXPECT_FALSE(voice->PackIndexesReady());
    EXPECT_EQ(voice->GetPackCount(0), 0u);

    ASSERT_NO_FATAL_FAILURE(ContinueFromTheTitle());
    ASSERT_TRUE(ReachPlay());
    ASSERT_TRUE(ReachTheLiveStage());
    EXPECT_TRUE(voice->PackIndexesReady());
    EXPECT_GT(voice->GetPackCount(0), 0u);
}

// The exit's question answered no leaves the title at its menu, without a
// quit.
TEST_F(SceneFlowReturnTest, TheExitAnsweredNoStaysAtTheTitle)
{
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ChooseExit(false);
    EXPECT_EQ(Game::GetQuitFlag(), 0);
    EXPECT_EQ(SceneName(), "title menu");
}

// The template's roaming game: VOZI saved in room B's rain at a start point
// of no mission, her record saved with the lowest difficulty's maximum
// life, the map with two pins. The rig's home holds it in place of the
// template's saved game.
class SceneFlowRoamingReturnTest : public SceneFlowReturnTest {
protected:
    void WriteContent(testsupport::TemplateContent& content) override
    {
        content.WriteAll();
        std::string userFolder;
        ASSERT_TRUE(host::os::GetUserFolder(&userFolder));
        testsupport::TemplateContent::WriteRoamingGame(userFolder);
    }
    static bool Logged(const testsupport::LogCapture& log, const std::string& line)
    {
        return Count(log.Lines(), line) > 0;
    }
};

// The save's start point gives the player's kind (0: VOZI, whose own set
// carries her cloth pack), the save her place, her life and the map's pins;
// the rain wets her, and the wet look blends her costume's cloth sets from
// that pack into her panel.
TEST_F(SceneFlowRoamingReturnTest, VoziContinuedInTheRainBlendsHerClothAndTheSavedPinsAndLifeAreRead)
{
    constexpr int32_t kVoziType = 1;
    constexpr int32_t kDifficultyLife = 750;  // the game's second difficulty
    constexpr int32_t kRescaledLife = 450;    // 600 of 1000 kept as a share
    constexpr char kBlendLine[] = "cloth: character type 1 blends its cloth towards its wet set, 1 part(s)";
    testsupport::LogCapture log;
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ASSERT_EQ(Map::GetPinCount(), 2) << "the save's two pins are read at the boot's load";
    EXPECT_EQ(Map::GetPin(0).key, 2);
    EXPECT_EQ(Map::GetPin(0).value, 0);
    EXPECT_EQ(Map::GetPin(1).key, 5);
    EXPECT_EQ(Map::GetPin(1).value, 1);
    ASSERT_NO_FATAL_FAILURE(ContinueFromTheTitle());
    ASSERT_TRUE(ReachPlay());
    ASSERT_TRUE(ReachTheLiveStage()) << "the saved zone streams the stage in";
    const Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    const Game::Player::PlayerObject* object = Game::Player::GetPlayerObject();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(player->GetType(), kVoziType);
    EXPECT_EQ(object->GetCharacterKind(), 0);
    EXPECT_EQ(player->maxHitPoints, kDifficultyLife);
    EXPECT_EQ(player->hitPoints, kRescaledLife);
    const Math::Vector4& at = player->GetWorldMatrix().r[3];
    EXPECT_GT(at.x, ts::kDoor.x + ts::kDoorHalfWidth) << "she stands in room B, under its rain";
    for (int32_t i = 0; i < kSceneLimit && !Logged(log, kBlendLine); ++i)
        Pass();
    EXPECT_TRUE(Logged(log, kBlendLine)) << "the rain wets her and her cloth blends towards its wet set";
    EXPECT_GT(object->GetWetness(), 0.0f);
    EXPECT_TRUE(Logged(log, "cloth: character type 1 steps its cloth, 7 part(s)"));
}

}  // namespace
