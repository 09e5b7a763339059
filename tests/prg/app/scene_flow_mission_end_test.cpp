// The template missions' ends over the scene-flow rig: the player at the
// item's place takes its films, the pickup's event ends the mission, and
// the first mission goes on at once to the second mission's run (its start
// point continues without a result screen); the second mission, ended by
// its own event at its goal, shows its result: the result screen opens,
// keeps the result, takes the confirm and leaves through the out-game load.
// The photo rating a shot opens plays over the template's layouts too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ingame/ingame_play.h"
#include "app/ingame/ingame_scene.h"
#include "character/character_manager.h"
#include "game/photo_mode/menu/photo_mode_character_page.h"
#include "game/photo_mode/photo_mode_controller.h"
#include "game/hint_subject/hint_point_manager.h"
#include "game/stage/model/stage_model_entry.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_registry.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/story_manager.h"
#include "game/story/story_progress.h"
#include "item/inventory/item_state.h"
#include "item/put/spawned_objects.h"
#include "layout/finder/layout_photo_rating.h"
#include "layout/object/layout_lookup_misses.h"
#include "layout/layout_manager.h"
#include "layout/map/map_tables.h"
#include "layout/map/sub_screen_map_manager.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/result/layout_result.h"
#include "layout/screen_data/mission_data_manager.h"
#include "layout/menu_input.h"
#include "support/app/scene_flow_walk.h"
#include "support/content/story/template_story_machine.h"
#include "support/content/world/template_stage_layout.h"
#include "support/layout/hud_extras_layout_builder.h"
#include "support/log_capture.h"
#include "support/save/map_save_fixture.h"
#include "system/save/save_data_manager.h"

namespace {

namespace ts = testsupport::template_stage;

// The first mission and the start point its clear goes on to.
constexpr int32_t kFirstMission = 9;
constexpr int32_t kNextStartPoint = 10;
// The second mission's ghost (KAGOME) and the id the story's spawn gives it.
constexpr int32_t kSecondMissionGhostType = 28;
constexpr uint16_t kFirstGhostId = 1025;
// The mission record of the next start point, whose picture its result shows.
constexpr int32_t kSecondMissionRecord = 1;
// The story's difficulty columns of the progress records.
constexpr int32_t kDifficultyColumns = 3;
// Passes a run with no events of its own is watched for an end.
constexpr int32_t kQuietRunPasses = 300;
// The pause menu's title in the next run: two below resume, past options
// (the clear left no save point to retry from).
constexpr int32_t kPauseDownsToTitle = 2;
// The inventory's top page lists the map, the items and the camera in this
// order (the camera once the first mission is cleared); its cursor opens on
// the map.
constexpr int32_t kTopDownsToItems = 1;
constexpr int32_t kTopDownsToCamera = 2;
// Cursor moves through a page's rows (more than any page of the template
// holds, so the cursor visits every row and wraps).
constexpr int32_t kPageCursorMoves = 6;
// The machine events' scripted hint (as its rows reach it), and the door's
// stage-object key.
constexpr int32_t kScriptedHintId = 0x10000001;
constexpr uint32_t kDoorKeyHead = 0x18000000u;
constexpr uint32_t kDoorKeyName = 0x00000008u;
// Passes photo mode takes to fade in or out and load its panels.
constexpr int32_t kPhotoModeEntryPasses = 180;

class SceneFlowMissionEndTest : public testsupport::SceneFlowWalk {
protected:
    // Enters the template stage, stands the player at the item's place and
    // passes until the mission's end has left the run.
    void TakeTheItem()
    {
        ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());
        m_heldBefore = Item::ItemState::GetInstance()->GetItemCount(ts::kPickedItemSlot);
        const size_t scenes = Scenes().size();
        Layout::TakeLookupMisses();
        StandPlayerUntil(ts::kItemPlace, [] { return false; });
        PassUntil([&] { return Scenes().size() != scenes; }, kSceneLimit);
        ASSERT_GT(Scenes().size(), scenes) << "the mission's end left the run";
        m_pickupMisses = Layout::TakeLookupMisses();
    }
    // Plays the next start point's run into play (its intro waits for the
    // decide button, as the first one's does).
    bool ReachTheNextRun()
    {
        return ReachPlay() && Game::Story::StoryManager::GetInstance()->GetStartPointIndex() == kNextStartPoint;
    }
    // The index of the first line of `lines` that is `line`; -1 when none.
    static int32_t IndexOf(const std::vector<std::string>& lines, const std::string& line)
    {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line)
                return static_cast<int32_t>(i);
        return -1;
    }

    int32_t m_heldBefore = 0;
    // The names the screens looked up and missed from the pickup on.
    std::vector<std::string> m_pickupMisses;
};

