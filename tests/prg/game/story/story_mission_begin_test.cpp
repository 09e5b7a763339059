// A mission's begin: SetStartPoint, the set-up's waits, placing the player
// and starting the events fresh or from the saved list; the carried time and
// score of a chained mission; the scene frame and the player kind's acts;
// and, over the game's own services, the two character bank sets of a start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/story/scene_selection.h"
#include "system/singleton_ptr.h"
#include "character/act/act_command_queue.h"
#include "character/character_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "game/ghost/ghost_encounter.h"
#include "game/ghost/ghost_manager.h"
#include "game/ghost/zone_ghost.h"
#include "game/hint_subject/hint_point_manager.h"
#include "game/route_search/area_lookup.h"
#include "game/story/story_data/data_manage.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/start_point.h"
#include "game/story/story_game_services.h"
#include "game/story/story_manager.h"
#include "game/story/story_setup_services.h"
#include "item/inventory/item_state.h"
#include "sound/sound_layout_manager.h"
#include "support/arena_scope.h"
#include "support/game/event_script_assembler.h"
#include "support/game/spd_writer.h"
#include "support/game/start_point_scope.h"
#include "support/loadset/bank_rig.h"
#include "system/save/save_data_manager.h"

namespace {

using Game::Story::StoryManager;
namespace ES = Game::Story::EventScript;

// Records what the set-up asks for; each wait holds until the test lets it go.
class RecordingServices final : public Game::Story::StorySetupServices {
public:
    void LoadMissionBank(int32_t entry, int32_t subEntry) override
    {
        log.push_back("mission bank " + std::to_string(entry) + "/" + std::to_string(subEntry));
    }
    bool IsMissionBankLoaded(int32_t, int32_t) override { return missionBankReady; }
    void LoadPlayerBank(int32_t kind, int32_t startPoint) override
    {
        log.push_back("player bank " + std::to_string(kind) + " at " + std::to_string(startPoint));
    }
    bool IsPlayerBankReady(int32_t) override { return playerBankReady; }
    void SelectCharacterBankSetTable(int32_t table) override
    {
        log.push_back("bank set table " + std::to_string(table));
    }
    void RequestCharacterBankSet(int32_t id) override { log.push_back("bank set " + std::to_string(id)); }
    void AddCharacterBankSet(int32_t id) override { log.push_back("second bank set " + std::to_string(id)); }
    bool IsCharacterBankSetReady() override { return bankSetReady; }
    void StartBankRestores(const uint8_t*, size_t, uint32_t commands[3]) override
    {
        log.push_back("restores");
        for (int32_t i = 0; i < 3; ++i)
            commands[i] = static_cast<uint32_t>(100 + i);
    }
    bool IsBankCommandDone(int32_t, uint32_t) override { return restoresDone; }
    void RestoreStageStates(const uint8_t*, size_t) override { log.push_back("stage states"); }
    const uint8_t* FindStoryData(int32_t entry, size_t* size) override
    {
        log.push_back("story data " + std::to_string(entry));
        *size = storyData.size();
        return storyData.empty() ? nullptr : storyData.data();
    }
    void PlacePlayer(const Game::Story::PlayerPlacement& placement) override
    {
        placed.push_back(placement);
        log.push_back("place");
    }
    void ReleasePlayer() override { log.push_back("release player"); }
    void WritePlayerRegions(uint8_t*, size_t) override {}
    void ReadCostume(const uint8_t*, size_t) override {}
    int32_t FindPlayerAreaCode() override { return -1; }

