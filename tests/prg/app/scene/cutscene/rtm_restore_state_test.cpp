#include "app/scene/cutscene/rtm_restore_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "game/stage/stage_registry.h"
#include "game/environment/weather_state.h"
#include "game/stage/stage_factory_table.h"
#include "game/stage/model/stage_model_entry.h"
#include "game/stage/stage_object_table.h"
#include "support/app/game_system_services_scope.h"
#include "support/arena_scope.h"
#include "support/loadset/bank_rig.h"
#include "support/recording_allocator.h"
#include "system/game_stage_manager.h"
#include "system/input/input_actions.h"

namespace {

using Game::RtmRestoreState;

// A stage whose objects with keys in `inactive` are not active.
class KeyStage final : public Stage::StageBase {
public:
    explicit KeyStage(Stage::StageID id) : StageBase(id) {}
    void Activate() override {}
    void Deactivate() override {}
    void CollectInactiveObjects(std::vector<uint32_t>& keys) const override
    {
        keys.insert(keys.end(), inactive.begin(), inactive.end());
    }
    std::set<uint32_t> inactive;
};

Stage::StageBase* BuildKeyStage(Stage::StageID id, Stage::StageCreateParams&)
{
    return new KeyStage(id);
}

class RtmRestoreStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Stage::ResetStageRegistry();
        Stage::SetPlainStageBuilder(&BuildKeyStage);
        System::Input::SetDirectionInputLock(false);
        Character::CharacterManager::Initialize();
        m_character = Character::CharacterManager::CreateCharacter(1, 1, 0);
        m_player = Game::Player::CreatePlayerObject(0, m_character);
        ASSERT_NE(m_player, nullptr);
        Game::Environment::CreateWeatherState();
        m_weather = Game::Environment::GetWeatherState();
        ASSERT_NE(m_weather, nullptr);
    }
    void TearDown() override
    {
        Game::Environment::DestroyWeatherState();
        Character::CharacterManager::Shutdown();
        Game::Player::ClearPlayerCharacter();
        Stage::DestroyAllStages();
        Stage::SetPlainStageBuilder(nullptr);
        System::Input::SetDirectionInputLock(false);
    }

    // The first `count` rows of the stage table as enabled stages, each
    // with inactive objects keyed by its row and 100 + its row.
    std::vector<KeyStage*> MakeStages(int32_t count)
    {
        std::vector<KeyStage*> made;
        for (int32_t i = 0; i < count; ++i) {
            Stage::StageCreateParams params;
            auto* stage = static_cast<KeyStage*>(Stage::CreateStage(Stage::GetStageFactoryTable()[i].id, params));
            if (stage == nullptr)
                break;
            Stage::SetStageEnabled(stage, true);
            stage->inactive = {static_cast<uint32_t>(i + 1), static_cast<uint32_t>(101 + i)};
            made.push_back(stage);
        }
        return made;
    }

    testsupport::ArenaScope m_arenas;
    Character::CharacterObject* m_character = nullptr;
    Game::Player::PlayerObject* m_player = nullptr;
    Game::Environment::WeatherState* m_weather = nullptr;
};

TEST_F(RtmRestoreStateTest, ApplyOnAClearedRecordChangesNothing)
{
    RtmRestoreState state;
    state.Clear();
    m_player->SetFlashlightEnabled(false);
    System::Input::SetDirectionInputLock(true);
    m_weather->SetRainEnabled(true);
    state.Apply();
    EXPECT_FALSE(m_player->GetFlashlightEnabled());
    EXPECT_TRUE(System::Input::IsDirectionInputLocked());
    EXPECT_TRUE(m_weather->IsRainEnabled());
    EXPECT_FALSE(state.IsHeld());
}

TEST_F(RtmRestoreStateTest, CaptureThenApplyPutsTheSwitchesBack)
{
    MakeStages(2);
    RtmRestoreState state;
    m_weather->SetRainEnabled(true);
    state.Capture();
    EXPECT_TRUE(state.IsHeld());
    EXPECT_TRUE(state.GetFlashlight());
    EXPECT_FALSE(state.GetDirectionLock());
    EXPECT_TRUE(state.GetRainFlag());
    EXPECT_FALSE(m_player->GetFlashlightEnabled());
    EXPECT_TRUE(System::Input::IsDirectionInputLocked());
    m_weather->SetRainEnabled(false);
    for (int pass = 0; pass < 2; ++pass) {  // twice: the same values twice
        state.Apply();
        EXPECT_TRUE(m_player->GetFlashlightEnabled());
        EXPECT_FALSE(System::Input::IsDirectionInputLocked());
        EXPECT_TRUE(m_weather->IsRainEnabled());
        EXPECT_TRUE(state.IsHeld());
        m_player->SetFlashlightEnabled(false);
    }
    // ClearStageSlots keeps the switches; Clear drops them.
    state.ClearStageSlots();
    EXPECT_TRUE(state.IsHeld());
    EXPECT_EQ(state.GetSlot(0).stageId, 0u);
    state.Clear();
    EXPECT_FALSE(state.IsHeld());
    EXPECT_FALSE(state.GetRainFlag());
}

