#include "game/ghost/ghost_manager.h"

#include <gtest/gtest.h>

#include "app/singleton_ptr.h"
#include "character/character_manager.h"
#include "support/arena_scope.h"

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
    m_ghosts->RemoveAllGhosts();
    EXPECT_EQ(CharacterManager::Find(40, 3), nullptr);
    EXPECT_NE(CharacterManager::Find(40, 2), nullptr);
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
