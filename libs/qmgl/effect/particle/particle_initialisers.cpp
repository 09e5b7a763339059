#include "qmgl/effect/particle/particle_initialisers.h"

#include "qmgl/effect/emitter/particle_attach_target.h"
#include "qmgl/effect/module/particle_module_program.h"

namespace qmgl {

namespace {
// The list is the emitter's module program; the four arguments are the
// spawn pass's context.
void RunModuleProgram(const void* list, ParticleEmitter* emitter, void* particle, const void* a, const void* b,
                      const void* c, const void* d)
{
    RunParticleSpawnProgram(static_cast<const ParticleModuleProgram*>(list), emitter, static_cast<uint8_t*>(particle),
                            static_cast<const CParticleSpawner*>(a), static_cast<const Math::Matrix44*>(b),
                            static_cast<const Math::Vector4*>(c),
                            static_cast<ParticleAttachTarget*>(const_cast<void*>(d)));
}

ParticleInitialiserRunner g_initialiserRunner = &RunModuleProgram;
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