    bool missionBankReady = true;
    bool playerBankReady = true;
    bool bankSetReady = true;
    bool restoresDone = true;
    std::vector<uint8_t> storyData;
    std::vector<std::string> log;
    std::vector<Game::Story::PlayerPlacement> placed;
};

// Mission 12 as these tests play it: a stage to stream in, two bank sets, a
// mission bank and first events numbered from 2100 in the table.
Game::Story::StartPoint TestMission()
{
    Game::Story::StartPoint p = *Game::Story::GetStartPoint(Game::Story::kEndStartPoint);
    p.position = {10.0f, 20.0f, 30.0f, 0.0f};
    p.yaw = 0.5f;
    p.zone = 3;
    p.subZone = 1;
    p.stageId = 0x1234;
    p.characterBankSet = 7;
    p.secondCharacterBankSet = 8;
    p.firstEvent = 2105;
    p.missionFirstEvent = 2100;
    p.playerKind = 1;
    p.missionBankEntry = 900;
    p.missionBankSubEntry = 1;
    return p;
}

// Events 0-2, then 1000-1005; each halts where it starts, so its thread stays.
std::vector<uint8_t> TestStoryData()
{
    testsupport::EventScriptAssembler halt;
    halt.Op(testsupport::EventScriptAssembler::kHalt);
    std::vector<std::vector<uint8_t>> code(9, halt.Bytes());
    testsupport::SpdWriter spd;
    spd.Header().Events(3, 1000, code);
    return spd.Take();
}

class StoryMissionBeginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game::Story::InitializeStartPoints();
        Game::ZoneManager::GetInstance()->Reset();
        m_saves = System::SaveDataManager::Create();
        ES::EventScriptControl::GetInstance()->Stop();
        Game::Story::SetStorySetupServices(&m_services);
        m_services.storyData = TestStoryData();
    }
    void TearDown() override
    {
        Game::Story::SetStorySetupServices(nullptr);
        ES::EventScriptControl::GetInstance()->Stop();
        Game::Story::DataManage::GetInstance()->Reset();
        Game::ZoneManager::GetInstance()->Reset();
        m_saves->Release();
    }
    static void RunZones()
    {
        for (int32_t i = 0; i < 20 && Game::ZoneManager::GetInstance()->IsBusy(); ++i)
            Game::ZoneManager::GetInstance()->Update();
        ASSERT_FALSE(Game::ZoneManager::GetInstance()->IsBusy());
    }
    static std::vector<int32_t> ThreadIds()
    {
        std::vector<int32_t> ids;
        for (const ES::ScriptThread& thread : ES::EventScriptControl::GetInstance()->GetThreads())
            ids.push_back(thread.GetEventId());
        return ids;
    }

    static void DropGhostManager()
    {
        System::SingletonPtr<Game::Ghost::GhostManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    }

    RecordingServices m_services;
    System::SaveDataManager* m_saves = nullptr;
};