// The pickup adds its films to what the slot held and says so (the next
// run prepares its mission's own items), in a message whose window has
// every name it looks up; the pickup's event ends the mission, whose start
// point goes on at once (no result screen): every progress record of the
// mission is cleared, the game is saved after the clear, and the next
// start point's run begins.
TEST_F(SceneFlowMissionEndTest, TheItemsPickupEndsTheFirstMissionAndTheNextRunBegins)
{
    testsupport::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(TakeTheItem());

    const int32_t held = m_heldBefore + ts::kPickedCount;
    EXPECT_EQ(log.LinesStartingWith("item: slot "),
              std::vector<std::string>{"item: slot " + std::to_string(ts::kPickedItemSlot) + " taken, " +
                                       std::to_string(ts::kPickedCount) + " more, " + std::to_string(held) + " held"});
    EXPECT_EQ(m_pickupMisses, std::vector<std::string>{}) << "the pickup's message finds its window's names";
    ASSERT_TRUE(ReachTheNextRun());
    // The save's file is written beside the frames, and the next run does
    // not wait for it: on a busy machine it may end after the run begins.
    const System::SaveDataManager* saves = System::SaveDataManager::GetInstance();
    ASSERT_NE(saves, nullptr);
    for (int32_t i = 0; i < kSceneLimit && saves->IsBusy(); ++i)
        Pass();
    EXPECT_EQ(log.LinesStartingWith("mission: "),
              (std::vector<std::string>{"mission: start point 9 begins", "mission: start point 9 is cleared",
                                        "mission: start point 10 begins"}));
    const std::vector<std::string> lines = log.Lines();
    const int32_t cleared = IndexOf(lines, "mission: start point 9 is cleared");
    const int32_t next = IndexOf(lines, "mission: start point 10 begins");
    ASSERT_GE(cleared, 0);
    ASSERT_GT(next, cleared);
    const auto saved = std::find(lines.begin() + cleared, lines.end(), "save: the game is saved to GAMEDATA (65536 bytes)");
    EXPECT_NE(saved, lines.end()) << "the clear saves the game";
    const Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    for (int32_t column = 0; column < kDifficultyColumns; ++column) {
        const Game::Story::ProgressRecord* record = story->GetProgressRecord(kFirstMission, column);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->cleared, 1) << "column " << column;
    }
    const std::vector<std::string> expected = {"boot",    "out-game load", "title menu",
                                               "new game", "in-game",       "in-game"};
    EXPECT_EQ(Scenes(), expected);
}

// The next run ends by its own event only: the mission's end that the
// first mission's event marked is that mission's, not the next run's, which
// stays in play while the player keeps away from its goal, until its pause
// menu's title leads back to the title.
TEST_F(SceneFlowMissionEndTest, TheNextRunDoesNotTakeTheFirstMissionsEndAsItsOwn)
{
    testsupport::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(TakeTheItem());
    ASSERT_TRUE(ReachTheNextRun());
    Passes(kQuietRunPasses);
    EXPECT_TRUE(InPlay());
    EXPECT_EQ(log.LinesStartingWith("mission: start point 10 "),
              std::vector<std::string>{"mission: start point 10 begins"});

    ChoosePauseItem(kPauseDownsToTitle);
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    const std::vector<std::string> expected = {"boot",    "out-game load", "title menu",    "new game",
                                               "in-game", "in-game",       "out-game load", "title menu"};
    EXPECT_EQ(Scenes(), expected);
}

