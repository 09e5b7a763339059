#include "system/game_stage_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/stage/stage_registry.h"
#include "game/stage/stage_factory_table.h"
#include "game/environment/zone/zone_manager.h"
#include "system/loadset/load_set.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/loadset/bank_rig.h"
#include "support/loadset/stage_bank_rig.h"
#include "qmgl/collision/world/contact_push.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "support/recording_allocator.h"

namespace {

using Game::GameStage::GameStageManager;
using Game::GameStage::StageSaveRecord;
using testsupport::g_readyIndices;

// What the fake stages did, in order: "create 5", "activate 5", ...
std::vector<std::string> g_stageLog;
// The collision object a fake stage puts into its world when active.
std::map<uint32_t, qmgl::CCollisionObject*> g_stageObjects;

// Stage set i holds the stage of row i of the factory table.
uint32_t IdOf(int32_t index)
{
    return Stage::GetStageFactoryTable()[index].id;
}
int32_t RowOf(uint32_t id)
{
    return static_cast<int32_t>(Stage::FindStageFactoryEntry(id) - Stage::GetStageFactoryTable());
}

class FakeStage final : public Stage::StageBase {
public:
    FakeStage(Stage::StageID id, qmgl::CCollisionWorld* world) : StageBase(id), m_world(world)
    {
        Log("create");
    }
    ~FakeStage() override { Log("destroy"); }
    void Activate() override
    {
        Log("activate");
        if (qmgl::CCollisionObject* object = Object(); object != nullptr && m_world != nullptr)
            m_world->AddObject(object);
    }
    void Deactivate() override
    {
        Log("deactivate");
        if (qmgl::CCollisionObject* object = Object(); object != nullptr && m_world != nullptr)
            m_world->RemoveObject(object);
    }

private:
    qmgl::CCollisionObject* Object() const
    {
        auto found = g_stageObjects.find(GetId());
        return found != g_stageObjects.end() ? found->second : nullptr;
    }
    void Log(const char* what) { g_stageLog.push_back(std::string(what) + " " + std::to_string(RowOf(GetId()))); }
    qmgl::CCollisionWorld* m_world;
};

Stage::StageBase* MakeFakeStage(Stage::StageID id, Stage::StageCreateParams& record)
{
    return new FakeStage(id, record.world);
}

// Banks with small slots: four background slots, three stage slots; stage
// sets 0-63 have the ids of the factory table's first 64 rows.
class GameStageManagerTest : public testsupport::StageBankRig {
protected:
    void SetUp() override
    {
        SetUpStageBanks(3, &MakeFakeStage);
        g_stageLog.clear();
        g_stageObjects.clear();
    }
    void TearDown() override { TearDownStageBanks(); }

