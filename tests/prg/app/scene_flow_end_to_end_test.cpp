// The scene flow end to end: the program's start-up, update passes and
// shutdown on the test thread over the template content and scripted pads
// (SceneFlowRig), with the scenes each pass leaves current compared with
// the walk expected.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "app/ingame/ingame_play.h"
#include "app/ingame/ingame_scene.h"
#include "app/ingame/ingame_scene_impl.h"
#include "character/character_load_set_resources.h"
#include "character/character_manager.h"
#include "character/character_types.h"
#include "game/environment/light/local_light_data.h"
#include "game/environment/light/local_light_loading.h"
#include "game/environment/rain_area_data.h"
#include "game/environment/rain_area_manager.h"
#include "game/player/player_object.h"
#include "game/stage/stage_registry.h"
#include "game/story/event_script/script_variables.h"
#include "host/os/debug_output.h"
#include "item/item_kinds.h"
#include "layout/finder/main_finder_layout.h"
#include "layout/layout_manager.h"
#include "layout/mission_select/layout_costume_select.h"
#include "layout/mission_select/layout_mission_select.h"
#include "layout/object/layout_lookup_misses.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/menu_input.h"
#include "qmgl/shader/accessory/light_map_accessory.h"
#include "qmgl/terrain/blend_map_terrain_shader.h"
#include "qmgl/terrain/blend_map_terrain_shadow_shader.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_draw_list.h"
#include "support/app/scene_flow_walk.h"
#include "support/milestone_lines.h"
#include "support/content/world/template_items.h"
#include "support/content/world/template_stage_layout.h"
#include "system/bank/bank_kinds.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/terrain_data_resource.h"
#include "support/log_capture.h"

namespace {

// The program's debugger lines ("load: RES:/... (N bytes)", "load failed:
// ..."), kept while a recorder lives; the loaders' threads tell them too.
class LoadLineRecorder {
public:
    LoadLineRecorder() : m_before(host::os::SetDebugOutputHook(&Record))
    {
        const std::lock_guard<std::mutex> locked(s_lock);
        s_lines.clear();
    }
    ~LoadLineRecorder() { host::os::SetDebugOutputHook(m_before); }
    LoadLineRecorder(const LoadLineRecorder&) = delete;
    LoadLineRecorder& operator=(const LoadLineRecorder&) = delete;

