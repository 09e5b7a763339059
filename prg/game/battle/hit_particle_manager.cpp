#include "game/battle/hit_particle_manager.h"

#include "item/ghost_hit_particle.h"

namespace Game::Battle {
namespace {

std::vector<HitParticleManager::Emission> g_hitEmissions;
std::vector<HitParticleManager::Spawn> g_hitSpawns;

int32_t AllowedParticles(int32_t count)
{
    return Item::GhostHitParticle::GetLiveCount() <= Item::GhostHitParticle::kLiveLimit && count > 0 ? count : 0;
}

}  // namespace

void HitParticleManager::Emit(const Character::CharacterObject* character, int32_t joint, int32_t kindOffset,
                              int32_t count)
{
    g_hitEmissions.push_back(Emission{character, joint, kindOffset, count});
}

std::vector<HitParticleManager::Emission> HitParticleManager::TakeEmissionLog()
{
    std::vector<Emission> log;
    log.swap(g_hitEmissions);
    return log;
}

void HitParticleManager::SpawnAtItem(const Item::ItemObject* item, int32_t count)
{
    g_hitSpawns.push_back(Spawn{item, nullptr, -1, count, AllowedParticles(count)});
}

void HitParticleManager::SpawnAtCharacter(const Character::CharacterObject* character, int32_t joint, int32_t count)
{
    g_hitSpawns.push_back(Spawn{nullptr, character, joint, count, AllowedParticles(count)});
}

std::vector<HitParticleManager::Spawn> HitParticleManager::TakeSpawnLog()
{
    std::vector<Spawn> log;
    log.swap(g_hitSpawns);
    return log;
}

}  // namespace Game::Battle
