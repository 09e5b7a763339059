#include "qmgl/effect/particle_initialisers.h"

namespace qmgl {

namespace {
ParticleInitialiserRunner g_initialiserRunner = nullptr;
ParticleInitialiserReleaser g_initialiserReleaser = nullptr;
}

ParticleInitialiserRunner SetParticleInitialiserRunner(ParticleInitialiserRunner runner)
{
    ParticleInitialiserRunner previous = g_initialiserRunner;
    g_initialiserRunner = runner;
    return previous;
}

void RunParticleInitialisers(const void* list, ParticleEmitter* emitter, void* particle, const void* a, const void* b,
                             const void* c, const void* d)
{
    if (list != nullptr && g_initialiserRunner != nullptr)
        g_initialiserRunner(list, emitter, particle, a, b, c, d);
}

ParticleInitialiserReleaser SetParticleInitialiserReleaser(ParticleInitialiserReleaser releaser)
{
    ParticleInitialiserReleaser previous = g_initialiserReleaser;
    g_initialiserReleaser = releaser;
    return previous;
}

void ReleaseParticleInitialisers(const void* list, ParticleEmitter* emitter, void* particle)
{
    if (list != nullptr && g_initialiserReleaser != nullptr)
        g_initialiserReleaser(list, emitter, particle);
}

}  // namespace qmgl