    // The files of `paths` ("story/m01a.spd") of which no load was told (a
    // successful load is told every time).
    std::vector<std::string> NotLoaded(const std::vector<std::string>& paths) const
    {
        std::vector<std::string> missing;
        for (const std::string& path : paths)
            if (!Told("load: RES:/" + path + " ("))
                missing.push_back(path);
        return missing;
    }
    // The failed loads of files below any of `folders` ("stage/").
    std::vector<std::string> FailedBelow(const std::vector<std::string>& folders) const
    {
        const std::lock_guard<std::mutex> locked(s_lock);
        std::vector<std::string> failed;
        for (const std::string& line : s_lines)
            for (const std::string& folder : folders)
                if (line.rfind("load failed: RES:/" + folder, 0) == 0)
                    failed.push_back(line);
        return failed;
    }

private:
    static void Record(const char* text)
    {
        const std::lock_guard<std::mutex> locked(s_lock);
        s_lines.emplace_back(text);
    }
    bool Told(const std::string& start) const
    {
        const std::lock_guard<std::mutex> locked(s_lock);
        return std::any_of(s_lines.begin(), s_lines.end(),
                           [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    }

    static inline std::mutex s_lock;
    static inline std::vector<std::string> s_lines;
    host::os::DebugOutputHook m_before;
};

class SceneFlowEndToEndTest : public testsupport::SceneFlowWalk {
protected:
    // The Finder HUD the player's Finder feeds (its kind's Finder); null
    // without a player.
    static const Layout::MainFinderLayout* BoundFinderHud()
    {
        Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
        if (player == nullptr)
            return nullptr;
        return player->GetCharacterKind() == 3 ? player->GetAltFinder().hudLayout : player->GetFinder().hudLayout;
    }
    // The kinds whose package files are read (set up and not failed), as
    // "<kind> <state>" for each that is not.
    static std::vector<std::string> UnreadLayouts(const std::vector<int32_t>& kinds)
    {
        std::vector<std::string> unread;
        const Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
        for (int32_t kind : kinds) {
            const Layout::LayoutManager::LayoutGroup* group = layouts != nullptr ? layouts->FindGroup(kind) : nullptr;
            if (group == nullptr || group->resource == nullptr)
                unread.push_back(std::to_string(kind) + " not requested");
            else if (!group->resource->IsSetUp())
                unread.push_back(std::to_string(kind) + " not set up");
            else if (group->resource->IsFailed())
                unread.push_back(std::to_string(kind) + " failed");
        }
        return unread;
    }
    // Presses `action` until `name` is the current scene, at most `presses`
    // times; true when it came.
    bool PressUntilScene(int32_t action, const char* name, int32_t presses)
    {
        for (int32_t i = 0; i < presses && SceneName() != name; ++i) {
            Press(action);
            Passes(kSettlePasses);
        }
        return SceneName() == name;
    }
};

// The title's idle time that goes to the logo loop, in seconds (just past).
constexpr float kPastTitleIdle = 56.0f;
// The pause menu's item two below resume: mission select.
constexpr int32_t kDownsToMissionSelect = 2;
// The terrain stage TEST0_00's load set.
constexpr int32_t kTerrainStageSet = 852;
// Passes enough for the terrain's first frames to be drawn.
constexpr int32_t kDrawnPasses = 30;
// The pause menu's item three below resume (past options and retry):
// back to the title.
constexpr int32_t kDownsToTitle = 3;
// The title's art book, right of "load" past the options.
constexpr int32_t kRightsToArtBook = 2;
// Passes before the art book's top page takes input: its loading screen's
// 180 updates and the loads of its screen sets.
constexpr int32_t kArtBookOpenPasses = 300;
// Most presses that walk a menu to its leaving.
constexpr int32_t kMostMenuPresses = 10;

// The out-game screen sets: fade and window, the two loading screens, the
// title's menus, and the art book's top.
const std::vector<int32_t> kOutgameMenuKinds = {6, 4, 8, 7, 0, 23, 33, 24, 26};
const std::vector<int32_t> kArtBookTopKinds = {153, 154, 5};
// The option screen's kind.
constexpr int32_t kOptionKind = 23;
// The title's options, right of "load".
constexpr int32_t kRightsToOptions = 1;
// The action that opens costume select from mission select's panels.
constexpr int32_t kActionCostume = 13;

// The in-game screen sets a run loads: pause and its parts, the Finder's
// filament, the event screens, the inventory's pages and their parts, the
// TV's pop-up, the in-game window, the Finder HUD and its parts, game over,
// the hint picture, photo rating, the world and detail maps, the photo
// mode's panels, the guide map, and the images of the player's name and
// picture and of the mission's title card.
const std::vector<int32_t> kIngameKinds = {28,  147, 132, 122, 128, 126, 1,   2,   3,   10,  127, 27,  20,
                                           146, 105, 142, 143, 16,  133, 134, 135, 17,  18,  19,  29,  36,
                                           35,  11,  12,  13,  14,  108, 136, 137, 109, 110, 117, 118, 119,
                                           41,  104, 166, 176, 400};
constexpr int32_t kPauseKind = 28;

// Passes the boot may take over the template content (it takes about 200).
constexpr int32_t kBootPasses = 2000;

TEST_F(SceneFlowEndToEndTest, TheBootReadsTheTemplateContentAndHandsOverToTheOutgameLoad)
{
    EXPECT_EQ(SceneName(), "boot");
    ASSERT_TRUE(PassUntilScene("out-game load", kBootPasses));
    EXPECT_EQ(Scenes(), (std::vector<std::string>{"boot", "out-game load"}));
    // The boot read the template local lights through "RES:".
    const Game::Light::LocalLightDataResource* lights = Game::Light::GetLocalLightData();
    ASSERT_NE(lights, nullptr);
    EXPECT_TRUE(lights->IsSetUp());
    EXPECT_FALSE(lights->IsFailed());
}

// The edges the pads can reach, in one run of the program: the logo loop
// and back, a new game, the pause menu's way to mission select.
TEST_F(SceneFlowEndToEndTest, TheWalkThroughTheScenesFollowsTheEdges)
{
    testsupport::LogCapture log;
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    // Left idle at its prompt past 55 s, the title gives way to the logo
    // loop; once its logo has played, the out-game load brings the title
    // back.
    Passes(kSettlePasses);
    SetTitleClock(kPastTitleIdle);
    ASSERT_TRUE(PassUntilScene("logo loop", kSceneLimit));
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));