    static GameStageManager::StageIdList Ids(std::initializer_list<int32_t> indices)
    {
        GameStageManager::StageIdList ids;
        for (int32_t index : indices)
            ids.push_back(IdOf(index));
        return ids;
    }
    // Loads the sets into the bank and lets every queued command finish.
    void LoadAll(std::initializer_list<int32_t> indices, int32_t bank)
    {
        for (int32_t index : indices)
            g_readyIndices.insert(index);
        m_stages->RequestBankLoads(Ids(indices), bank, 0);
        Game::BankManager& manager = *GameStageManager::BankOf(bank);
        ASSERT_TRUE(StepUntil(manager, [&] { return !manager.HasQueuedCommands(); }));
    }
    std::vector<int32_t> Registered() const
    {
        std::vector<int32_t> out;
        for (const auto& entry : m_stages->GetStages())
            out.push_back(entry.first);
        return out;
    }
    std::vector<std::string> Destroyed() const
    {
        std::vector<std::string> out;
        for (const std::string& line : g_stageLog)
            if (line.rfind("destroy", 0) == 0)
                out.push_back(line);
        return out;
    }
};

// Logs which sets' area data goes on and off.
class LoggingAreaSwitch final : public Game::GameStage::StageAreaSwitch {
public:
    void SwitchOn(LoadSet& set, uint32_t) override { log.push_back("on " + std::to_string(set.GetIndex())); }
    void SwitchOff(LoadSet& set) override { log.push_back("off " + std::to_string(set.GetIndex())); }
    std::vector<std::string> log;
};

TEST_F(GameStageManagerTest, EnabledStagesAreCreatedOnceTheirLoadIsDone)
{
    m_stages->RequestBankLoads(Ids({3}), Game::GameStage::kBackgroundBank, 0);
    ASSERT_TRUE(m_stages->IsRegistered(3));
    EXPECT_NE(m_stages->FindRegistered(3)->commandNumber, 0u);
    g_readyIndices.insert(3);
    Game::GameStage::EnableStage(3);
    EXPECT_TRUE(g_stageLog.empty()) << "the set is still loading";
    EXPECT_EQ(m_stages->FindRegistered(3)->enabled, 1);

    Game::BankManager& bank = *Game::BgBankManager::GetInstance();
    ASSERT_TRUE(StepUntil(bank, [&] { return !bank.HasQueuedCommands(); }));
    m_stages->UpdatePendingStages();
    EXPECT_EQ(g_stageLog, (std::vector<std::string>{"create 3", "activate 3"}));
    EXPECT_EQ(m_stages->FindRegistered(3)->commandNumber, 0u);

    m_stages->DisableStage(3);
    m_stages->DisableStage(3);  // already inactive: nothing more
    EXPECT_EQ(g_stageLog.back(), "deactivate 3");
    EXPECT_EQ(g_stageLog.size(), 3u);
    m_stages->SetStageEnabled(40, true);  // never registered: nothing
    EXPECT_FALSE(m_stages->IsRegistered(40));
}

TEST_F(GameStageManagerTest, WithoutTheStageServicesNoStageIsEverMade)
{
    Game::GameStage::SetStageRegistryServices(Game::GameStage::StageRegistryServices{});
    LoggingAreaSwitch areas;
    m_stages->SetAreaSwitch(&areas);
    LoadAll({3}, Game::GameStage::kBackgroundBank);
    Game::GameStage::EnableStage(3);
    m_stages->UpdatePendingStages();
    m_stages->ApplyAreaData();
    m_stages->RemoveStage(3);
    EXPECT_TRUE(g_stageLog.empty());
    EXPECT_TRUE(areas.log.empty()) << "no stage, no area data";
    ASSERT_TRUE(m_stages->IsRegistered(3)) << "the wish is kept";
    EXPECT_EQ(m_stages->FindRegistered(3)->enabled, 1);
    m_stages->SetAreaSwitch(nullptr);
}

TEST_F(GameStageManagerTest, ModeOneWithAnEmptyListReleasesEveryStageDisabledFirst)
{
    LoadAll({1, 2, 3}, Game::GameStage::kBackgroundBank);
    for (int32_t index : {1, 2, 3})
        Game::GameStage::EnableStage(index);
    m_stages->DisableStage(1);
    m_stages->DisableStage(3);

    m_stages->RequestBankLoads({}, Game::GameStage::kBackgroundBank, 1);
    EXPECT_EQ(Destroyed(), (std::vector<std::string>{"destroy 1", "destroy 3", "destroy 2"}));
    EXPECT_TRUE(Registered().empty());
    for (int32_t index : {1, 2, 3})
        EXPECT_FALSE(Game::BgBankManager::GetInstance()->IsLoadsetRequested(index, 0)) << index;
}

TEST_F(GameStageManagerTest, ModeZeroReleasesOnlyWhatTheFreeSlotsDoNotCover)
{
    LoadAll({1, 2}, Game::GameStage::kBackgroundBank);
    Game::GameStage::EnableStage(1);
    Game::GameStage::EnableStage(2);
    m_stages->DisableStage(2);

    // Two free slots for two new loads: nothing goes.
    m_stages->RequestBankLoads(Ids({4, 5}), Game::GameStage::kBackgroundBank, 0);
    EXPECT_EQ(Registered(), (std::vector<int32_t>{1, 2, 4, 5}));
    EXPECT_TRUE(Destroyed().empty());

    // One new load, no free slot: the disabled stage that is not asked for
    // goes; stage 4 is asked for again and stays.
    m_stages->RequestBankLoads(Ids({4, 6}), Game::GameStage::kBackgroundBank, 0);
    EXPECT_EQ(Registered(), (std::vector<int32_t>{1, 4, 5, 6}));
    EXPECT_EQ(Destroyed(), (std::vector<std::string>{"destroy 2"}));
}

TEST_F(GameStageManagerTest, FlaggedStagesStayOutOfTheStageBank)
{
    m_tables.stage[7].flag = 1;
    m_stages->RequestBankLoads(Ids({7, 8}), Game::GameStage::kStageBank, 0);
    EXPECT_EQ(Registered(), (std::vector<int32_t>{8}));
    EXPECT_FALSE(Game::StageBankManager::GetInstance()->IsLoadsetRequested(7, 0));
    EXPECT_TRUE(Game::StageBankManager::GetInstance()->IsLoadsetRequested(8, 0));
    // The background bank takes it.
    m_stages->RequestBankLoads(Ids({7}), Game::GameStage::kBackgroundBank, 0);
    EXPECT_TRUE(m_stages->IsRegistered(7));
    // An identifier without a load set loads nothing.
    m_stages->RequestBankLoads({0x77777777u}, Game::GameStage::kBackgroundBank, 0);
    EXPECT_EQ(Registered(), (std::vector<int32_t>{7, 8}));
    m_stages->RequestBankLoads(Ids({9}), 2, 0);  // no such bank
    EXPECT_FALSE(m_stages->IsRegistered(9));
}

TEST_F(GameStageManagerTest, SaveKeepsTheFourLowestIndicesAndRestoreBringsThemBack)
{
    for (int32_t index : {30, 4, 12, 9, 21, 2})
        m_stages->RegisterStage(index, index % 2);
    m_stages->SetStageEnabled(9, true);
    StageSaveRecord records[4];
    m_stages->SaveStages(records);
    const StageSaveRecord expected[4] = {{2, 0, 0}, {4, 0, 0}, {9, 1, 1}, {12, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(records[i].loadSetIndex, expected[i].loadSetIndex) << i;
        EXPECT_EQ(records[i].bank, expected[i].bank) << i;
        EXPECT_EQ(records[i].enabled, expected[i].enabled) << i;
    }

    m_stages->RemoveAllStages();
    StageSaveRecord two[4] = {{5, 1, 1}, {}, {6, 0, 0}, {}};
    m_stages->RestoreStages(two);
    EXPECT_EQ(Registered(), (std::vector<int32_t>{5, 6}));
    EXPECT_EQ(m_stages->FindRegistered(5)->enabled, 1);
    m_stages->SaveStages(records);
    EXPECT_EQ(records[2].loadSetIndex, 0xFFFF);
    EXPECT_EQ(records[2].bank, -1);
}

TEST_F(GameStageManagerTest, ZoneQueriesReadTheStageTable)
{
    m_tables.stage[10].group = 4;
    m_tables.stage[10].flag = 1;
    m_tables.stage[11].group = 4;
    m_tables.stage[12].group = 4;
    m_tables.stage[12].flag = 1;
    GameStageManager::StageIdList list{99};
    m_stages->GetFlaggedStagesOfZone(0, list);
    EXPECT_EQ(list, GameStageManager::StageIdList{99});
    m_stages->GetFlaggedStagesOfZone(4, list);
    EXPECT_EQ(list, Ids({10, 12}));
    EXPECT_EQ(m_stages->GetStageZoneOf(IdOf(11)), 4);
}

// A collision system and world: the push-normal handler keeps the
// categories 0, 1 and 7 of the world in its party group.
class GameStageWorldTest : public GameStageManagerTest {
protected:
    void SetUp() override
    {
        GameStageManagerTest::SetUp();
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        qmgl::S_COLLISION_WORLD_DESC desc;
        m_world = m_system->CreateWorld(0, &desc);
        ASSERT_NE(m_world, nullptr);
    }
    void TearDown() override
    {
        m_stages->Finalize();
        Stage::DestroyAllStages();
        for (qmgl::CCollisionObject* object : m_objects)
            object->ReleaseReference();
        if (m_world != nullptr) {
            m_world->Clear();
            m_world->ReleaseReference();
        }
        if (m_system != nullptr)
            m_system->ReleaseReference();
        GameStageManagerTest::TearDown();
    }
    qmgl::CCollisionObject* Sphere(uint64_t category)
    {
        qmgl::CCollisionObject* object = m_system->CreateSphere(Math::Vector4{0, 0, 0, 1}, 1.0f);
        object->categoryBits = uint64_t{1} << category;
        m_objects.push_back(object);
        return object;
    }

    testsupport::RecordingAllocator m_collisionArena;
    qmgl::CCollisionSystem* m_system = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
    std::vector<qmgl::CCollisionObject*> m_objects;
};

TEST_F(GameStageWorldTest, NewStageObjectsJoinThePushGroup)
{
    m_stages->SetCollisionWorld(m_world);
    GameStageManager::PushNormalHandler* handler = m_stages->GetPushNormalHandler();
    ASSERT_NE(handler, nullptr);
    ASSERT_TRUE(handler->IsRegistered());
    EXPECT_EQ(*m_stages->GetCollisionWorld(), m_world);
    const uint32_t bit = uint32_t{1} << handler->groupIndex;

    qmgl::CCollisionObject* body = Sphere(7);
    qmgl::CCollisionObject* wall = Sphere(0);
    qmgl::CCollisionObject* other = Sphere(3);
    ASSERT_TRUE(m_world->AddObject(body));
    m_stages->RefreshPushCategories();
    EXPECT_NE(body->partyBits & bit, 0u);

    g_stageObjects[IdOf(3)] = wall;
    g_stageObjects[IdOf(4)] = other;
    LoadAll({3, 4}, Game::GameStage::kBackgroundBank);
    Game::GameStage::EnableStage(3);
    Game::GameStage::EnableStage(4);
    EXPECT_TRUE(m_world->ContainsObject(wall));
    EXPECT_NE(wall->partyBits & bit, 0u) << "a category-0 stage object joins";
    EXPECT_EQ(other->partyBits & bit, 0u) << "category 3 is not watched";
    EXPECT_NE(body->partyBits & bit, 0u);

    m_stages->RemoveStage(3);
    EXPECT_FALSE(m_world->ContainsObject(wall));
    EXPECT_EQ(Stage::GetStage(IdOf(3)), nullptr);
    EXPECT_TRUE(m_stages->IsRegistered(3)) << "the entry stays";

    // Pushes reach the body's record.
    Collision::ContactPushRecord record;
    body->userData = &record;
    const Math::Vector4 contact[2] = {{1, 1, 1, 1}, {3, 0, -2, 1}};
    Collision::RecordContactPush(7, wall, body, contact);
    EXPECT_FLOAT_EQ(record.pushMax.x, 0.0f);
    EXPECT_FLOAT_EQ(record.pushMin.x, -2.0f);
    EXPECT_FLOAT_EQ(record.pushMax.z, 3.0f);
    EXPECT_FLOAT_EQ(record.pushMin.w, 0.0f);
    Collision::RecordContactPush(7, body, other, contact);  // neither or both: ours is body
    EXPECT_FLOAT_EQ(record.pushMax.x, 2.0f);
    Collision::RecordContactPush(7, body, body, contact);
    EXPECT_FLOAT_EQ(record.pushMax.x, 2.0f);
    body->userData = nullptr;
}

}  // namespace

namespace {

TEST_F(GameStageManagerTest, AreaDataFollowsTheZoneAndTheEnabledFlag)
{
    LoggingAreaSwitch areas;
    m_stages->SetAreaSwitch(&areas);
    // Zones 6 to 9 form group 5: a stage of group 6 is not zone 6's.
    m_tables.stage[3].group = 5;
    m_tables.stage[4].group = 6;
    Game::ZoneManager::GetInstance()->SetCurrentZone(6);
    LoadAll({3, 4}, Game::GameStage::kBackgroundBank);
    Game::GameStage::EnableStage(3);
    Game::GameStage::EnableStage(4);
    EXPECT_EQ(areas.log, (std::vector<std::string>{"on 3"})) << "only the current zone group's stage at creation";

    areas.log.clear();
    m_stages->DisableStage(4);
    m_stages->ApplyAreaData();
    EXPECT_EQ(areas.log, (std::vector<std::string>{"on 3", "off 4"}));
    areas.log.clear();
    m_stages->RemoveStage(3);
    EXPECT_EQ(areas.log, (std::vector<std::string>{"off 3"}));
    m_stages->SetAreaSwitch(nullptr);
    Game::ZoneManager::GetInstance()->SetCurrentZone(0);
}

TEST_F(GameStageManagerTest, ASubZoneTurnsOnTheStagesOfItsGroup)
{
    LoggingAreaSwitch areas;
    m_stages->SetAreaSwitch(&areas);
    m_tables.stage[3].group = 2;  // sub-zone 1's group
    m_tables.stage[4].group = 3;  // the zone's own number
    Game::ZoneManager::GetInstance()->SetCurrentZone(3u, 1u);
    LoadAll({3, 4}, Game::GameStage::kBackgroundBank);
    Game::GameStage::EnableStage(3);
    Game::GameStage::EnableStage(4);
    EXPECT_EQ(areas.log, (std::vector<std::string>{"on 3"}));
    m_stages->SetAreaSwitch(nullptr);
    Game::ZoneManager::GetInstance()->SetCurrentZone(0u, 0u);
}

}  // namespace
