// The zone manager's state machine against recording surroundings: the
// traces of table and explicit requests, the zone walls of zone 15, the pause
// balance, the refusals while busy, and the table look-ups.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/environment/zone/zone_manager.h"
#include "qmgl/collision/world/collision_event_table.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/recording_allocator.h"

namespace {

using Game::ZoneManager;

// Logs every call; the waits answer from its flags.
class RecordingSurroundings final : public Game::ZoneSurroundings {
public:
    std::vector<std::string> log;
    int32_t pauseCount = 0;
    bool zoneLoaded = true;
    bool stageLoaded = true;
    bool currentArea = false;
    int32_t hidingSteps = 0;
    int32_t wallGroup = -1;
    Math::Matrix44 placedMatrix{};
    Math::Vector4 placedDirection{};

    void Add(const std::string& entry) { log.push_back(entry); }
    void ShowLoadingScreen() override { Add("show loading"); }
    void HideLoadingScreen() override { Add("hide loading"); }
    bool IsLoadingScreenHiding() override { return hidingSteps-- > 0; }
    void PauseUp() override { ++pauseCount; }
    void PauseDown() override { --pauseCount; }
    void SetStageAreasEnabled(bool on) override { Add(on ? "areas on" : "areas off"); }
    void ResetSubtitle() override {}
    void ReleaseSoundEffectSet(int32_t set) override { Add("release se " + std::to_string(set)); }
    void SetMapZone(uint32_t zone, uint32_t) override { Add("map zone " + std::to_string(zone)); }
    void ShowGuideMap() override { Add("show guide"); }
    void HideGuideMap() override {}
    bool RequestZoneLoadSet(uint32_t zone, uint32_t) override
    {
        Add("load zone " + std::to_string(zone));
        return true;
    }
    bool IsZoneLoadSetLoaded(uint32_t, uint32_t) override { return zoneLoaded; }
    void InstallZoneData(uint32_t zone, uint32_t) override { Add("install " + std::to_string(zone)); }
    void ReleaseZoneData(uint32_t zone, uint32_t) override { Add("release " + std::to_string(zone)); }
    void ReleaseBackgroundStages() override { Add("release background"); }
    void PlaceStageProbe(const Math::Vector4&) override { Add("probe"); }
    bool HasCurrentStageArea() override { return currentArea; }
    bool AreStageAreaLoadsReady() override { return stageLoaded; }
    void RequestStage(uint32_t) override { Add("request stage"); }
    bool IsStageLoaded(uint32_t) override { return stageLoaded; }
    void EnableStage(uint32_t) override { Add("enable stage"); }
    void RefreshStageEnvironmentAreas() override { Add("refresh areas"); }
    void PlacePlayer(const Math::Matrix44& m, const Math::Vector4& d, uint32_t) override
    {
        placedMatrix = m;
        placedDirection = d;
        Add("place player");
    }
    int32_t GetWallEventGroup() override { return wallGroup; }
};

class ZoneManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zones.SetSurroundings(&m_s);
        m_zones.Reset();
    }

    // Steps until idle, recording the state each step ends in.
    std::vector<int32_t> Run(int32_t maxSteps = 20)
    {
        std::vector<int32_t> trace;
        for (int32_t i = 0; i < maxSteps; ++i) {
            m_zones.Update();
            trace.push_back(m_zones.GetState());
            if (!m_zones.IsBusy())
                break;
        }
        return trace;
    }

    RecordingSurroundings m_s;
    ZoneManager m_zones;
};

TEST_F(ZoneManagerTest, TableRequestLoadsPlacesAndResumes)
{
    m_zones.RequestZone(3);
    EXPECT_TRUE(m_zones.IsBusy()) << "pending from the call on";
    m_s.stageLoaded = false;
    m_s.hidingSteps = 1;
    m_zones.Update();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kWaitStage);
    EXPECT_EQ(m_s.pauseCount, 1);
    m_s.stageLoaded = true;
    m_zones.Update();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kResume) << "waits for the loading screen to hide";
    m_zones.Update();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kIdle);
    const std::vector<std::string> expected = {
        "show loading", "areas off", "release se 5", "release 0", "load zone 1", "map zone 1", "show guide",
        "install 1", "release background", "probe", "request stage", "enable stage", "place player",
        "hide loading", "areas on", "refresh areas",
    };
    EXPECT_EQ(m_s.log, expected);
    EXPECT_EQ(m_s.pauseCount, 0);
    EXPECT_EQ(m_zones.GetCurrentZone(), 1);
    EXPECT_FALSE(m_zones.IsBusy());
    // Row 3's place: (40.9, -6, 122.1), yaw 0.
    EXPECT_EQ(m_s.placedMatrix.r[3].x, 40.9f);
    EXPECT_EQ(m_s.placedMatrix.r[0].x, 1.0f);
    EXPECT_EQ(m_s.placedDirection.z, 1.0f);
}