TEST_F(StoryMissionBeginTest, AFreshBeginWaitsForItsLoadsThenStartsTheMissionsEvent)
{
    testsupport::ScopedStartPoint mission(12, TestMission());
    ES::SetVariable(0, 7);
    ES::SetStoryFlag(100, true);
    ES::SetPersistentFlag(1024, true);
    ES::SetPersistentFlag(1000, true);
    StoryManager story;
    ES::SetVariable(0, 7);
    ES::SetStoryFlag(100, true);
    ES::SetPersistentFlag(1024, true);
    ES::SetPersistentFlag(1000, true);
    story.SetPlayTime(55.0);
    story.SetStartPoint(12, false);

    EXPECT_EQ(story.GetBeginMode(), StoryManager::kBeginFresh);
    EXPECT_FALSE(story.IsResumed());
    EXPECT_EQ(ES::GetVariable(0), -1);
    EXPECT_FALSE(ES::GetStoryFlag(100));
    EXPECT_FALSE(ES::GetPersistentFlag(1024));
    EXPECT_TRUE(ES::GetPersistentFlag(1000));
    EXPECT_EQ(story.GetPlayTime(), 0.0);
    EXPECT_FALSE(story.IsStepActive());
    EXPECT_EQ(story.GetBeginStep(), -1);
    EXPECT_EQ(m_services.log, (std::vector<std::string>{"mission bank 900/1", "player bank 1 at 12",
                                                         "bank set table 3", "bank set 7", "second bank set 8"}));
    EXPECT_EQ(story.GetBeginPosition().y, 20.0f);
    EXPECT_EQ(story.GetBeginYaw(), 0.5f);
    EXPECT_EQ(story.GetBeginStageId(), 0x1234u);
    ASSERT_NE(Game::ZoneManager::GetInstance()->GetRequest(), nullptr);

    // Each wait holds the set-up on its own.
    EXPECT_TRUE(story.UpdateSetup());  // the zone change runs
    RunZones();
    m_services.log.clear();
    for (bool* ready : {&m_services.bankSetReady, &m_services.playerBankReady, &m_services.missionBankReady}) {
        *ready = false;
        EXPECT_TRUE(story.UpdateSetup());
        *ready = true;
    }
    EXPECT_TRUE(m_services.log.empty());
    EXPECT_TRUE(m_services.placed.empty());

    EXPECT_FALSE(story.UpdateSetup());
    EXPECT_FALSE(story.IsSetupPending());
    ASSERT_EQ(m_services.placed.size(), 1u);
    EXPECT_FALSE(m_services.placed[0].resumed);
    EXPECT_EQ(m_services.placed[0].position.z, 30.0f);
    EXPECT_EQ(m_services.placed[0].stageId, 0x1234u);
    EXPECT_TRUE(story.AreEventsRunning());
    // First event + base - mission first event: 2105 + 1000 - 2100.
    ES::EventScriptControl* control = ES::EventScriptControl::GetInstance();
    EXPECT_EQ(control->GetMainEventId(), 1005);
    EXPECT_EQ(control->GetStartPoint(), 12);
    EXPECT_EQ(ThreadIds(), (std::vector<int32_t>{1005}));
    EXPECT_FALSE(story.UpdateSetup());
}

TEST_F(StoryMissionBeginTest, AResumedBeginRestoresTheSavedEventList)
{
    testsupport::ScopedStartPoint mission(12, TestMission());
    // A running mission with three events is saved.
    {
        Game::Story::DataManage::GetInstance()->Parse(m_services.storyData.data(), m_services.storyData.size());
        ES::EventScriptControl* control = ES::EventScriptControl::GetInstance();
        control->StartMissionEvents(1002, 12);
        ASSERT_NE(control->StartEvent(1, -1.0, nullptr), nullptr);
        ASSERT_NE(control->StartEvent(1004, -1.0, nullptr), nullptr);
        StoryManager saved;
        Game::ZoneManager::GetInstance()->SetCurrentZone(5u, 2u);
        saved.WriteGameData(m_saves->GetGameData(), System::SaveDataManager::kGameDataSize);
        Game::ZoneManager::GetInstance()->SetCurrentZone(0u, 0u);
        control->Stop();
        Game::Story::DataManage::GetInstance()->Reset();
    }
    StoryManager story;
    ES::SetVariable(0, 42);
    ES::SetStoryFlag(100, true);
    story.SetStartPoint(12, true);
    EXPECT_EQ(story.GetBeginMode(), StoryManager::kBeginResumed);
    EXPECT_TRUE(story.IsResumed());
    // The saved state stays: no fresh clears.
    EXPECT_EQ(ES::GetVariable(0), 42);
    EXPECT_TRUE(ES::GetStoryFlag(100));
    EXPECT_TRUE(story.IsStepActive());
    EXPECT_EQ(story.GetBeginStep(), 42);
    EXPECT_EQ(m_services.log,
              (std::vector<std::string>{"mission bank 900/1", "player bank 1 at 12", "bank set table 3",
                                        "bank set 7", "restores"}));
    // The saved zone, not the start point's stage.
    const Game::ZoneChangeRecord* request = Game::ZoneManager::GetInstance()->GetRequest();
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->zone, 5u);
    EXPECT_EQ(request->subZone, 2u);
    EXPECT_EQ(request->placePlayer, 0u);

    RunZones();
    m_services.restoresDone = false;
    EXPECT_TRUE(story.UpdateSetup());
    m_services.restoresDone = true;
    EXPECT_FALSE(story.UpdateSetup());
    ASSERT_EQ(m_services.placed.size(), 1u);
    EXPECT_TRUE(m_services.placed[0].resumed);
    EXPECT_NE(m_services.placed[0].gameData, nullptr);
    EXPECT_EQ(ThreadIds(), (std::vector<int32_t>{1002, 1, 1004}));
    EXPECT_EQ(m_services.log.back(), "story data 900");
}

