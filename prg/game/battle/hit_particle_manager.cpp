#include "game/battle/hit_particle_manager.h"

#include <cstddef>

#include "item/ghost_hit_particle.h"

namespace Game::Battle {
namespace {

std::vector<HitParticleManager::Emission> g_hitEmissions;
std::vector<HitParticleManager::Spawn> g_hitSpawns;

// Nothing takes the logs in the game: they keep the newest records only,
// so a long session does not grow them without end.
constexpr size_t kHitLogLimit = 256;

template <class Record>
void Log(std::vector<Record>& log, const Record& record)
{
    if (log.size() >= kHitLogLimit)
        log.erase(log.begin());
    log.push_back(record);
}

int32_t AllowedParticles(int32_t count)
{
    return Item::GhostHitParticle::GetLiveCount() <= Item::GhostHitParticle::kLiveLimit && count > 0 ? count : 0;
}

}  // namespace

void HitParticleManager::Emit(const Character::CharacterObject* character, int32_t joint, int32_t kindOffset,
                              int32_t count)
{
    Log(g_hitEmissions, Emission{character, joint, kindOffset, count});
}

std::vector<HitParticleManager::Emission> HitParticleManager::TakeEmissionLog()
{
    std::vector<Emission> log;
    log.swap(g_hitEmissions);
    return log;
}

void HitParticleManager::SpawnAtItem(const Item::ItemObject* item, int32_t count)
{
    Log(g_hitSpawns, Spawn{item, nullptr, -1, count, AllowedParticles(count)});
}

void HitParticleManager::SpawnAtCharacter(const Character::CharacterObject* character, int32_t joint, int32_t count)
{
    Log(g_hitSpawns, Spawn{nullptr, character, joint, count, AllowedParticles(count)});
}

std::vector<HitParticleManager::Spawn> HitParticleManager::TakeSpawnLog()
{
    std::vector<Spawn> log;
    log.swap(g_hitSpawns);
    return log;
}

}  // namespace Game::Battle