TEST_F(RtmRestoreStateTest, OnlyTheFirstFourEnabledStagesGetSlots)
{
    std::vector<KeyStage*> stages = MakeStages(5);
    ASSERT_EQ(stages.size(), 5u);
    Stage::SetStageEnabled(stages[1], false);  // its slot stays empty
    RtmRestoreState state;
    state.Capture();
    EXPECT_EQ(state.GetSlot(0).stageId, stages[0]->GetId());
    EXPECT_EQ(state.GetSlot(1).stageId, 0u);
    EXPECT_EQ(state.GetSlot(3).stageId, stages[3]->GetId());
    EXPECT_EQ(state.GetSlot(0).keys, (RtmRestoreState::KeyList{1, 101}));
    EXPECT_TRUE(state.GetSlot(1).keys.empty());
    // The fifth stage has no slot, so the restore never restarts it.
    EXPECT_EQ(state.FindStageSlot(stages[4]->GetId()), nullptr);
    EXPECT_EQ(state.FindStageSlot(0), &state.GetSlot(1));  // the first empty slot
    Stage::SetStageEnabled(stages[1], true);
    state.ClearStageSlots();
    state.Capture();
    EXPECT_EQ(state.FindStageSlot(0), nullptr);  // four used, no match
    EXPECT_EQ(state.FindStageSlot(stages[2]->GetId()), &state.GetSlot(2));
}

TEST_F(RtmRestoreStateTest, RecapturingAfterClearReusesTheLists)
{
    std::vector<KeyStage*> stages = MakeStages(4);
    RtmRestoreState state;
    state.Capture();
    const uint32_t* storage[RtmRestoreState::kSlotCount];
    size_t capacity[RtmRestoreState::kSlotCount];
    for (int32_t i = 0; i < RtmRestoreState::kSlotCount; ++i) {
        storage[i] = state.GetSlot(i).keys.data();
        capacity[i] = state.GetSlot(i).keys.capacity();
        ASSERT_NE(storage[i], nullptr);
    }
    stages[2]->inactive = {7};  // shorter: still no growth
    state.Clear();
    state.Capture();
    for (int32_t i = 0; i < RtmRestoreState::kSlotCount; ++i) {
        EXPECT_EQ(state.GetSlot(i).keys.data(), storage[i]) << i;
        EXPECT_EQ(state.GetSlot(i).keys.capacity(), capacity[i]) << i;
    }
    EXPECT_EQ(state.GetSlot(2).keys, (RtmRestoreState::KeyList{7}));
}

// What the bank stages did, in order: "activate 2", "put 2 key 102", ...
std::vector<std::string> g_bankStageLog;

int32_t RowOfStage(uint32_t id)
{
    return static_cast<int32_t>(Stage::FindStageFactoryEntry(id) - Stage::GetStageFactoryTable());
}

// A stage of a bank set: logs its switches and the objects it puts away.
class BankKeyStage final : public Stage::StageBase {
public:
    explicit BankKeyStage(Stage::StageID id) : StageBase(id) {}
    void Activate() override { Log("activate"); }
    void Deactivate() override { Log("deactivate"); }
    void CollectInactiveObjects(std::vector<uint32_t>& keys) const override
    {
        keys.push_back(static_cast<uint32_t>(101 + RowOfStage(GetId())));
    }
    bool PutAwayObject(uint32_t key, qmgl::CCollisionWorld*, uint32_t) override
    {
        if (key != static_cast<uint32_t>(101 + RowOfStage(GetId())))
            return false;
        Log("put");
        g_bankStageLog.back() += " key " + std::to_string(key);
        return true;
    }

private:
    void Log(const char* what) { g_bankStageLog.push_back(std::string(what) + " " + std::to_string(RowOfStage(GetId()))); }
};

