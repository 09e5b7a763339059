// Game::Battle::HitParticleManager: the bursts of spirit particles a Finder
// hit or a fragment capture throws out. It owns the particles (items of a
// private owner character of kind 78), places each burst on a ring about
// the camera's view axis, pays the player's psycho-gauge gain of each burst
// after a fixed delay, and retires finished particles with a short sound.
// Particles are made only while the item manager exists to file them.
//
// Every random number is one draw of qmx::math::RandomFloat.
//
// Thread rules: update thread only, no locking.
#pragma once
#include <cstdint>
#include <list>

#include "item/battle/ghost_hit_particle.h"
#include "qmgl/core/math/math_types.h"
#include "system/memory/byte_allocator.h"
#include "system/memory/arenas.h"

namespace Character {
class CharacterObject;
}
namespace Item {
class ItemObject;
}
namespace qmgl {
class IMemoryAllocator;
}

namespace Game::Battle {

// What a particle is built from: launch = the start offset from the origin
// in world axes, smoothing/startDelay = values 1 and 2, source = the target,
// startOffset = the origin, burstTime/homingTime = values 3 and 4, azimuth
// and speed = the ring angle and radius.
using HitParticleDesc = Item::GhostHitParticleParam;

struct PendingGaugeGain {
    float delay = 0.0f;  // seconds left
    int32_t amount = 0;  // gauge points
};

// The gain factor of the difficulty (3 counts as 0).
float GetHitParticleGainFactor(int32_t difficulty);

// A particle record wrapped as an item of the particle kind and filed
// under `owner`, so that the item manager destroys it with the owner; null
// without an owner or an item manager, or when it cannot be allocated.
Item::ItemObject* MakeHitParticleItem(const HitParticleDesc& desc, Character::CharacterObject* owner);

class HitParticleManager {
public:
    static constexpr int32_t kOwnerKind = 78;
    static constexpr int32_t kItemKind = 4;
    // Seconds from a burst to its gauge gain.
    static constexpr float kGainDelay = 2.3666668f;

    HitParticleManager() = default;
    ~HitParticleManager();
    HitParticleManager(const HitParticleManager&) = delete;
    HitParticleManager& operator=(const HitParticleManager&) = delete;

    static HitParticleManager* GetInstance();

    // A new owner (the old one destroyed); pending gains dropped.
    void Start();
    // Every particle released, the owner destroyed, pending gains dropped.
    void Stop();
    // Retires finished particles, then counts the gains down and pays those
    // that fall due. Nothing for dt 0 or without an owner.
    void Update(float dt);

    // A burst of `count` particles from the ghost's joint, `origin` being
    // the start point in the joint's frame. The full gain is queued even
    // when the live limit lets fewer particles through.
    void Emit(Character::CharacterObject* ghost, int32_t joint, const Math::Vector4& origin, int32_t count);
    // A burst without a target at the transform's translation row.
    void EmitAt(const Math::Matrix44& transform, int32_t count);

    bool HasOwner() const { return m_owner != nullptr; }
    Character::CharacterObject* GetOwner() const { return m_owner; }
    using GainList = std::list<PendingGaugeGain, System::arena_allocator<PendingGaugeGain, System::get_game_allocator>>;
    const GainList& GetPendingGains() const { return m_gains; }

private:
    void Burst(Character::CharacterObject* ghost, int32_t joint, const Math::Vector4& origin, int32_t count,
               float spread);
    void DestroyOwner();

    Character::CharacterObject* m_owner = nullptr;
    qmgl::IMemoryAllocator* m_ownerArena = nullptr;
    GainList m_gains;
};

}  // namespace Game::Battle