TEST_F(ZoneManagerTest, ExplicitRequestWithoutPlacingSkipsStagesAndPlayer)
{
    m_zones.RequestZoneChange(12, 0);
    m_s.zoneLoaded = false;
    m_zones.Update();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kWaitZone);
    m_s.zoneLoaded = true;
    m_zones.Update();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kIdle) << "4 -> 9 -> 10 -> 1 in one step";
    const std::vector<std::string> expected = {
        "areas off", "release se 5", "release 0", "load zone 12", "map zone 12", "install 12", "areas on",
        "refresh areas",
    };
    EXPECT_EQ(m_s.log, expected);
    EXPECT_EQ(m_s.pauseCount, 0);
    EXPECT_EQ(m_zones.GetCurrentZone(), 12);
}

TEST_F(ZoneManagerTest, FullyLoadedExplicitRequestRunsInOneStep)
{
    m_zones.RequestZoneChangeAt(5, 0, 0x1234, Math::Vector4{1, 2, 3, 1}, 0.5f);
    m_zones.Update();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kIdle);
    EXPECT_FALSE(m_zones.IsBusy());
    EXPECT_EQ(m_s.pauseCount, 0);
    EXPECT_NEAR(m_s.placedDirection.x, std::sin(0.5f), 1e-6f);
    EXPECT_NEAR(m_s.placedMatrix.r[0].z, -std::sin(0.5f), 1e-6f);
    EXPECT_NEAR(m_s.placedMatrix.r[2].x, std::sin(0.5f), 1e-6f);
}

TEST_F(ZoneManagerTest, RequestsAreRefusedInEveryBusyState)
{
    m_s.zoneLoaded = false;
    m_zones.RequestZone(0);  // row 0 is zone 0, the current zone: nothing
    EXPECT_FALSE(m_zones.IsBusy());
    m_zones.SetCurrentZone(9u, 0u);
    m_zones.RequestZone(0);
    EXPECT_TRUE(m_zones.IsBusy()) << "row 0 can be pending";
    // Queued, not yet taken up: every kind of request is refused.
    m_zones.RequestZoneChange(4, 0);
    m_zones.RequestZoneChangeAt(4, 0, 1, Math::Vector4{}, 0.0f);
    m_zones.RequestZone(5);
    m_zones.Update();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kWaitZone);
    m_zones.RequestZoneChange(4, 0);
    m_zones.RequestZone(5);
    m_s.zoneLoaded = true;
    Run();
    EXPECT_EQ(m_zones.GetCurrentZone(), 0);
    EXPECT_EQ(m_s.pauseCount, 0);

    // Two explicit requests in one step: the second does not overwrite the first.
    m_zones.RequestZoneChange(7, 1);
    m_zones.RequestZoneChange(8, 0);
    Run();
    EXPECT_EQ(m_zones.GetCurrentZone(), 7);
    EXPECT_EQ(m_zones.GetCurrentSubZone(), 1u);
    EXPECT_EQ(m_s.pauseCount, 0);
}

TEST_F(ZoneManagerTest, OutOfRangeRequestsAreIgnored)
{
    m_zones.RequestZone(66);
    m_zones.RequestZone(-1);
    m_zones.RequestZoneChange(30, 0);
    m_zones.RequestZoneChangeAt(31, 0, 0, Math::Vector4{}, 0.0f);
    EXPECT_FALSE(m_zones.IsBusy());
    m_zones.Update();
    EXPECT_TRUE(m_s.log.empty());
}