Stage::StageBase* BuildBankKeyStage(Stage::StageID id, Stage::StageCreateParams&)
{
    return new BankKeyStage(id);
}

// What the bank fixture builds its stages with.
Stage::StageBase* (*g_bankStageBuilder)(Stage::StageID, Stage::StageCreateParams&) = &BuildBankKeyStage;

// Five stages held by the game stage manager: sets 0-2 in the background
// bank, 3 and 4 in the stage bank, all loaded and enabled.
class RtmRestoreBankTest : public testsupport::BankRig {
protected:
    // The game's services in the bottom floor, as the game installs them.
    testsupport::GameSystemServicesScope m_systemServices;
    void SetUp() override
    {
        BankRig::SetUp();
        for (int32_t i = 0; i < 64; ++i)
            m_tables.stage[i].stageId = Stage::GetStageFactoryTable()[i].id;
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        Game::BgBankManager::GetInstance()->Initialize(64 * 1024, 4 * 64 * 1024, 4);
        Game::StageBankManager::GetInstance()->Initialize(64 * 1024, 3 * 64 * 1024, 3);
        g_bankStageLog.clear();
        Stage::ResetStageRegistry();
        Stage::SetPlainStageBuilder(g_bankStageBuilder);
        System::Input::SetDirectionInputLock(false);
        m_stages = Game::GameStage::GameStageManager::GetInstance();
        Load({0, 1, 2}, Game::GameStage::kBackgroundBank);
        Load({3, 4}, Game::GameStage::kStageBank);
        for (int32_t index = 0; index < 5; ++index)
            Game::GameStage::EnableStage(index);
        m_stages->UpdatePendingStages();
    }
    void TearDown() override
    {
        m_stages->Finalize();
        System::SingletonPtr<Game::GameStage::GameStageManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        Stage::DestroyAllStages();
        Stage::SetPlainStageBuilder(nullptr);
        System::Input::SetDirectionInputLock(false);
        BankRig::TearDown();
    }
    void Load(std::initializer_list<int32_t> indices, int32_t bank)
    {
        Game::GameStage::GameStageManager::StageIdList ids;
        for (int32_t index : indices) {
            testsupport::g_readyIndices.insert(index);
            ids.push_back(Stage::GetStageFactoryTable()[index].id);
        }
        m_stages->RequestBankLoads(ids, bank, 0);
        Game::BankManager& manager = *Game::GameStage::GameStageManager::BankOf(bank);
        ASSERT_TRUE(StepUntil(manager, [&] { return !manager.HasQueuedCommands(); }));
    }

    Game::GameStage::GameStageManager* m_stages = nullptr;
};

TEST_F(RtmRestoreBankTest, TheRestartReachesTheFourSlottedStagesAndNeverTheFifth)
{
    std::vector<Stage::StageBase*> all;
    Stage::GetAllStages(all);
    ASSERT_EQ(all.size(), 5u);
    for (Stage::StageBase* stage : all)
        ASSERT_TRUE(stage->IsEnabled() && stage->IsActive()) << RowOfStage(stage->GetId());

    RtmRestoreState state;
    state.Capture();
    g_bankStageLog.clear();
    state.Apply();
    // Each slotted stage is switched off and on again and its recorded
    // object put away; the fifth keeps running untouched.
    std::vector<std::string> expected;
    for (int32_t slot = 0; slot < RtmRestoreState::kSlotCount; ++slot) {
        const int32_t row = RowOfStage(state.GetSlot(slot).stageId);
        expected.push_back("deactivate " + std::to_string(row));
        expected.push_back("activate " + std::to_string(row));
        expected.push_back("put " + std::to_string(row) + " key " + std::to_string(101 + row));
    }
    EXPECT_EQ(g_bankStageLog.size(), expected.size());
    for (const std::string& line : expected)
        EXPECT_NE(std::find(g_bankStageLog.begin(), g_bankStageLog.end(), line), g_bankStageLog.end()) << line;
    const int32_t fifth = RowOfStage(all[4]->GetId());
    EXPECT_EQ(state.FindStageSlot(all[4]->GetId()), nullptr);
    const std::string f = std::to_string(fifth);
    for (const std::string& line : g_bankStageLog) {
        EXPECT_NE(line, "activate " + f);
        EXPECT_NE(line, "deactivate " + f);
        EXPECT_NE(line.rfind("put " + f + " ", 0), 0u) << line;
    }
    for (Stage::StageBase* stage : all)
        EXPECT_TRUE(stage->IsActive()) << RowOfStage(stage->GetId());
}

