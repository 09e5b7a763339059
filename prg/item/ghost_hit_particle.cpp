#include "item/ghost_hit_particle.h"

#include "effect/effect_manager.h"

namespace Item {

GhostHitParticle::GhostHitParticle()
{
    m_effectHandle = Effect::Manager::GetInstance()->CreateEffect(0, this, kEffectKind, 0, 0);
}

GhostHitParticle::~GhostHitParticle()
{
    // The effect reads the particle every step: it goes first, by handle.
    Effect::Manager::GetInstance()->DestroyEffect(m_effectHandle);
}

}  // namespace Item
