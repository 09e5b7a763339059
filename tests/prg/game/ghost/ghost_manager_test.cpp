#include "game/ghost/ghost_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "character/act/blackboard_keys.h"
#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/ghost/ghost_encounter.h"
#include "game/ghost/ghost_spawns.h"
#include "game/ghost/ghost_trace.h"
#include "game/ghost/zone_ghost.h"
#include "support/arena_exhaustion.h"
#include "support/arena_scope.h"
#include "support/game/ghost_rig.h"
#include "support/save/save_image_builder.h"
#include "system/memory/arenas.h"

namespace {

using Character::CharacterManager;
using Game::Ghost::GhostManager;

class GhostManagerTest : public ::testing::Test {
protected:
    // The manager is the program's singleton, made on first use: another
    // suite's opcode may have made one before this test's arenas existed,
    // without its parts. Each test starts from one of its own.
    void SetUp() override
    {
        System::SingletonPtr<GhostManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        CharacterManager::Initialize();
        m_ghosts = GhostManager::GetInstance();
    }
    void TearDown() override
    {
        System::SingletonPtr<GhostManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        CharacterManager::Shutdown();
    }

    testsupport::ArenaScope m_arenas;
    GhostManager* m_ghosts = nullptr;
};

TEST_F(GhostManagerTest, EachPartRemovesOnlyItsOwnGhosts)
{
    CharacterManager::CreateCharacter(40, 1, 0);  // a trace ghost
    CharacterManager::CreateCharacter(40, 2, 1);  // the zone ghost
    CharacterManager::CreateCharacter(40, 3, 2);  // an encounter ghost
    CharacterManager::CreateCharacter(40, 5, 2);
    m_ghosts->RemoveAllGhosts();
    EXPECT_EQ(CharacterManager::Find(40, 3), nullptr);
    EXPECT_EQ(CharacterManager::Find(40, 5), nullptr);
    EXPECT_NE(CharacterManager::Find(40, 2), nullptr);
    EXPECT_NE(CharacterManager::Find(40, 1), nullptr);
    m_ghosts->ResetZoneGhost();
    EXPECT_EQ(CharacterManager::Find(40, 2), nullptr);
    EXPECT_NE(CharacterManager::Find(40, 1), nullptr);

    // Without its parts the manager does nothing.
    CharacterManager::CreateCharacter(40, 4, 2);
    m_ghosts->Dispose();
    m_ghosts->RemoveAllGhosts();
    m_ghosts->SetEncounterTable(3);
    EXPECT_NE(CharacterManager::Find(40, 4), nullptr);
    EXPECT_EQ(m_ghosts->GetEncounter(), nullptr);
    m_ghosts->Reset();
    EXPECT_NE(m_ghosts->GetEncounter(), nullptr);
}

TEST_F(GhostManagerTest, TheEncounterGhostTestAndItsOtherName)
{
    Character::CharacterObject* encounter = CharacterManager::CreateCharacter(40, 3, 2);
    Character::CharacterObject* zone = CharacterManager::CreateCharacter(40, 2, 1);
    EXPECT_TRUE(m_ghosts->IsEncounterGhost(encounter));
    EXPECT_TRUE(m_ghosts->HasGhostState2(encounter));
    EXPECT_FALSE(m_ghosts->IsEncounterGhost(zone));
    EXPECT_FALSE(m_ghosts->IsEncounterGhost(nullptr));
    m_ghosts->Dispose();
    EXPECT_FALSE(m_ghosts->IsEncounterGhost(encounter)) << "no encounter part";
}

TEST_F(GhostManagerTest, TheBanksAndScenesNamesReachTheSameOperations)
{
    m_ghosts->SetGhostSet(6);
    EXPECT_EQ(m_ghosts->GetEncounter()->tableIndex, 6);
    m_ghosts->ResetGhostSet(1);
    EXPECT_EQ(m_ghosts->GetEncounter()->reselectPending, 1);
    CharacterManager::CreateCharacter(40, 2, 1);
    m_ghosts->GetZoneGhost()->row = 4;
    m_ghosts->GetZoneGhost()->state = 2;
    m_ghosts->RemoveInstanceOneCharacters();
    EXPECT_EQ(CharacterManager::Find(40, 2), nullptr);
    EXPECT_EQ(m_ghosts->GetZoneGhost()->row, 4) << "only the release half";
    EXPECT_EQ(m_ghosts->GetZoneGhost()->state, 2);
    m_ghosts->EndRun();
    EXPECT_EQ(m_ghosts->GetZoneGhost(), nullptr);
    m_ghosts->BeginRun();
    EXPECT_NE(m_ghosts->GetZoneGhost(), nullptr);
    EXPECT_EQ(m_ghosts->GetEncounter()->tableIndex, 0) << "fresh parts";
}

TEST_F(GhostManagerTest, AFailedPartAllocationDisablesOnlyThatPart)
{
    // Room for the zone ghost alone.
    m_ghosts->Dispose();
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* hole = arena->Allocate(sizeof(Game::Ghost::ZoneGhost), &qmgl::kDefaultTag);
    ASSERT_NE(hole, nullptr);
    {
        testsupport::ArenaExhaustion full(arena);
        arena->Free(hole);
        m_ghosts->Reset();
        ASSERT_NE(m_ghosts->GetZoneGhost(), nullptr);
        ASSERT_EQ(m_ghosts->GetEncounter(), nullptr);
        m_ghosts->SetZoneGhostEnabled(1);
        EXPECT_EQ(m_ghosts->GetZoneGhost()->enabled, 1);
        CharacterManager::CreateCharacter(40, 3, 2);
        m_ghosts->RemoveAllGhosts();
        EXPECT_NE(CharacterManager::Find(40, 3), nullptr) << "the encounter's operation does nothing";
        m_ghosts->SetEncountersEnabled(1);
        m_ghosts->CancelEncounter(1);
        m_ghosts->SetEncounterTable(3);
        EXPECT_EQ(m_ghosts->GetEncounterPresence(), 0);
        EXPECT_EQ(m_ghosts->SpawnScriptedEncounter(1), nullptr);
        m_ghosts->Update(0.25f);
        m_ghosts->Dispose();
    }
    m_ghosts->Reset();
    EXPECT_NE(m_ghosts->GetEncounter(), nullptr);
}

TEST_F(GhostManagerTest, TheEncounterTableAndCancellation)
{
    m_ghosts->SetEncounterTable(4);
    EXPECT_EQ(m_ghosts->GetEncounter()->tableIndex, 4);
    EXPECT_EQ(m_ghosts->GetEncounter()->reselect, 1);
    m_ghosts->CancelEncounter(1);  // no group out: only the wish is kept
    EXPECT_EQ(m_ghosts->GetEncounter()->reselectPending, 1);
    EXPECT_EQ(m_ghosts->GetEncounter()->dismissing, 0);
    EXPECT_EQ(m_ghosts->GetEncounter()->loadState, 0);
}

class GhostManagerUpdateTest : public testsupport::GhostRig {};

TEST_F(GhostManagerUpdateTest, AStepOfZeroChangesNoPartAndNoCharacter)
{
    Game::Ghost::ZoneGhostRow rows[] = {{300101, 40, 120, {0, 0, 0, 1}, 0.0f, 5}, {}};
    Game::Ghost::GhostTables tables;
    tables.zoneGhostRows = rows;
    Game::Ghost::UseGhostTables(&tables);
    ASSERT_NE(MakePlayer(Math::Vector4{0, 0, 0, 1}, 300101), nullptr);
    Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(40, 1000, 2);
    Ghosts().SetEncountersEnabled(1);
    Ghosts().GetEncounter()->activeGroup = 3;
    const Game::Ghost::ZoneGhost zone = *Ghosts().GetZoneGhost();
    const int32_t presence = Ghosts().GetEncounterPresence();
    const int64_t characters = Character::CharacterManager::GetCount();
    Ghosts().Update(0.0f);
    EXPECT_EQ(Ghosts().GetZoneGhost()->state, zone.state);
    EXPECT_EQ(Ghosts().GetZoneGhost()->row, zone.row);
    EXPECT_EQ(Ghosts().GetZoneGhost()->zone, zone.zone);
    EXPECT_EQ(Ghosts().GetEncounterPresence(), presence);
    EXPECT_EQ(Ghosts().GetEncounter()->zone, -1);
    EXPECT_EQ(Ghosts().GetEncounter()->dismissing, 0);
    EXPECT_EQ(Character::CharacterManager::GetCount(), characters);
    EXPECT_EQ(ghost->flags & 0x100u, 0u);
    EXPECT_TRUE(bank.zoneRequests.empty());

    Ghosts().Update(0.25f);
    EXPECT_EQ(Ghosts().GetZoneGhost()->row, 0) << "a real step runs the parts";
}

TEST_F(GhostManagerUpdateTest, TheShippedZoneGhostTableNeverSpawns)
{
    ASSERT_NE(MakePlayer(Math::Vector4{0, 0, 0, 1}, 300101), nullptr);
    bank.doneAtOnce = true;
    for (int32_t zone : {300101, 600203, 1100000, -1}) {
        EnterZone(zone);
        for (int i = 0; i < 4; ++i)
            Ghosts().Update(0.25f);
        EXPECT_EQ(Ghosts().GetZoneGhost()->state, 0) << zone;
    }
    EXPECT_TRUE(GhostsOf(Game::Ghost::kZoneGhostSpawn).empty());
    EXPECT_TRUE(bank.zoneRequests.empty());
}

}  // namespace

