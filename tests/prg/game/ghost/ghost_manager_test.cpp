#include "game/ghost/ghost_manager.h"

#include <gtest/gtest.h>

#include "app/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/ghost/ghost_encounter.h"
#include "game/ghost/ghost_spawns.h"
#include "game/ghost/zone_ghost.h"
#include "support/arena_exhaustion.h"
#include "support/arena_scope.h"
#include "support/ghost_rig.h"
#include "system/memory/arenas.h"

namespace {

using Character::CharacterManager;
using Game::Ghost::GhostManager;

class GhostManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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

TEST_F(GhostManagerTest, ReleasingTheSpawnSlotReleasesItsCharacterOnce)
{
    m_ghosts->ReleaseSpawnSlot();  // empty: nothing
    Character::CharacterObject* spawned = CharacterManager::CreateCharacter(30, 4, 0);
    Character::CharacterObject* other = CharacterManager::CreateCharacter(30, 5, 0);
    ASSERT_NE(spawned, nullptr);
    ASSERT_NE(other, nullptr);
    m_ghosts->FillSpawnSlot(30, 4);
    ASSERT_TRUE(m_ghosts->IsSpawnSlotFilled());
    m_ghosts->ReleaseSpawnSlot();
    EXPECT_FALSE(m_ghosts->IsSpawnSlotFilled());
    EXPECT_EQ(CharacterManager::Find(30, 4), nullptr);
    EXPECT_EQ(CharacterManager::Find(30, 5), other);

    // A slot whose character went already just empties.
    m_ghosts->FillSpawnSlot(30, 4);
    m_ghosts->ReleaseSpawnSlot();
    EXPECT_FALSE(m_ghosts->IsSpawnSlotFilled());
    EXPECT_EQ(CharacterManager::Find(30, 5), other);
}

}  // namespace