    ASSERT_NO_FATAL_FAILURE(StartNewGame());

    // The pause menu's mission select: the out-game load goes on to it.
    ASSERT_TRUE(ReachPlay());
    ChoosePauseItem(kDownsToMissionSelect);
    ASSERT_TRUE(PassUntilScene("mission select", kSceneLimit));

    const std::vector<std::string> expected = {"boot",     "out-game load", "title menu", "logo loop",
                                               "out-game load", "title menu", "new game", "in-game",
                                               "out-game load", "mission select"};
    EXPECT_EQ(Scenes(), expected);
    // The milestones of the walk: the boot reads the save, the new game
    // writes its own before the run, and the first mission begins.
    EXPECT_EQ(log.LinesStartingWith("mission: "), std::vector<std::string>{"mission: start point 9 begins"});
    const std::vector<std::string> saves = log.LinesStartingWith("save: ");
    ASSERT_GE(saves.size(), 2u);
    EXPECT_EQ(saves.front(), "save: the game is loaded from GAMEDATA (65536 bytes)");
    EXPECT_EQ(saves.back(), "save: the game is saved to GAMEDATA (65536 bytes)");
}

// The art book from the title: its top page, left with yes to its leave
// question, goes back to the title through the out-game load.
TEST_F(SceneFlowEndToEndTest, TheArtBookLeftWithYesGoesBackToTheTitle)
{
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ChooseTitleItem(Menu::kActionMenuRight, kRightsToArtBook);
    ASSERT_TRUE(PassUntilScene("digital art book", kSceneLimit));
    // The loading screen stays its 180 updates before the top page opens.
    Passes(kArtBookOpenPasses);
    Press(Menu::kActionMenuCancel);
    Passes(kSettlePasses);
    AnswerYes();
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));

    const std::vector<std::string> expected = {"boot",          "out-game load", "title menu", "digital art book",
                                               "out-game load", "title menu"};
    EXPECT_EQ(Scenes(), expected);
}

// Continue from the save file: "load" (where the cursor starts) and yes to
// the question over the last save point go straight into the run.
TEST_F(SceneFlowEndToEndTest, ContinuingFromTheSaveFileEntersTheRun)
{
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ChooseTitleItem(Menu::kActionMenuLeft, 0);
    // The question opens with yes under the cursor.
    Press(Menu::kActionMenuDecide);
    ASSERT_TRUE(PassUntilScene("in-game", kSceneLimit));

    // The pause menu's title: the out-game load goes back to the title.
    ASSERT_TRUE(ReachPlay());
    ChoosePauseItem(kDownsToTitle);
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));

    const std::vector<std::string> expected = {"boot",    "out-game load", "title menu",
                                               "in-game", "out-game load", "title menu"};
    EXPECT_EQ(Scenes(), expected);
}

// A new game's run asks the player bank for the set of its player (DIZ in
// the first mission), which the game's rows make from the template's files:
// it comes up ready with the player's model, motions and animation pack,
// the common data set binds the player's parameter record, and the story
// places the player.
TEST_F(SceneFlowEndToEndTest, ANewGamesRunLoadsThePlayersSetFromTheTemplate)
{
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ASSERT_NO_FATAL_FAILURE(StartNewGame());
    constexpr int32_t kFirstMissionPlayer = 3;
    const int32_t playerSet = System::LoadSetIdHelper::GetInstance()->FindCharacterLoadSet(kFirstMissionPlayer);
    ASSERT_NE(playerSet, System::kNoLoadSet);
    for (int32_t i = 0; i < kSceneLimit && !Game::PlayerBankManager::GetInstance()->IsLoadsetLoaded(playerSet, 0);
         ++i)
        Pass();
    ASSERT_TRUE(Game::PlayerBankManager::GetInstance()->IsLoadsetLoaded(playerSet, 0));
    const LoadSet* set = System::LoadSetManager::GetInstance()->FindLoadSet(playerSet, 0);
    ASSERT_NE(set, nullptr);
    EXPECT_NE(set->FindModelData(), nullptr);
    EXPECT_NE(set->FindMotionPackage(), nullptr);
    EXPECT_NE(Animation::FindAnimationPackData(*set), nullptr);
    ASSERT_TRUE(ReachPlay());
    EXPECT_NE(Character::GetCharacterParam(static_cast<uint32_t>(kFirstMissionPlayer)), nullptr)
        << "the common data set's parameters are bound once the run has loaded";
    const Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    ASSERT_NE(player, nullptr) << "the story placed the player";
    EXPECT_EQ(player->GetCharacterKind(), 2);
}