TEST_F(StoryMissionBeginTest, WithoutStoryDataTheSetUpStillEnds)
{
    testsupport::ScopedStartPoint mission(12, TestMission());
    m_services.storyData.clear();
    StoryManager story;
    story.SetStartPoint(12, false);
    RunZones();
    EXPECT_FALSE(story.UpdateSetup());
    EXPECT_TRUE(ThreadIds().empty());
    EXPECT_EQ(m_services.placed.size(), 1u);
}

TEST_F(StoryMissionBeginTest, PlacingThePlayerRestartsTheZonesSoundLayout)
{
    testsupport::ScopedStartPoint mission(12, TestMission());
    // The game's layout manager, made here and let go at the end.
    struct LayoutsScope {
        ~LayoutsScope()
        {
            Sound::SoundLayoutManager::GetInstance()->Unload();
            System::SingletonPtr<Sound::SoundLayoutManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        }
    } scope;
    Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance();
    layouts->Unload();
    StoryManager story;
    story.SetStartPoint(12, false);
    RunZones();
    m_services.bankSetReady = false;
    EXPECT_TRUE(story.UpdateSetup());
    EXPECT_FALSE(layouts->IsRestartPending()) << "nobody is placed yet";
    m_services.bankSetReady = true;
    EXPECT_FALSE(story.UpdateSetup());
    ASSERT_EQ(m_services.placed.size(), 1u);
    // The layout's next step starts the running scene over.
    EXPECT_TRUE(layouts->IsRestartPending());
}

TEST_F(StoryMissionBeginTest, AFreshBeginNotesForTheFinderWhetherFilm1IsHeld)
{
    testsupport::ScopedStartPoint mission(12, TestMission());
    Game::Player::FinderCustomizeManager* finder = Game::Player::FinderCustomizeManager::GetInstance();
    Game::Baggage::BaggageManager* items = Game::Baggage::BaggageManager::GetInstance();
    struct Case {
        int32_t count;  // of item slot 5
        bool resumed;
        bool before;
        bool after;
    };
    const Case cases[] = {
        {2, false, false, true},
        {0, false, true, false},
        {2, true, false, false},  // a resumed begin leaves it
    };
    for (const Case& c : cases) {
        items->SetItemCount(5, c.count);
        ASSERT_EQ(items->GetItemCount(5), c.count);
        finder->SetSecondFilmHeld(c.before);
        StoryManager story;
        story.SetStartPoint(12, c.resumed);
        EXPECT_EQ(finder->IsSecondFilmHeld(), c.after) << c.count << (c.resumed ? " resumed" : " fresh");
    }
    items->SetItemCount(5, 0);
    finder->SetSecondFilmHeld(false);
}

TEST_F(StoryMissionBeginTest, TheSameStartPointOnlyClearsTheRestartMode)
{
    testsupport::ScopedStartPoint mission(12, TestMission());
    StoryManager story;
    story.SetStartPoint(12, false);
    m_services.log.clear();
    story.SetRestartMode(2);
    story.SetStartPoint(12, false);
    EXPECT_EQ(story.GetRestartMode(), 0);
    EXPECT_TRUE(m_services.log.empty());

    // -1 is recorded, and nothing begins.
    story.SetStartPoint(-1, false);
    EXPECT_EQ(story.GetStartPointIndex(), -1);
    EXPECT_TRUE(m_services.log.empty());
}

