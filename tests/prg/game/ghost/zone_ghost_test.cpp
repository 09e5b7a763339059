// The zone ghost: a row of the zone ghost table found for the player's zone,
// its load set requested and waited for, the ghost put once; a zone with
// the same ghost keeps it, any other zone releases it.
#include "game/ghost/zone_ghost.h"

#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "game/direction/photo_event_data_manager.h"
#include "game/ghost/ghost_manager.h"
#include "game/ghost/ghost_spawns.h"
#include "support/game/ghost_rig.h"

namespace {

using Game::Ghost::ZoneGhost;
using Game::Ghost::ZoneGhostRow;

constexpr int32_t kZoneA = 300101;
constexpr int32_t kZoneASame = 300102;  // the same ghost and act as A
constexpr int32_t kZoneB = 300103;      // another ghost
constexpr int32_t kZoneNone = 300199;   // no row
constexpr int32_t kZoneGhostType = 40;
constexpr int32_t kZoneGhostSet = 40;
constexpr int32_t kOtherGhostType = 41;
constexpr int32_t kRowLoadGroup = 120;
// The act of the known photo event (2, 3).
constexpr int32_t kPhotoAct = 168;
constexpr int32_t kPhotoEventId = (2 << 16) | 3;

class ZoneGhostTest : public testsupport::GhostRig {
protected:
    void SetUp() override
    {
        GhostRig::SetUp();
        m_rows[0] = {kZoneA, kZoneGhostType, kRowLoadGroup, {10.0f, 0.0f, 20.0f, 1.0f}, 0.5f, kPhotoAct};
        m_rows[1] = {kZoneASame, kZoneGhostType, kRowLoadGroup, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, kPhotoAct};
        m_rows[2] = {kZoneB, kOtherGhostType, kRowLoadGroup, {0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, kPhotoAct};
        m_rows[3] = ZoneGhostRow{};
        m_tables.zoneGhostRows = m_rows;
        Game::Ghost::UseGhostTables(&m_tables);
        ReadyGhostType(kZoneGhostType, kZoneGhostSet, Game::Ghost::kZoneGhostSpawn);
        ASSERT_NE(MakePlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, kZoneA), nullptr);
    }
    void TearDown() override
    {
        Game::Direction::PhotoEventDataManager::GetInstance()->Clear();
        GhostRig::TearDown();
    }
    const ZoneGhost& Part() { return *Ghosts().GetZoneGhost(); }
    void Step() { Ghosts().Update(0.25f); }