// The second-screen map follows the room she stands in. In the first
// mission (start point 9) it marks nothing, though she stands in both
// rooms; in the second, whose map is active, standing in room A and then
// in room B marks each visited as she enters it (and the door between them
// discovered), and the save at the mission's end records both rooms.
TEST_F(SceneFlowMissionEndTest, TheMapTakesTheRoomSheStandsInAndTheSecondMissionsSaveKeepsIt)
{
    testsupport::LogCapture log;
    Map::SubScreenMapManager& map = Map::SubScreenMapManager::GetInstance();
    ASSERT_NO_FATAL_FAILURE(TakeTheItem());
    const Map::FloorInfo* floor = Map::FindFloorRecord(ts::kZone, 0);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->rooms[0] + floor->rooms[1], 0) << "the first mission's map marks neither room";
    EXPECT_EQ(log.LinesStartingWith("map: "), std::vector<std::string>{});

    ASSERT_TRUE(ReachTheNextRun());
    const auto inRoomA = [] { return Map::SubScreenMapManager::GetInstance().IsPositionVisited(ts::kRoomNumbers[0]); };
    for (int32_t i = 0; i < kSettlePasses && inRoomA() == 0; ++i)
        Pass();
    EXPECT_EQ(map.GetPositionId(), ts::kRoomNumbers[0]) << "the run starts her in room A";
    EXPECT_EQ(map.IsPositionVisited(ts::kRoomNumbers[0]), 1);
    EXPECT_EQ(map.IsPositionVisited(ts::kRoomNumbers[1]), 0);
    ASSERT_TRUE(StandPlayerUntil(ts::kRoomB, [] {
        return Map::SubScreenMapManager::GetInstance().GetPositionId() == ts::kRoomNumbers[1];
    }));
    EXPECT_EQ(map.IsPositionVisited(ts::kRoomNumbers[1]), 1);
    Map::DoorInfo door{};
    ASSERT_TRUE(map.GetDoor(&door, 0, ts::kZone, 0));
    EXPECT_TRUE(door.discovered) << "the door joins rooms A and B";
    const std::string roomA = "map: room " + std::to_string(ts::kRoomNumbers[0]) + " visited";
    EXPECT_EQ(log.LinesStartingWith("map: "),
              (std::vector<std::string>{roomA, "map: room " + std::to_string(ts::kRoomNumbers[1]) + " visited"}));
    EXPECT_GT(IndexOf(log.Lines(), roomA), IndexOf(log.Lines(), "mission: start point 9 is cleared"));

    // Her goal opens the result, whose confirm saves the clear.
    StandPlayerUntil(ts::kSecondMissionGoal, [] {
        const Layout::LayoutResult* result = Layout::GetResult();
        return result != nullptr && result->GetState() == Layout::LayoutResult::kShown;
    }, kSceneLimit);
    Press(Menu::kActionMenuDecide);
    ASSERT_TRUE(PassUntilScene("mission select", kSceneLimit));
    // The clear's save ends on the save's own thread, maybe after mission
    // select is reached.
    const auto savedAfterTheEnd = [&] {
        const std::vector<std::string> lines = log.Lines();
        const auto end = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("mission: start point 10 ends", 0) == 0;
        });
        return std::find(end, lines.end(), "save: the game is saved to GAMEDATA (65536 bytes)") != lines.end();
    };
    PassUntil(savedAfterTheEnd, kSceneLimit);
    ASSERT_TRUE(savedAfterTheEnd());
    int32_t slot = 0;
    while (Map::GetSlotFloor(slot) != nullptr && Map::GetSlotFloor(slot) != floor)
        ++slot;
    ASSERT_NE(Map::GetSlotFloor(slot), nullptr);
    const uint8_t* saved =
        System::SaveDataManager::GetInstance()->GetImage() + System::kSaveHeadSize + testsupport::kCurrentSnapshot;
    EXPECT_EQ(saved[testsupport::SnapshotRoom(slot, 0)], 1);
    EXPECT_EQ(saved[testsupport::SnapshotRoom(slot, 1)], 1);
    EXPECT_EQ(saved[testsupport::SnapshotRoom(slot, 2)], 0) << "a room of the map she never stood in";
}