// The run binds the player's Finder to the Finder HUD its guide map's set
// loads; the next run, after the scene unloaded that set and the new one
// loaded it again, binds its new player to the HUD made anew.
TEST_F(SceneFlowEndToEndTest, EachRunFeedsTheFinderHudItLoaded)
{
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ASSERT_NO_FATAL_FAILURE(StartNewGame());
    ASSERT_TRUE(ReachGuideMapLoad());
    ASSERT_TRUE(HasPlacedPlayer());
    ASSERT_TRUE(ReachPlay());
    const Layout::MainFinderLayout* hud = Layout::MainFinderLayout::GetForCurrentMission();
    ASSERT_NE(hud, nullptr) << "the guide map's set holds the Finder HUD";
    EXPECT_EQ(BoundFinderHud(), hud);

    ChoosePauseItem(kDownsToMissionSelect);
    ASSERT_TRUE(PassUntilScene("mission select", kSceneLimit));
    Passes(kSettlePasses);
    ASSERT_TRUE(PressUntilScene(Menu::kActionMenuDecide, "in-game", kMostMenuPresses));
    ASSERT_TRUE(ReachGuideMapLoad());
    ASSERT_TRUE(HasPlacedPlayer());
    ASSERT_TRUE(ReachPlay());
    ASSERT_NE(Layout::MainFinderLayout::GetForCurrentMission(), nullptr);
    EXPECT_EQ(BoundFinderHud(), Layout::MainFinderLayout::GetForCurrentMission());
}

// Mission select from the title: "load", no to continuing, yes to mission
// select; left without a choice, it goes back to the title.
TEST_F(SceneFlowEndToEndTest, MissionSelectFromTheTitleLeftWithoutAChoiceGoesBackToTheTitle)
{
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ChooseTitleItem(Menu::kActionMenuLeft, 0);
    AnswerNo();
    Passes(kSettlePasses);
    AnswerYes();
    ASSERT_TRUE(PassUntilScene("mission select", kSceneLimit));
    Passes(kSettlePasses);
    ASSERT_TRUE(PressUntilScene(Menu::kActionMenuCancel, "title menu", kMostMenuPresses));

    const std::vector<std::string> expected = {"boot", "out-game load", "title menu", "mission select",
                                               "title menu"};
    EXPECT_EQ(Scenes(), expected);
}

// Mission select from the title, a mission chosen: the run starts, and the
// scene is torn down in play when the test ends.
TEST_F(SceneFlowEndToEndTest, AMissionChosenInMissionSelectStartsTheRun)
{
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ChooseTitleItem(Menu::kActionMenuLeft, 0);
    AnswerNo();
    Passes(kSettlePasses);
    AnswerYes();
    ASSERT_TRUE(PassUntilScene("mission select", kSceneLimit));
    Passes(kSettlePasses);
    ASSERT_TRUE(PressUntilScene(Menu::kActionMenuDecide, "in-game", kMostMenuPresses));
    Passes(kSettlePasses);

    const std::vector<std::string> expected = {"boot", "out-game load", "title menu", "mission select",
                                               "in-game"};
    EXPECT_EQ(Scenes(), expected);
}

// The out-game screens over the template content's layout files: every
// screen set the walk loads is read, and no screen looks up a pane or an
// animation that its file lacks (the names each screen asks for are in the
// template's layouts). Title, options and back:
TEST_F(SceneFlowEndToEndTest, TheTitleAndItsOptionsFindEveryNameInTheirLayouts)
{
    Layout::TakeLookupMisses();
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    EXPECT_EQ(UnreadLayouts(kOutgameMenuKinds), std::vector<std::string>{});
    ChooseTitleItem(Menu::kActionMenuRight, kRightsToOptions);
    Passes(kSettlePasses);
    EXPECT_NE(Layout::LayoutManager::GetInstance()->FindLayout(kOptionKind), nullptr) << "the options opened";
    Press(Menu::kActionMenuCancel);
    Passes(kSettlePasses);
    OpenTitleMenu();
    EXPECT_EQ(SceneName(), "title menu");
    EXPECT_EQ(Layout::TakeLookupMisses(), std::vector<std::string>{});
}

