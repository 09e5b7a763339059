// Item::GhostHitParticle: a spirit particle a Finder hit releases from a
// ghost. Until the particle items exist this holds what its effect reads;
// it creates its visual (effect kind 47, with itself as the attach record)
// at construction and destroys that effect by handle before it goes, so the
// effect never reads a freed particle.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Item {

class GhostHitParticle {
public:
    // States: 0 done, 1 waiting, 2 absorbed and fading, 3 thrown out,
    // 4 drawn towards the player, 5 holding.
    static constexpr int32_t kEffectKind = 47;

    GhostHitParticle();
    ~GhostHitParticle();
    GhostHitParticle(const GhostHitParticle&) = delete;
    GhostHitParticle& operator=(const GhostHitParticle&) = delete;

    int32_t GetEffectHandle() const { return m_effectHandle; }

    int32_t state = 1;
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    float progress = 0.0f;  // approach 0..1 (1 while absorbed)
    float fadeValue = 1.0f;

private:
    int32_t m_effectHandle = -1;
};

}  // namespace Item