    ZoneGhostRow m_rows[4];
    Game::Ghost::GhostTables m_tables;
};

TEST_F(ZoneGhostTest, AHookedRowLoadsThenPutsItsGhostOnce)
{
    Game::Direction::PhotoEventDataManager::GetInstance()->Build();
    Step();
    EXPECT_EQ(Part().state, 2) << "row found (1) and its load requested (2) in one update";
    EXPECT_EQ(Part().row, 0);
    ASSERT_EQ(bank.zoneRequests, std::vector<int32_t>{kRowLoadGroup});
    EXPECT_EQ(Part().loadSet, kRowLoadGroup);
    EXPECT_TRUE(GhostsOf(Game::Ghost::kZoneGhostSpawn).empty());

    Step();
    EXPECT_EQ(Part().state, 2) << "waits for its command";
    bank.FinishAll();
    Step();
    EXPECT_EQ(Part().state, 3);
    ASSERT_EQ(GhostsOf(Game::Ghost::kZoneGhostSpawn).size(), 1u);
    Character::CharacterObject* ghost = GhostsOf(Game::Ghost::kZoneGhostSpawn)[0];
    EXPECT_EQ(ghost->GetKey().id, Game::Ghost::kZoneGhostId);
    EXPECT_EQ(ghost->GetType(), kZoneGhostType);
    EXPECT_EQ(ghost->GetWorldMatrix().r[3].x, 10.0f);
    EXPECT_EQ(ghost->GetWorldMatrix().r[3].z, 20.0f);
    EXPECT_EQ(RequestedAct(ghost), kPhotoAct);
    EXPECT_NE(ghost->flags & 0x4000000u, 0u);
    EXPECT_EQ(ghost->photoEventId, kPhotoEventId);
    EXPECT_EQ(ghost->targetSet.GetLayoutIndex(), 1);

    Step();
    EXPECT_EQ(GhostsOf(Game::Ghost::kZoneGhostSpawn).size(), 1u) << "put once";
    EXPECT_EQ(bank.zoneRequests.size(), 1u);
}

TEST_F(ZoneGhostTest, WithoutAPhotoEventTheGhostIsPlain)
{
    bank.doneAtOnce = true;
    Step();
    ASSERT_EQ(GhostsOf(Game::Ghost::kZoneGhostSpawn).size(), 1u);
    const Character::CharacterObject* ghost = GhostsOf(Game::Ghost::kZoneGhostSpawn)[0];
    EXPECT_EQ(ghost->flags & 0x4000000u, 0u);
    EXPECT_EQ(ghost->photoEventId, -1);
}

TEST_F(ZoneGhostTest, ZonesOfTheSameGhostKeepItAndOthersReleaseIt)
{
    bank.doneAtOnce = true;
    Step();
    ASSERT_EQ(GhostsOf(Game::Ghost::kZoneGhostSpawn).size(), 1u);
    EnterZone(kZoneASame);
    Step();
    EXPECT_EQ(GhostsOf(Game::Ghost::kZoneGhostSpawn).size(), 1u);
    EXPECT_EQ(Part().row, 0) << "the row in use stays";

    // No row: released, the ready load set and state 3 kept.
    EnterZone(kZoneNone);
    Step();
    EXPECT_TRUE(GhostsOf(Game::Ghost::kZoneGhostSpawn).empty());
    EXPECT_EQ(Part().row, -1);
    EXPECT_EQ(Part().state, 3);
    EXPECT_EQ(Part().loadSet, kRowLoadGroup);
    EXPECT_EQ(Part().spawned, 0);

    // Back: the same load set is held, so the ghost returns without a load.
    EnterZone(kZoneA);
    Step();
    Step();
    EXPECT_EQ(GhostsOf(Game::Ghost::kZoneGhostSpawn).size(), 1u);
    EXPECT_EQ(bank.zoneRequests.size(), 1u);

    // Another row: released, and the same update's search takes the new row.
    EnterZone(kZoneB);
    Step();
    EXPECT_TRUE(GhostsOf(Game::Ghost::kZoneGhostSpawn).empty());
    EXPECT_EQ(Part().row, 2);
}

TEST_F(ZoneGhostTest, TheRowSurvivesTheBanksReleaseOfThePreviousLoad)
{
    m_rows[2].loadSet = kRowLoadGroup + 1;
    bank.doneAtOnce = true;
    Step();
    bank.zoneLoadDone = true;
    EnterZone(kZoneB);
    Step();
    EXPECT_EQ(bank.zoneReleases, 1) << "the previous load released through the bank";
    EXPECT_EQ(Part().row, 2) << "kept across the bank's ResetZoneGhost";
    EXPECT_EQ(Part().loadSet, kRowLoadGroup + 1);
    EXPECT_EQ(bank.zoneRequests.back(), kRowLoadGroup + 1);
}

TEST_F(ZoneGhostTest, NoFreeSlotMeansNoSearchAndARowWithoutLoadSetGoesIdle)
{
    bank.freeSlots = 0;
    Step();
    EXPECT_EQ(Part().state, 0);
    EXPECT_EQ(Part().row, -1);
    bank.freeSlots = 1;
    m_rows[0].loadSet = Game::Ghost::kNoGhostLoadSet;
    Ghosts().GetZoneGhost()->loadSet = 5;  // something held before
    Step();
    EXPECT_EQ(Part().state, 0);
    EXPECT_EQ(Part().loadCommand, 0);
    EXPECT_TRUE(bank.zoneRequests.empty());
}

TEST_F(ZoneGhostTest, ReleaseForgetsTheRowAndDisposeTakesTheGhost)
{
    bank.doneAtOnce = true;
    Step();
    ASSERT_EQ(GhostsOf(Game::Ghost::kZoneGhostSpawn).size(), 1u);
    Ghosts().Dispose();
    EXPECT_TRUE(GhostsOf(Game::Ghost::kZoneGhostSpawn).empty());
    EXPECT_EQ(Ghosts().GetZoneGhost(), nullptr);
}

}  // namespace