// A new game from the title, through its text screen into the run.
TEST_F(SceneFlowEndToEndTest, ANewGameFindsEveryNameInItsLayouts)
{
    Layout::TakeLookupMisses();
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ASSERT_NO_FATAL_FAILURE(StartNewGame());
    EXPECT_EQ(Layout::TakeLookupMisses(), std::vector<std::string>{});
}

// Mission select from the title: its mission list and costume select
// opened from it.
TEST_F(SceneFlowEndToEndTest, MissionSelectAndCostumeSelectFindEveryNameInTheirLayouts)
{
    Layout::TakeLookupMisses();
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ChooseTitleItem(Menu::kActionMenuLeft, 0);
    AnswerNo();
    Passes(kSettlePasses);
    AnswerYes();
    ASSERT_TRUE(PassUntilScene("mission select", kSceneLimit));
    Passes(kSettlePasses);
    const Layout::LayoutMissionSelect* missions = Layout::GetMissionSelect();
    ASSERT_NE(missions, nullptr);
    EXPECT_EQ(missions->GetState(), Layout::LayoutMissionSelect::kShown);
    Press(kActionCostume);
    Passes(kSettlePasses);
    const Layout::LayoutCostumeSelect* costumes = Layout::GetCostumeSelect();
    ASSERT_NE(costumes, nullptr);
    EXPECT_EQ(costumes->GetState(), Layout::LayoutCostumeSelect::kShown) << "costume select opened";
    EXPECT_EQ(SceneName(), "mission select");
    EXPECT_EQ(Layout::TakeLookupMisses(), std::vector<std::string>{});
}

// The art book from the title: its top page opens over its read layouts.
TEST_F(SceneFlowEndToEndTest, TheArtBookTopFindsEveryNameInItsLayouts)
{
    Layout::TakeLookupMisses();
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ChooseTitleItem(Menu::kActionMenuRight, kRightsToArtBook);
    ASSERT_TRUE(PassUntilScene("digital art book", kSceneLimit));
    Passes(kArtBookOpenPasses);
    EXPECT_EQ(UnreadLayouts(kArtBookTopKinds), std::vector<std::string>{});
    Press(Menu::kActionMenuCancel);
    Passes(kSettlePasses);
    AnswerYes();
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    EXPECT_EQ(Layout::TakeLookupMisses(), std::vector<std::string>{});
}

// A new game's run up to its play step and the pause menu opened over it:
// every in-game screen set the run loads is read, and no screen looks up a
// name its file lacks.
TEST_F(SceneFlowEndToEndTest, TheRunAndItsPauseMenuFindEveryNameInTheirLayouts)
{
    Layout::TakeLookupMisses();
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ASSERT_NO_FATAL_FAILURE(StartNewGame());
    ASSERT_TRUE(ReachGuideMapLoad());
    ASSERT_TRUE(HasPlacedPlayer());
    ASSERT_TRUE(ReachPlay());
    Press(Game::IngamePlay::kActionPause);
    Passes(kSettlePasses);
    EXPECT_NE(Layout::LayoutManager::GetInstance()->FindLayout(kPauseKind), nullptr) << "the pause menu opened";
    EXPECT_EQ(UnreadLayouts(kIngameKinds), std::vector<std::string>{});
    EXPECT_EQ(Layout::TakeLookupMisses(), std::vector<std::string>{});
}

// A new game's first run enters the template stage: the mission's start
// event changes to the stage's zone, whose stage areas load BOCHI_00; every
// file of the stage, its zone, the mission's story and the touch-mode
// script is read, the stage is live, and the player stands at the zone
// change's place in room A.
TEST_F(SceneFlowEndToEndTest, ANewGameEntersTheTemplateStageAtItsStart)
{
    namespace ts = testsupport::template_stage;
    LoadLineRecorder lines;
    ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());

    const std::string folder = std::string("stage/") + ts::kFolder + "/" + ts::kFolder;
    const std::string effects = std::string("effect/416_") + ts::kFolder + "/";
    EXPECT_EQ(lines.FailedBelow({"stage/", "area/", "zone/BOCHI/", "story/", "touchmode/", effects}),
              std::vector<std::string>{});
    EXPECT_EQ(lines.NotLoaded({"story/m01a.spd", "touchmode/touchmode.tmscript", "area/BOCHI.sad",
                               "zone/BOCHI/BOCHI_route.bin", folder + ".sod", folder + ".gmpk", folder + ".gapk",
                               folder + ".cod", folder + ".lad", folder + ".wad", folder + ".rad",
                               effects + "416_" + ts::kFolder + ".gepk"}),
              std::vector<std::string>{});
    const Stage::StageBase* stage = Stage::GetStage(ts::kStageId);
    ASSERT_NE(stage, nullptr) << "the stage was made";
    EXPECT_TRUE(stage->IsActive());
    const Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    const Math::Vector4& at = player->GetWorldMatrix().r[3];
    EXPECT_NEAR(at.x, ts::kStart.x, 1.0f);
    EXPECT_NEAR(at.z, ts::kStart.z, 1.0f);
}

