// Item::GhostHitParticle: a spark that bursts out where a ghost is hit or a
// fragment is captured, flies out, then homes in on the gather point (by
// the camera while the Finder is raised, else at the player character). It
// has no model: its look is one effect (kind 47) bound to it, which reads
// the particle's state, position and progress.
//
// States: 1 waiting, 3 burst, 4 homing, 5 pause, 2 fading, 0 finished.
//
// Thread rules: the update thread builds, updates and destroys particles.
// The effect reads them on the effect scheduler thread through
// ReadPublished only: Update publishes under the particle's lock, and the
// destructor destroys the effect (which waits for a running effect walk)
// before the particle is freed.
#pragma once
#include <cstdint>
#include <mutex>

#include "character/character_handle.h"
#include "item/item_object.h"
#include "qmgl/core/math/math_types.h"

namespace Item {

struct GhostHitParticleParam {
    Math::Vector4 launch{0.0f, 0.0f, 0.0f, 0.0f};  // burst displacement from the start position
    float smoothing = 0.0f;                        // divisor of each burst step; <= 1 jumps
    float startDelay = 0.0f;                       // seconds
    Character::CharacterObject* source = nullptr;  // may be null; the particle links its own handle
    int32_t joint = 0;                             // of the source
    Math::Vector4 startOffset{0.0f, 0.0f, 0.0f, 1.0f};  // in the joint's frame, or world without a source
    float burstTime = 0.0f;
    float homingTime = 0.0f;
    float azimuth = 0.0f;  // kept for the manager, not read here
    float speed = 0.0f;
};

// What the effect reads.
struct GhostHitParticleView {
    int32_t state = 1;
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    float progress = 0.0f;
    float fadeValue = 1.0f;
};

class GhostHitParticle final : public ItemWork {
public:
    static const WorkTypeTag kTypeTag;
    static constexpr int32_t kEffectKind = 47;
    // The manager makes a particle only while at most this many live.
    static constexpr int32_t kLiveLimit = 50;

    explicit GhostHitParticle(const GhostHitParticleParam& param = {});
    ~GhostHitParticle() override;
    GhostHitParticle(const GhostHitParticle&) = delete;
    GhostHitParticle& operator=(const GhostHitParticle&) = delete;

    static int32_t GetLiveCount();

    bool Attach(Character::CharacterObject*, ItemObject*) override { return true; }
    void Detach(Character::CharacterObject*, ItemObject*) override {}
    void Draw(Graphics::RenderFrame*, ItemObject*) override {}
    // The state step; always true (the manager removes finished ones).
    bool Update(float dt, ItemObject* item) override;

    // The gather point as of now (Finder state and camera read afresh).
    static Math::Vector4 ComputeGatherPoint();

    int32_t GetEffectHandle() const { return m_effectHandle; }
    // Copies state, position, progress and fade into what the effect reads.
    void Publish();
    GhostHitParticleView ReadPublished() const;

    int32_t state = 1;
    Math::Vector4 startPosition{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 snapshot{0.0f, 0.0f, 0.0f, 0.0f};
    float clock = 0.0f;
    float burstTimer = 0.0f;
    float homingTimer = 0.0f;
    float fadeTimer = 0.0f;
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    float progress = 0.0f;
    float fadeValue = 1.0f;  // 1 until the fade, then falls to 0 over it

    const GhostHitParticleParam& GetParam() const { return m_param; }
    Character::CharacterObject* GetSource() const { return m_source.character; }

private:
    GhostHitParticleParam m_param;
    Character::CharacterHandle m_source;
    int32_t m_effectHandle = -1;
    mutable std::mutex m_publishLock;  // guards m_published (update thread writes, effect thread reads)
    GhostHitParticleView m_published;
};

}  // namespace Item