// A stage that keeps its objects in an object table as the content stages
// do: four records, objects for records 0, 1 and 3 (record 2 has none).
// Switching the stage on activates every object, switching it off
// deactivates them all. At first only object 0 is active.
class TableStage final : public Stage::StageBase {
public:
    static constexpr uint64_t kRecords = 4;

    explicit TableStage(Stage::StageID id) : StageBase(id), m_table(&m_allocator)
    {
        m_table.SetRecords(1, m_records, kRecords);
        for (uint64_t i : {0u, 1u, 3u})
            m_table.CreateStaticObject(&m_records[i], &m_entries[i]);
        m_table.ActivateObject(Object(0));
    }
    ~TableStage() override { m_table.Clear(); }
    void Activate() override { m_table.ActivateAll(); }
    void Deactivate() override { m_table.DeactivateAll(); }
    const Stage::StageObjectTable* GetObjectTable() const override { return &m_table; }

    Stage::StageObject* Object(uint64_t record) const { return m_table.Find(&m_records[record]); }
    bool IsObjectActive(uint64_t record) const { return (Object(record)->flags & Stage::StageObject::kActive) != 0; }
    bool IsObjectHidden(uint64_t record) const { return (m_entries[record].indexWord & Stage::kEntryHiddenBit) != 0; }
    // Object 0 active, the others not.
    void OnlyFirstActive()
    {
        m_table.DeactivateAll();
        m_table.ActivateObject(Object(0));
    }
    // What an event does: it shows and activates every object.
    void ShowAll()
    {
        m_table.ActivateAll();
        for (Stage::StageModelEntry& entry : m_entries)
            Stage::StageObjectModel::SetVisible(&entry, true);
    }

private:
    testsupport::RecordingAllocator m_allocator;
    Stage::StageObjectRecord m_records[kRecords] = {};
    Stage::StageModelEntry m_entries[kRecords];
    Stage::StageObjectTable m_table;
};

Stage::StageBase* BuildTableStage(Stage::StageID id, Stage::StageCreateParams&)
{
    return new TableStage(id);
}

// The stage's own object table answers the restore: the capture keeps the
// records of its inactive objects, and after the event each slotted stage,
// restarted, puts exactly those of its own objects away again (hidden and
// inactive), while the stage without a slot keeps what the event showed.
class RtmRestoreTableTest : public RtmRestoreBankTest {
protected:
    void SetUp() override
    {
        g_bankStageBuilder = &BuildTableStage;
        RtmRestoreBankTest::SetUp();
    }
    void TearDown() override
    {
        RtmRestoreBankTest::TearDown();
        g_bankStageBuilder = &BuildBankKeyStage;
    }
};

TEST_F(RtmRestoreTableTest, EachStagePutsAwayTheObjectsOfItsOwnTableThatWereInactive)
{
    std::vector<Stage::StageBase*> all;
    Stage::GetAllStages(all);
    ASSERT_EQ(all.size(), 5u);
    for (Stage::StageBase* stage : all) {
        ASSERT_TRUE(stage->IsEnabled() && stage->IsActive()) << RowOfStage(stage->GetId());
        static_cast<TableStage*>(stage)->OnlyFirstActive();
    }

    RtmRestoreState state;
    state.Capture();
    for (int32_t slot = 0; slot < RtmRestoreState::kSlotCount; ++slot)
        EXPECT_EQ(state.GetSlot(slot).keys, (RtmRestoreState::KeyList{1, 3})) << slot << ": record 2 has no object";
    for (Stage::StageBase* stage : all)
        static_cast<TableStage*>(stage)->ShowAll();
    state.Apply();

    for (Stage::StageBase* stage : all) {
        const auto* table = static_cast<const TableStage*>(stage);
        const std::string row = std::to_string(RowOfStage(stage->GetId()));
        EXPECT_TRUE(table->IsObjectActive(0)) << row;
        EXPECT_FALSE(table->IsObjectHidden(0)) << row;
        const bool slotted = state.FindStageSlot(stage->GetId()) != nullptr;
        for (uint64_t record : {1u, 3u}) {
            EXPECT_EQ(table->IsObjectActive(record), !slotted) << row << ", record " << record;
            EXPECT_EQ(table->IsObjectHidden(record), slotted) << row << ", record " << record;
        }
    }
}

}  // namespace