// The second mission's machine events run the script machine's rows and
// the world rows in play: every check they count holds (variable 210), so
// the tally's line plays, and what the world rows touched stands as it
// stood: the scripted hint is gone, the door's stage object shown.
TEST_F(SceneFlowMissionEndTest, TheSecondMissionsMachineEventsFindWhatTheirRowsDid)
{
    testsupport::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(TakeTheItem());
    ASSERT_TRUE(ReachTheNextRun());
    const auto spoke = [&] { return IndexOf(log.Lines(), "voice: line 1001 plays on channel 0") >= 0; };
    PassUntil(spoke, kSceneLimit);
    EXPECT_EQ(Game::Story::EventScript::GetVariable(testsupport::second_story_machine::kMachineChecks),
              testsupport::second_story_machine::kMachineCheckCount);
    EXPECT_TRUE(spoke()) << "the tally's line waits for the machine's checks";
    EXPECT_FALSE(Game::HintSubject::HintPointManager::GetInstance()->Exists(kScriptedHintId));
    const uint32_t doorKey[] = {kDoorKeyHead, kDoorKeyName, ts::kStageId};
    const Stage::StageObject* door = Stage::FindStageObjectByKey(doorKey);
    ASSERT_NE(door, nullptr);
    ASSERT_NE(door->entry, nullptr);
    EXPECT_EQ(door->entry->indexWord & Stage::kEntryHiddenBit, 0u) << "the door was shown again";
}

// A mission that shows its result (the second, whose own event ends it
// when the player reaches its goal): the result screen opens over the
// template's layouts, whose names it all finds; its confirm ends the
// mission with the rank and score the screen gave, which the mission's
// progress record keeps; the clear saves, and the out-game load goes on to
// mission select, whose cancel leads back to the title.
TEST_F(SceneFlowMissionEndTest, TheSecondMissionsGoalOpensTheResultScreenWhichLeadsBackToTheTitle)
{
    testsupport::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(TakeTheItem());
    ASSERT_TRUE(ReachTheNextRun());
    Layout::TakeLookupMisses();
    // Standing still where the run began ends nothing; at the goal her
    // mission ends.
    Passes(kSettlePasses);
    EXPECT_EQ(log.LinesStartingWith("mission: start point 10 "),
              std::vector<std::string>{"mission: start point 10 begins"});
    StandPlayerUntil(ts::kSecondMissionGoal, [] { return false; });
    PassUntil([] {
        const Layout::LayoutResult* shown = Layout::GetResult();
        return shown != nullptr && shown->GetState() == Layout::LayoutResult::kShown;
    }, kSceneLimit);
    const Layout::LayoutResult* result = Layout::GetResult();
    ASSERT_NE(result, nullptr) << "the result screen loaded";
    ASSERT_EQ(result->GetState(), Layout::LayoutResult::kShown);
    const int32_t picture = Layout::MissionDataManager::GetMission(kSecondMissionRecord).resultPicture;
    const Layout::LayoutManager::LayoutGroup* shown = Layout::LayoutManager::GetInstance()->FindGroup(picture);
    ASSERT_TRUE(shown != nullptr && shown->resource != nullptr);
    EXPECT_FALSE(shown->resource->IsFailed()) << "the second mission's result picture was read";
    const int32_t rank = result->GetRank();
    const int32_t score = result->GetTotalScore();
    EXPECT_EQ(log.LinesStartingWith("result: "),
              std::vector<std::string>{"result: shown, rank " + std::to_string(rank) + ", score " +
                                       std::to_string(score)});
    Passes(kSettlePasses);
    EXPECT_EQ(result->GetState(), Layout::LayoutResult::kShown) << "the screen waits for its confirm";
    EXPECT_EQ(log.LinesStartingWith("mission: start point 10 ends"), std::vector<std::string>{});

    Press(Menu::kActionMenuDecide);
    ASSERT_TRUE(PassUntilScene("mission select", kSceneLimit));
    EXPECT_EQ(Layout::TakeLookupMisses(), std::vector<std::string>{});
    const std::string ends =
        "mission: start point 10 ends with rank " + std::to_string(rank) + ", score " + std::to_string(score);
    EXPECT_EQ(log.LinesStartingWith("mission: start point 10 "),
              (std::vector<std::string>{"mission: start point 10 begins", "mission: start point 10 is cleared", ends}));
    // The save's line comes when its write completes, on the save's own
    // thread: mission select may be reached first.
    const auto savedAfterTheEnd = [&] {
        const std::vector<std::string> lines = log.Lines();
        const int32_t at = IndexOf(lines, ends);
        return at >= 0 &&
               std::find(lines.begin() + at, lines.end(), "save: the game is saved to GAMEDATA (65536 bytes)") !=
                   lines.end();
    };
    PassUntil(savedAfterTheEnd, kSceneLimit);
    EXPECT_TRUE(savedAfterTheEnd()) << "the clear after the result saves the game";
    const Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    const Game::Story::ProgressRecord* record =
        story->GetProgressRecord(kNextStartPoint, Game::Story::DifficultyColumn(story->GetDifficulty()));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->cleared, 1);
    EXPECT_EQ(record->resultValue, rank);
    EXPECT_EQ(record->bestScore, score);

    Passes(kSettlePasses);
    Press(Menu::kActionMenuCancel);
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    const std::vector<std::string> expected = {"boot",    "out-game load", "title menu",     "new game",
                                               "in-game", "in-game",       "out-game load", "mission select",
                                               "title menu"};
    EXPECT_EQ(Scenes(), expected);
}