TEST_F(ZoneManagerTest, ZoneGroupsAndTableLookUps)
{
    struct Case {
        uint32_t zone, subZone, group;
    };
    const Case cases[] = {{1, 1, 2}, {3, 2, 4}, {6, 0, 5}, {9, 0, 5}, {10, 0, 10}, {5, 0, 5}, {15, 0, 15}};
    for (const Case& c : cases) {
        m_zones.SetCurrentZone(c.zone, c.subZone);
        EXPECT_EQ(m_zones.GetZoneGroup(), c.group) << c.zone << "/" << c.subZone;
    }
    m_zones.SetCurrentZone(0u, 0u);
    m_zones.RequestZoneChange(7, 0);
    EXPECT_EQ(m_zones.GetZoneGroup(), 5u) << "a request's zone wins over the current one";

    EXPECT_EQ(ZoneManager::FindTableIndexByStage(0x0657C61B), 32);
    EXPECT_EQ(ZoneManager::FindTableIndexByStage(0x0AF5F06F), 65);
    EXPECT_EQ(ZoneManager::FindTableIndexByStage(0xDEADBEEF), 0);
    EXPECT_EQ(ZoneManager::GetTableZone(50), 1u);
    EXPECT_EQ(ZoneManager::GetTableZone(66), 0u);
    const Game::ZoneChangeRecord* row0 = Game::GetZoneChangeRecord(0);
    ASSERT_NE(row0, nullptr);
    EXPECT_EQ(row0->loadingScreen, 0);
    EXPECT_EQ(Game::GetZoneChangeRecord(1)->loadingScreen, 1);
    EXPECT_EQ(Game::GetZoneChangeRecord(50)->subZone, 1u);
}

TEST_F(ZoneManagerTest, ReleaseUnpausesAndStops)
{
    m_s.zoneLoaded = false;
    m_zones.RequestZoneChange(3, 0);
    m_zones.Update();
    EXPECT_EQ(m_s.pauseCount, 1);
    m_zones.Release();
    EXPECT_EQ(m_s.pauseCount, 0);
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kNone);
    m_zones.Update();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kNone);
}

TEST(ZoneManagerWalls, ZoneFifteenGetsFiveWallsAndLosesThemAgain)
{
    testsupport::RecordingAllocator arena;
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::Create(&arena, 4, nullptr, 64, 0, nullptr);
    ASSERT_NE(system, nullptr);
    qmgl::S_COLLISION_WORLD_DESC desc;
    qmgl::CCollisionWorld* world = system->CreateWorld(0, &desc);
    ASSERT_NE(world, nullptr);
    qmgl::S_COLLISION_EVENT_DESC party;
    party.mode = qmgl::kEventModeParty;
    const int64_t group = world->AddEventHandler(party, nullptr);
    ASSERT_GE(group, 0);
    {
        RecordingSurroundings s;
        s.wallGroup = static_cast<int32_t>(group);
        ZoneManager zones;
        zones.SetSurroundings(&s);
        zones.SetCollisionWorld(world);
        zones.Reset();
        zones.RequestZoneChangeAt(15, 0, 0x0657C61B, Math::Vector4{0, 0, 0, 1}, 0.0f);
        zones.Update();
        EXPECT_EQ(zones.GetCurrentZone(), 15);
        const uint32_t words[ZoneManager::kWallCount] = {1, 1, 1, 0x502, 2};
        for (int32_t i = 0; i < ZoneManager::kWallCount; ++i) {
            const Game::ZoneWall& wall = zones.GetWall(i);
            ASSERT_NE(wall.object, nullptr) << i;
            EXPECT_EQ(wall.object->attributes, &wall.surface);
            EXPECT_EQ(wall.attributeWord, words[i]) << i;
            EXPECT_EQ(wall.surface.word, words[i]) << i << ": what the probes read";
            EXPECT_EQ(wall.object->categoryBits, words[i]) << i;
            EXPECT_EQ(wall.objectFlags, 0x77u);
            EXPECT_EQ(wall.object->world, world);
            EXPECT_NE(wall.object->groupBits & (1u << group), 0u);
        }
        Math::Vector4 extents;
        zones.GetWall(3).object->GetExtents(&extents);
        EXPECT_FLOAT_EQ(extents.y, 164.1f);

        zones.RequestZoneChange(3, 0);
        zones.Update();
        EXPECT_EQ(zones.GetCurrentZone(), 3);
        for (int32_t i = 0; i < ZoneManager::kWallCount; ++i)
            EXPECT_EQ(zones.GetWall(i).object, nullptr) << i;
        EXPECT_EQ(s.pauseCount, 0);

        zones.RequestZoneChange(15, 0);
        zones.Update();
        EXPECT_NE(zones.GetWall(0).object, nullptr);
        zones.Shutdown();
        EXPECT_EQ(zones.GetWall(0).object, nullptr);
    }
    world->Clear();
    world->ReleaseReference();
    system->ReleaseReference();
    EXPECT_EQ(arena.LiveCount(), 0);
}

}  // namespace