namespace {

constexpr int32_t kManagerTraceStage = 3;
constexpr int32_t kManagerTraceRoute = 7;
constexpr int32_t kManagerTraceSet = 50;
constexpr int32_t kTraceGhostType = 73;
constexpr uint16_t kTraceGhostId = 1015;

class GhostManagerTraceTest : public testsupport::GhostRig {
protected:
    void SetUp() override
    {
        GhostRig::SetUp();
        ReadyGhostType(kTraceGhostType, kManagerTraceSet, Game::Ghost::kTraceSpawn);
        BuildStraightRoute(kManagerTraceStage, kManagerTraceRoute, {0.0f, 200.0f, 400.0f, 800.0f});
        ASSERT_NE(MakePlayer(Math::Vector4{-100.0f, 0.0f, 0.0f, 1.0f}, -1), nullptr);
        Ghosts().SetTraceRoute(kManagerTraceStage, kManagerTraceRoute);
        Ghosts().SetTraceForced(1);
    }
    static Character::CharacterObject* TraceGhost()
    {
        return Character::CharacterManager::Find(kTraceGhostType, kTraceGhostId);
    }
};

TEST_F(GhostManagerTraceTest, TheUpdateRunsTheTraceAndATouchStartTakesItsGhost)
{
    EXPECT_EQ(Ghosts().IsTraceForced(), 1);
    EXPECT_EQ(Ghosts().GetTraceRoute(kManagerTraceStage), kManagerTraceRoute);
    EXPECT_NE(Ghosts().GetCurrentTraceRoute(), nullptr);
    Math::Vector4 point{};
    EXPECT_TRUE(Ghosts().GetTracePoint(&point));
    Ghosts().Update(0.25f);
    ASSERT_NE(TraceGhost(), nullptr) << "put by the manager's update";
    EXPECT_EQ(TraceGhost()->GetResourceInstance(), Game::Ghost::kTraceSpawn);
    ASSERT_TRUE(Ghosts().GetTrace()->IsHoldingGhost());

    Ghosts().ReleaseSpawnSlot();
    EXPECT_EQ(TraceGhost(), nullptr) << "released at once";
    EXPECT_FALSE(Ghosts().GetTrace()->IsHoldingGhost());
    EXPECT_EQ(Ghosts().GetTrace()->GetState(), 0);
    EXPECT_EQ(Ghosts().GetTrace()->IsSuppressed(), 0) << "suppressed unchanged";
    Ghosts().ReleaseSpawnSlot();  // nothing held: nothing happens
}

TEST_F(GhostManagerTraceTest, DisposeSendsTheTraceGhostAway)
{
    Ghosts().Update(0.25f);
    ASSERT_NE(TraceGhost(), nullptr);
    Ghosts().Dispose();
    ASSERT_NE(TraceGhost(), nullptr) << "told to leave, not removed";
    EXPECT_EQ(TraceGhost()->blackboard.FindInt(Act::Keys::RequestedAct), 160);
    EXPECT_EQ(Ghosts().GetTrace(), nullptr);
    Math::Vector4 point{};
    EXPECT_FALSE(Ghosts().GetTracePoint(&point));
    EXPECT_EQ(Ghosts().GetTraceRoute(kManagerTraceStage), -1) << "no trace part";
    EXPECT_EQ(Ghosts().IsTraceForced(), 0);
    EXPECT_EQ(Ghosts().GetCurrentTraceRoute(), nullptr);
}

TEST_F(GhostManagerTraceTest, ClearingTheStoryGraphLetsGoOfTheTracesRoute)
{
    ASSERT_NE(Ghosts().GetCurrentTraceRoute(), nullptr);
    Game::Story::StoryManager::GetInstance()->GetRouteGraph()->Clear();
    EXPECT_EQ(Ghosts().GetCurrentTraceRoute(), nullptr);
    EXPECT_EQ(Ghosts().GetTrace()->GetCachedStage(), -1);
    Math::Vector4 point{};
    EXPECT_FALSE(Ghosts().GetTracePoint(&point));
}

TEST_F(GhostManagerTraceTest, TheSaveBlockRoundTripsInsideItsRegion)
{
    Ghosts().ClearTraceRoutes();
    Ghosts().SetTraceRoute(0, 5);
    Ghosts().SetTraceRoute(29, 0x01020304);
    Ghosts().SetTraceRoute(kManagerTraceStage, kManagerTraceRoute);
    testsupport::SaveImageBuilder image;
    image.GameData()[34615] = 0xA5;  // canaries on both sides
    image.GameData()[34736] = 0x5A;
    Ghosts().WriteSave(image.GameData());
    EXPECT_EQ(image.GameData()[34615], 0xA5);
    EXPECT_EQ(image.GameData()[34736], 0x5A);
    EXPECT_EQ(image.Word(34616), 5);
    EXPECT_EQ(image.GameData()[34616 + 29 * 4], 0x04) << "little-endian";
    EXPECT_EQ(image.GameData()[34616 + 29 * 4 + 3], 0x01);
    EXPECT_EQ(image.Word(34616 + 4), -1);

    Ghosts().ClearTraceRoutes();
    Ghosts().ReadSave(image.GameData());
    EXPECT_EQ(Ghosts().GetTraceRoute(0), 5);
    EXPECT_EQ(Ghosts().GetTraceRoute(29), 0x01020304);
    EXPECT_EQ(Ghosts().GetTrace()->GetCachedStage(), 0);
    testsupport::SaveImageBuilder again;
    Ghosts().WriteSave(again.GameData());
    EXPECT_TRUE(std::equal(image.GameData() + 34616, image.GameData() + 34736, again.GameData() + 34616));

    EXPECT_TRUE(again.OnlyRegionsChanged({"ghost trace routes"}));

    testsupport::SaveImageBuilder blank;
    Game::Ghost::GhostManager::InitSaveBlock(blank.GameData());
    for (int32_t i = 34616; i < 34736; ++i)
        ASSERT_EQ(blank.GameData()[i], 0xFF) << i;
    EXPECT_TRUE(blank.OnlyRegionsChanged({"ghost trace routes"}));
}

}  // namespace