// The photo rating over the template's layouts, in the stage's run: a
// shot of three targets with bonuses goes through its entry, its bonus
// list and its leaving to idle, and a ghost's name shows and hides, with
// every name the panel looks up found.
TEST_F(SceneFlowMissionEndTest, ThePhotoRatingFindsEveryNameInItsLayout)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());
    Layout::LayoutPhotoRating* rating = Layout::GetPhotoRating();
    ASSERT_NE(rating, nullptr) << "the run loaded the photo rating";
    Layout::TakeLookupMisses();
    using State = Layout::LayoutPhotoRating::State;
    const auto passUntil = [&](State state) {
        return PassUntil([&] { return rating->GetState() == state; }, kSceneLimit);
    };
    constexpr int32_t kTargets = 3;
    constexpr int32_t kPhotoKind = 1;
    constexpr int32_t kBonusBits = 0x2D;  // four bonuses, not in a row
    constexpr int32_t kKagomeGhost = 28;   // the encounter's ghost type
    rating->Show({kTargets, kPhotoKind, 1200, 300, 2, 15, kBonusBits}, false);
    EXPECT_TRUE(passUntil(State::kHolding));
    rating->StartBonuses();
    EXPECT_TRUE(passUntil(State::kBonusHold));
    rating->ShowGhostName(kKagomeGhost);
    Passes(kSettlePasses);
    EXPECT_TRUE(rating->IsGhostNameShown());
    rating->HideGhostName();
    rating->Close();
    EXPECT_TRUE(passUntil(State::kIdle));
    Passes(kSettlePasses);
    EXPECT_FALSE(rating->IsGhostNameShown());
    EXPECT_EQ(Layout::TakeLookupMisses(), std::vector<std::string>{});
}

