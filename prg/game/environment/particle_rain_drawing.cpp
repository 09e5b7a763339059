// The particle rain's passes (particle_rain_context.h): each needs its set,
// the frame's rain shader and a current drop count other than 0.
#include "game/environment/particle_rain_context.h"

#include "graphics/shader/classes/mirror_rain_tear_shaders.h"

namespace Game::Environment {

bool ParticleRainContext::CanDraw() const
{
    return m_drops != nullptr && m_splashes != nullptr && m_shader != nullptr &&
           static_cast<int32_t>(m_count.current) != 0;
}

void ParticleRainContext::ResetRipples()
{
    if (m_noPacket == 0)
        return;
    m_noPacket = 0;
}

void ParticleRainContext::WriteSplashState() {}
void ParticleRainContext::SpreadSplashState() {}
void ParticleRainContext::ResolveSplashState() {}
void ParticleRainContext::AgeRipples() {}
void ParticleRainContext::SpawnRipples() {}

void ParticleRainContext::DrawDrops()
{
    if (!CanDraw())
        return;
    m_hasCamera = false;
    m_textureSet = nullptr;
}

void ParticleRainContext::DrawRipples() {}

qmgl::CTexture* ParticleRainContext::GetSplashTarget(int32_t) const { return nullptr; }
qmgl::CTexture* ParticleRainContext::GetRippleTarget(int32_t) const { return nullptr; }

}  // namespace Game::Environment