// The first run's common sets, the film's item set, the item sets of the
// flash light and camera the player carries and the zone's sound bank load
// from the template's files through the game's own rows; no file that the
// rows name for the template's items, effects and banks fails (the hair,
// KAGOME's set and the voice banks are not asked for before the run
// plays), and the item data block is bound.
TEST_F(SceneFlowEndToEndTest, TheFirstRunLoadsTheTemplatesItemAndEffectSets)
{
    namespace files = testsupport::template_files;
    LoadLineRecorder lines;
    ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());
    const auto ready = [] {
        for (const uint32_t set : {478u, 479u, 640u, 642u, 681u}) {
            const LoadSet* loaded = System::LoadSetManager::GetInstance()->FindLoadSet(set, 0);
            if (loaded == nullptr || !loaded->IsReady())
                return false;
        }
        return true;
    };
    for (int32_t i = 0; i < kSceneLimit && !ready(); ++i)
        Pass();
    EXPECT_TRUE(ready()) << "the common sets and the items' sets are ready";
    std::vector<std::string> named = {files::kCommonEffects,    files::kItemKindData, files::kCameraModel,
                                      files::kFlashLightModel, files::kFilmModel,    files::kHairScript,
                                      files::kGhostEffects};
    named.insert(named.end(), std::begin(files::kSoundBanks), std::end(files::kSoundBanks));
    EXPECT_EQ(lines.FailedBelow(named), std::vector<std::string>{});
    EXPECT_EQ(lines.NotLoaded({files::kCommonEffects, files::kItemKindData, files::kCameraModel,
                               files::kFlashLightModel, files::kFilmModel,
                               files::kSoundBanks[0]}),
              std::vector<std::string>{});
    EXPECT_NE(Item::GetItemKindData(Item::FindItemKind("KAGOME_HAIR")), nullptr) << "the item data block is bound";
}

// The first mission's events answer where the player stands: the save
// point records its story step and the run goes on; at the item's place the
// pickup's event ends the mission, which leaves the run.
TEST_F(SceneFlowEndToEndTest, TheFirstMissionsEventsAnswerWhereThePlayerStands)
{
    namespace ts = testsupport::template_stage;
    namespace es = Game::Story::EventScript;
    ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());
    const auto saved = [] { return es::GetVariable(es::kStoryStepVariable) == ts::kSavedStoryStep; };
    EXPECT_FALSE(saved()) << "no save before the save point";
    const size_t scenes = Scenes().size();
    EXPECT_TRUE(StandPlayerUntil(ts::kSavePoint, saved)) << "the save point records its step";
    Passes(kSettlePasses);
    EXPECT_EQ(Scenes().size(), scenes) << "the run goes on after the save";

    // The item's count is the item table's to keep (it clamps to the slot's
    // most); the pickup's event goes on to the mission's end.
    StandPlayerUntil(ts::kItemPlace, [] { return false; });
    for (int32_t i = 0; i < kSceneLimit && Scenes().size() == scenes; ++i)
        Pass();
    EXPECT_GT(Scenes().size(), scenes) << "the mission's end left the run";
}