TEST_F(StoryMissionBeginTest, AChainedMissionStartsWithItsPredecessorsBest)
{
    struct Case {
        const char* name;
        int32_t next;
        int32_t difficulty;
        double time;
        int32_t score;
    };
    // Mission 26 is chained to its predecessor; 12 is not.
    const Case cases[] = {
        {"chained", 26, 1, 1234.0, 77},
        {"chained at 3 reads column 0", 26, 3, 600.0, 11},
        {"plain starts from 0", 12, 1, 0.0, 0},
    };
    for (const Case& c : cases) {
        StoryManager story;
        story.SetDifficulty(c.difficulty);
        story.SetStartPoint(25, false);
        *story.GetProgressRecord(25, 0) = {1, {}, 600.0f, 11, 0};
        *story.GetProgressRecord(25, 1) = {1, {}, 1234.0f, 77, 0};
        // 25's photos scored; the next mission does not start from them.
        story.AddTotalScore(500);
        // 25's clear names it the next run's predecessor, as the play
        // step's mission end does; the scene that played it ends, and the
        // next scene begins at the next start.
        story.SetPreviousStartPoint(25);
        story.EndScene();
        EXPECT_EQ(story.GetPreviousStartPoint(), 25) << c.name;
        story.SetStartPoint(c.next, false);
        EXPECT_EQ(story.GetPreviousStartPoint(), -1) << c.name;
        EXPECT_EQ(story.GetPlayTime(), c.time) << c.name;
        EXPECT_EQ(story.GetScore(), c.score) << c.name;
    }
}

TEST_F(StoryMissionBeginTest, TheSceneFrameClearsWhatTheMissionLeftBehind)
{
    testsupport::ScopedStartPoint mission(12, TestMission());
    // The ghost manager's parts live in a game arena of this test's.
    testsupport::ArenaScope arenas;
    DropGhostManager();
    StoryManager story;
    story.BeginScene();
    EXPECT_TRUE(story.IsSceneBegun());
    ASSERT_NE(Game::Ghost::GhostManager::GetInstance()->GetZoneGhost(), nullptr);
    EXPECT_EQ(Game::Ghost::GhostManager::GetInstance()->GetZoneGhost()->enabled, 1);
    EXPECT_EQ(Game::Ghost::GhostManager::GetInstance()->GetEncounter()->enabled, 1);
    DropGhostManager();
    story.SetStartPoint(12, false);
    RunZones();
    story.UpdateSetup();
    story.SetScriptMarkA(true);
    story.SetScriptMarkC(true);
    story.SetLensSwitched(true);
    m_services.log.clear();

    story.EndScene();
    EXPECT_FALSE(story.IsSceneBegun());
    EXPECT_EQ(story.GetStartPointIndex(), -1);
    EXPECT_EQ(story.GetPreviousStartPoint(), -1) << "no chained clear named 12 the next one's predecessor";
    EXPECT_EQ(story.GetBeginMode(), StoryManager::kBeginNone);
    EXPECT_FALSE(story.GetScriptMarkA() || story.GetScriptMarkC() || story.GetLensSwitched());
    EXPECT_EQ(story.GetBeginStageId(), 0u);
    EXPECT_EQ(story.GetBeginStep(), -1);
    EXPECT_EQ(m_services.log, (std::vector<std::string>{"release player"}));
    EXPECT_TRUE(ThreadIds().empty());
    EXPECT_FALSE(ES::EventScriptControl::GetInstance()->IsRunning());
}