// Whether `lines` has a line that begins with `prefix`.
bool HasLineStartingWith(const std::vector<std::string>& lines, const std::string& prefix)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// The second run's inventory after the first mission's films were picked
// up: the item page (showing each item's and film's picture), and the
// camera page with its film rows, lens slots and lists, part rows and its
// level-up lists, each walked row by row and across: every pane the
// pages look up is in the template's layouts, and every picture layout
// they load is in the set.
TEST_F(SceneFlowMissionEndTest, TheItemAndCameraPagesFindEveryNameAndFileAfterThePickup)
{
    ASSERT_NO_FATAL_FAILURE(TakeTheItem());
    ASSERT_TRUE(ReachTheNextRun());
    testsupport::LogCapture log;
    Layout::TakeLookupMisses();
    Press(Game::IngamePlay::kActionInventory);
    Passes(kSettlePasses);
    for (const int32_t downs : {kTopDownsToItems, kTopDownsToCamera - kTopDownsToItems}) {
        for (int32_t i = 0; i < downs; ++i) {
            Press(Menu::kActionMenuDown);
            Passes(kSettlePasses);
        }
        Press(Menu::kActionMenuDecide);
        Passes(kSettlePasses);
        for (const int32_t move : {Menu::kActionMenuDown, Menu::kActionMenuRight, Menu::kActionMenuDown,
                                   Menu::kActionMenuRight, Menu::kActionMenuDown}) {
            for (int32_t i = 0; i < (move == Menu::kActionMenuDown ? kPageCursorMoves : 1); ++i) {
                Press(move);
                Passes(kSettlePasses);
            }
        }
        Press(Menu::kActionMenuCancel);
        Passes(kSettlePasses);
    }
    Press(Menu::kActionMenuCancel);
    Passes(kSettlePasses);

    const std::vector<std::string> lines = log.Lines();
    EXPECT_TRUE(HasLineStartingWith(lines, "menu: item list opens"));
    std::string menus;
    for (const std::string& line : lines)
        if (line.rfind("menu: ", 0) == 0)
            menus += line + "; ";
    EXPECT_TRUE(HasLineStartingWith(lines, "menu: camera opens")) << menus;
    EXPECT_EQ(Layout::TakeLookupMisses(), std::vector<std::string>{});
    EXPECT_FALSE(HasLineStartingWith(lines, "load failed: ")) << "every picture layout the pages load is in the set";
}

// Passes the menu's and the character pages' slides take (the template's
// photo-mode animations, played at half the update rate), and a margin:
// decide and back wait for them.
constexpr int32_t kPhotoSlidePasses = 2 * testsupport::kPhotoAnimationFrames + 30;

