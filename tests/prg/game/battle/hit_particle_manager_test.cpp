#include "game/battle/hit_particle_manager.h"

#include <gtest/gtest.h>

namespace {

using Game::Battle::HitParticleManager;

// Nothing in the game takes the logs: they keep the newest records only.
TEST(HitParticleManagerTest, TheLogsKeepTheNewestRecordsOnly)
{
    HitParticleManager::TakeEmissionLog();
    HitParticleManager::TakeSpawnLog();
    for (int32_t i = 0; i < 300; ++i) {
        HitParticleManager::Emit(nullptr, i, 0, 1);
        HitParticleManager::SpawnAtCharacter(nullptr, i, 1);
    }
    const std::vector<HitParticleManager::Emission> emissions = HitParticleManager::TakeEmissionLog();
    ASSERT_EQ(emissions.size(), 256u);
    EXPECT_EQ(emissions.front().joint, 44);
    EXPECT_EQ(emissions.back().joint, 299);
    const std::vector<HitParticleManager::Spawn> spawns = HitParticleManager::TakeSpawnLog();
    ASSERT_EQ(spawns.size(), 256u);
    EXPECT_EQ(spawns.back().joint, 299);
    EXPECT_TRUE(HitParticleManager::TakeEmissionLog().empty());
}

}  // namespace