// The room groups the last mission's scripts avoided or put last are gone
// when the next one begins, fresh or from a save; route searches over the
// new mission's rooms no longer pay for them.
TEST_F(StoryMissionBeginTest, AMissionBeginsWithoutTheLastOnesRoomGroups)
{
    testsupport::ScopedStartPoint mission(12, TestMission());
    testsupport::ArenaScope arenas;
    constexpr int32_t kAvoidedRoom = 305123;
    constexpr int32_t kLastRoom = 102045;
    for (const bool resumed : {false, true}) {
        StoryManager story;
        Game::RouteSearch::AreaLookup* graph = story.GetRouteGraph();
        graph->AddAvoidedRoomGroup(Game::RouteSearch::RoomGroupOf(kAvoidedRoom));
        graph->AddLowPriorityRoomGroup(Game::RouteSearch::RoomGroupOf(kLastRoom));
        story.SetStartPoint(12, resumed);
        ASSERT_EQ(story.GetRouteGraph(), graph);
        const Game::RouteSearch::RouteNode* avoided =
            graph->AddNode({0.0f, 0.0f, 0.0f, 0.0f}, 0, kAvoidedRoom, -1, 0, -1);
        const Game::RouteSearch::RouteNode* last = graph->AddNode({0.0f, 0.0f, 0.0f, 0.0f}, 0, kLastRoom, -1, 0, -1);
        ASSERT_NE(avoided, nullptr);
        ASSERT_NE(last, nullptr);
        EXPECT_FALSE(graph->IsAvoidedRoom(avoided)) << (resumed ? "resumed" : "fresh");
        EXPECT_FALSE(graph->IsLowPriorityRoom(last)) << (resumed ? "resumed" : "fresh");
        // The lists still work for the new mission's scripts.
        graph->AddAvoidedRoomGroup(Game::RouteSearch::RoomGroupOf(kAvoidedRoom));
        EXPECT_TRUE(graph->IsAvoidedRoom(avoided));
        graph->Clear();
    }
}

TEST(StoryPlayerKindActs, EachKindSetsItsMacroSlots)
{
    testsupport::ArenaScope arenas;
    Character::CharacterManager::Initialize();
    Character::ActCommandQueue::AddUser();
    struct Case {
        int32_t kind;
        int32_t slots[4];  // slots 8-11
    };
    const Case cases[] = {
        {0, {152, -1, -1, -1}}, {1, {152, -1, -1, -1}}, {2, {152, 152, 152, 152}},
        {3, {-1, -1, 152, -1}}, {4, {-1, -1, -1, -1}},  {-1, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        for (int32_t slot = 8; slot < 12; ++slot)
            Character::ActCommandQueue::SetModeSlot(slot, 99);
        Character::ActCommandQueue::SetModeSlot(7, 99);
        StoryManager::ApplyPlayerKindActs(c.kind);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(Character::ActCommandQueue::GetModeSlot(8 + i), c.slots[i]) << "kind " << c.kind << " slot " << 8 + i;
        EXPECT_EQ(Character::ActCommandQueue::GetModeSlot(7), 99) << c.kind;
    }
    Character::ActCommandQueue::RemoveUser();
    Character::CharacterManager::Shutdown();
}

TEST_F(StoryMissionBeginTest, TheControlAsksTheManagerForTheStepAndClearsTheHintPoints)
{
    testsupport::ArenaScope arenas;  // the hint list's nodes
    ES::EventScriptControl* control = ES::EventScriptControl::GetInstance();
    const ES::ControlHooks saved = control->GetHooks();
    StoryManager* story = StoryManager::GetInstance();
    story->InitializeEventScriptControl();
    const ES::ControlHooks hooks = control->GetHooks();
    ASSERT_NE(hooks.isStepActive, nullptr);
    ASSERT_NE(hooks.clearHintPoints, nullptr);

    testsupport::ScopedStartPoint mission(12, TestMission());
    ES::SetVariable(0, 3);
    story->SetStartPoint(12, true);  // a resumed begin keeps the step
    EXPECT_TRUE(hooks.isStepActive());
    story->EndScene();
    EXPECT_FALSE(hooks.isStepActive());

    // Stopping the events lets the story's hint points go.
    auto* hints = Game::HintSubject::HintPointManager::GetInstance();
    hints->AddHint(5, Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f});
    ASSERT_EQ(hints->GetCount(), 1);
    control->Stop();
    EXPECT_EQ(hints->GetCount(), 0);
    control->SetHooks(saved);
}