// The stage's rain areas go on where it is made: the zone change that
// switches a zone's areas on runs before the stage exists, so only the
// stage's creation can register them. Standing in room B puts the player
// under the leak (its file's parameters, not zeros) and wets her; room A
// stays dry.
TEST_F(SceneFlowEndToEndTest, TheFirstMissionsRoomBRegistersItsRainAreas)
{
    namespace ts = testsupport::template_stage;
    namespace rain = Game::RainArea;
    ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());
    const auto underTheLeak = [] {
        const rain::RainAreaObject* area = rain::GetCurrentRainArea();
        return area != nullptr && area != rain::GetDummyRainArea();
    };
    EXPECT_TRUE(StandPlayerUntil(ts::kRoomA, [] { return true; }));
    EXPECT_FALSE(underTheLeak()) << "room A is dry";
    // The stage and its areas come from loads that run beside the frames:
    // on a busy machine they take more passes, so the waits are long.
    ASSERT_TRUE(StandPlayerUntil(ts::kRoomB, underTheLeak, kSceneLimit)) << "room B's rain area is registered";
    const rain::RainAreaObject* leak = rain::GetCurrentRainArea();
    EXPECT_FLOAT_EQ(leak->params[3][2], 1500.0f) << "rain_range";
    EXPECT_FLOAT_EQ(leak->params[5][1], 30.0f) << "rain_speed_min";
    EXPECT_FLOAT_EQ(leak->params[2][1], 0.0f) << "straight down";
    const Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(StandPlayerUntil(ts::kRoomB, [] {
        const Game::Player::PlayerObject* p = Game::Player::GetPlayerObject();
        return p != nullptr && p->IsRainExposed() && p->GetWetness() > 0.0f;
    }, kSceneLimit)) << "the rain wets her";
}


// Room B's stage area also loads the terrain stage: once she stands there
// the stage is made from its set, and the frames cull its terrain into the
// main list and draw it in the G-buffer (the draw's milestone line says so).
TEST_F(SceneFlowEndToEndTest, TheFirstMissionsRoomBLoadsTheTerrainStageAndDrawsItsTerrain)
{
    namespace ts = testsupport::template_stage;
    testsupport::MilestoneLines lines;
    ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());
    EXPECT_TRUE(StandPlayerUntil(ts::kRoomA, [] { return true; }));
    EXPECT_EQ(Stage::GetStage(ts::kTerrainStageId), nullptr) << "room A's area loads BOCHI_00 only";
    ASSERT_TRUE(StandPlayerUntil(ts::kRoomB, [] { return Stage::GetStage(ts::kTerrainStageId) != nullptr; },
                                 kSceneLimit))
        << "room B's area made the terrain stage";
    LoadSet* set = System::FindLiveLoadSet(kTerrainStageSet);
    ASSERT_NE(set, nullptr);
    const auto* resource =
        static_cast<const System::TerrainDataResource*>(set->FindPublishedInChain(System::kSlotTerrainData));
    ASSERT_NE(resource, nullptr);
    ASSERT_NE(resource->GetTerrain(), nullptr) << "the reader took the terrain file";
    EXPECT_NE(resource->GetTerrainShader(), nullptr) << "the terrain shader item";
    EXPECT_NE(resource->GetScreenTarget(), nullptr) << "a QMFK terrain draws through a screen buffer";
    ASSERT_NE(resource->GetShadowShader(), nullptr) << "the shadow shader item";
    ASSERT_NE(resource->GetShadowMapper(), nullptr);
    EXPECT_EQ(resource->GetShadowShader()->GetShadowMapper(), resource->GetShadowMapper());
    EXPECT_EQ(resource->GetTerrain()->ShadowShader(), resource->GetShadowShader());
    const std::string drawn = "terrain: a stage's terrain draws in the G-buffer, 1 of 1 leaves in view";
    const std::string shadowed =
        "terrain: a stage's terrain draws its shadow casters, 1 of 1 leaves, with its own shadow mapper";
    StandPlayerUntil(ts::kRoomB, [] { return false; }, kDrawnPasses);
    const qmgl::CTerrainDrawList* list = resource->GetDrawState(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Count(), 1u) << "the frames' cull takes the leaf over room B's floor";
    const std::vector<std::string> taken = lines.Take();
    EXPECT_NE(std::find(taken.begin(), taken.end(), drawn), taken.end());
    EXPECT_NE(std::find(taken.begin(), taken.end(), shadowed), taken.end()) << "room B's daylight casts the terrain";
    // Each patch draw handed the terrain shader's light-map accessory the
    // terrain's baked light map (pack C): its size and its record's HDR
    // scale reached the current light-map settings the accessory uploads.
    ASSERT_NE(resource->GetTerrainShader()->FindAccessory("LightMap"), nullptr);
    const qmgl::CLightMapSettings* settings = qmgl::GetCurrentLightMapSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->lightMapInfo[0], 16);
    EXPECT_EQ(settings->lightMapInfo[1], 16);
    EXPECT_EQ(settings->hdrParameter, 4.0f);
}

}  // namespace