// Photo mode in the second run (the first mission cleared opens it): the
// Finder held and the photo-mode button pressed enter it; its camera page
// walked row by row and across (once the notice a new game's first photo
// mode shows is read); its character pages: the player's settings and NPC
// slot 0's (each row changed), the choice list scrolled, and back each way
// to the camera page, and out again. Every
// name its panels look up is in the template's layouts, and every texture
// list they load is in the set.
TEST_F(SceneFlowMissionEndTest, PhotoModeFindsEveryNameAndFileInItsLayouts)
{
    ASSERT_NO_FATAL_FAILURE(TakeTheItem());
    ASSERT_TRUE(ReachTheNextRun());
    // The run's start uncovers the screen once play stands in the stage.
    Passes(kPhotoModeEntryPasses);
    // The second mission's first play puts a ghost ahead of her, and photo
    // mode opens with no ghost about: the walk is about photo mode's
    // layouts, so the ghost goes.
    Character::CharacterObject* ghost = Character::CharacterManager::Find(kSecondMissionGhostType, kFirstGhostId);
    ASSERT_NE(ghost, nullptr);
    Item::ReleaseSpawnedObject(Item::PutObject{ghost, nullptr});
    Pass();
    testsupport::LogCapture log;
    Layout::TakeLookupMisses();
    Hold({Game::IngamePlay::kActionFinder});
    Pass();
    Hold({Game::IngamePlay::kActionFinder, Game::IngamePlay::kActionPhotoMode});
    Pass();
    Hold({});
    Passes(kPhotoModeEntryPasses);
    // The menu comes in once decide has closed the notice.
    Press(Menu::kActionMenuDecide);
    Passes(kPhotoSlidePasses);
    for (const int32_t move : {Menu::kActionMenuDown, Menu::kActionMenuRight, Menu::kActionMenuDown,
                               Menu::kActionMenuLeft}) {
        for (int32_t i = 0; i < (move == Menu::kActionMenuDown ? kPageCursorMoves : 1); ++i) {
            Press(move);
            Passes(kSettlePasses);
        }
    }
    const auto slide = [&](int32_t action) {
        Press(action);
        Passes(kPhotoSlidePasses);
    };
    // Every row of a settings sub-page changed, from its first row down.
    const auto changeEveryRow = [&](int32_t rows) {
        for (int32_t row = 0; row < rows; ++row) {
            Press(Menu::kActionMenuRight);
            Passes(kSettlePasses);
            Press(Menu::kActionMenuDown);
            Passes(kSettlePasses);
        }
        for (int32_t row = 0; row < rows; ++row) {
            Press(Menu::kActionMenuUp);
            Passes(kSettlePasses);
        }
    };
    slide(Game::PhotoMode::kCharacterPagesAction);
    slide(Menu::kActionMenuDecide);
    changeEveryRow(Game::PhotoMode::PhotoModeCharacterPage::kPlayerRowCount);
    slide(Menu::kActionMenuCancel);
    Press(Menu::kActionMenuDown);  // NPC slot 0
    Passes(kSettlePasses);
    slide(Menu::kActionMenuDecide);
    changeEveryRow(Game::PhotoMode::PhotoModeCharacterPage::kNpcSettingsRowCount);
    slide(Menu::kActionMenuDecide);
    for (int32_t i = 0; i < Game::PhotoMode::PhotoModeCharacterPage::kChoiceRowCount + 1; ++i) {
        Press(Menu::kActionMenuDown);
        Passes(kShortSettlePasses);
    }
    for (int32_t i = 0; i < 3; ++i)
        slide(Menu::kActionMenuCancel);
    Press(Menu::kActionMenuCancel);
    Passes(kPhotoModeEntryPasses);

    const std::vector<std::string> lines = log.Lines();
    std::string photo;
    std::vector<std::string> pages;
    for (const std::string& line : lines) {
        if (line.rfind("photo mode: ", 0) == 0 || line.rfind("load failed: ", 0) == 0)
            photo += line + "; ";
        if (line.rfind("photo mode: c", 0) == 0 && line.find(" page") != std::string::npos)
            pages.push_back(line);
    }
    EXPECT_TRUE(HasLineStartingWith(lines, "photo mode: entered")) << photo;
    // The walk came to every sub-page and back: the NPC list, the player's
    // settings, the list, an NPC's settings, the choice list, and back.
    EXPECT_EQ(pages, (std::vector<std::string>{"photo mode: camera page", "photo mode: character page, sub-page 2",
                                               "photo mode: character page, sub-page 1",
                                               "photo mode: character page, sub-page 2",
                                               "photo mode: character page, sub-page 3",
                                               "photo mode: character page, sub-page 4",
                                               "photo mode: character page, sub-page 3",
                                               "photo mode: character page, sub-page 2", "photo mode: camera page"}))
        << photo;
    // The camera page's walk stepped the filter right and back (past the
    // phenomenon filter, whose item the run lacks).
    std::vector<std::string> filters;
    for (const std::string& line : lines)
        if (line.rfind("photo mode: filter ", 0) == 0)
            filters.push_back(line);
    EXPECT_EQ(filters, (std::vector<std::string>{"photo mode: filter 2", "photo mode: filter 0"})) << photo;
    EXPECT_TRUE(HasLineStartingWith(lines, "photo mode: character row 0 of the player, shown ")) << photo;
    EXPECT_TRUE(HasLineStartingWith(lines, "photo mode: character row 1 of NPC slot 0, shown ")) << photo;
    EXPECT_EQ(Layout::TakeLookupMisses(), std::vector<std::string>{});
    EXPECT_FALSE(HasLineStartingWith(lines, "load failed: ")) << photo;
}

}  // namespace