// The begin over the game's own set-up services and the real character bank
// set: the start point's set and its second one, in the table of its zone.
class StoryMissionBankSetTest : public testsupport::BankRig {
protected:
    static constexpr int32_t kZone = 15;
    static constexpr int32_t kFirstSet = 1;
    static constexpr int32_t kSecondSet = 2;

    void SetUp() override
    {
        BankRig::SetUp();
        Game::Story::InitializeStartPoints();
        Game::ZoneManager::GetInstance()->Reset();
        m_saves = System::SaveDataManager::Create();
        ES::EventScriptControl::GetInstance()->Stop();
        for (Game::BankSetTable& table : m_tables32)
            table = {nullptr, 0};
        m_tables32[kZone] = {kDescriptions, 3};
        Game::SetBankSetTables(m_tables32);
        System::SetLoadGroupTable(kGroups, 3);
        Game::CharacterBankManager::GetInstance()->Initialize();
        testsupport::g_readyIndices.insert({10, 11, 20});
        Game::Story::SetStorySetupServices(&m_services);
    }
    void TearDown() override
    {
        Game::Story::SetStorySetupServices(nullptr);
        ES::EventScriptControl::GetInstance()->Stop();
        Game::ZoneManager::GetInstance()->Reset();
        m_saves->Release();
        Game::CharacterBankManager::GetInstance()->ReleaseAllNow();
        BankRig::TearDown();
    }

    // Load groups 1 (set 10 with its item set 20) and 2 (set 11 over three
    // slots); set 1 loads group 1 into slot 0, set 2 group 2 into slots 1-3.
    static constexpr int32_t kNone = 0xFFFF;
    static constexpr System::LoadGroupRow kGroups[] = {
        {0, 4, {480, kNone, kNone, kNone, kNone, kNone}},
        {1, 1, {10, kNone, kNone, kNone, kNone, kNone}},
        {2, 3, {11, kNone, kNone, kNone, kNone, kNone}},
    };
    static constexpr Game::BankSetItem kFirst[] = {{Game::BankSetItem::kLoadGroup, 0, 0, 0, 1}};
    static constexpr Game::BankSetItem kSecond[] = {{Game::BankSetItem::kLoadGroup, 1, 3, 0, 2}};
    static constexpr Game::BankSetDescription kDescriptions[] = {
        {nullptr, 0, nullptr, 0, "NONE"},
        {kFirst, 1, nullptr, 0, "FIRST"},
        {kSecond, 1, nullptr, 0, "SECOND"},
    };

    Game::BankSetTable m_tables32[Game::kBankSetTableCount];
    Game::Story::GameStorySetupServices m_services;
    System::SaveDataManager* m_saves = nullptr;
};

TEST_F(StoryMissionBankSetTest, AStartWithTwoCharacterBankSetsEndsUpHoldingBoth)
{
    Game::Story::StartPoint point = *Game::Story::GetStartPoint(Game::Story::kEndStartPoint);
    point.zone = kZone;
    point.characterBankSet = kFirstSet;
    point.secondCharacterBankSet = kSecondSet;
    testsupport::ScopedStartPoint mission(12, point);
    StoryManager story;
    story.SetStartPoint(12, false);

    Game::CharacterBankManager* bank = Game::CharacterBankManager::GetInstance();
    EXPECT_FALSE(m_services.IsCharacterBankSetReady());
    for (int32_t step = 0; step < 64 && !m_services.IsCharacterBankSetReady(); ++step) {
        Game::UpdateCharacterBankSet();
        Step(*bank);
    }
    ASSERT_TRUE(m_services.IsCharacterBankSetReady());
    EXPECT_EQ(Game::GetCharacterBankSetId(), kFirstSet);
    EXPECT_NE(m_manager->FindLoadSet(10, 0), nullptr) << "the start point's set";
    EXPECT_NE(m_manager->FindLoadSet(11, 0), nullptr) << "its second set";
    EXPECT_TRUE(Game::IsBankSetLoaded(kFirstSet));
}

}  // namespace
