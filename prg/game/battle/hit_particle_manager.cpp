#include "game/battle/hit_particle_manager.h"

namespace Game::Battle {
namespace {

std::vector<HitParticleManager::Emission> g_hitEmissions;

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

}  // namespace Game::Battle
