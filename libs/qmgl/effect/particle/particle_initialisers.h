// The initialiser list of an emitter: its module program, run on every new
// particle. The runner is the module program's spawn pass
// (RunParticleSpawnProgram) unless a test installs its own; null runs
// nothing, and the particle keeps the template it was formatted with.
//
// Thread rules: the runner is installed once at start-up, before any effect
// runs; running it follows the emitter's own thread rules.
#pragma once

namespace qmgl {

struct ParticleEmitter;

using ParticleInitialiserRunner = void (*)(const void* list, ParticleEmitter* emitter, void* particle, const void* a,
                                           const void* b, const void* c, const void* d);

using ParticleInitialiserReleaser = void (*)(const void* list, ParticleEmitter* emitter, void* particle);

// Installs the runner (null: none) and returns the previous one.
ParticleInitialiserRunner SetParticleInitialiserRunner(ParticleInitialiserRunner runner);
// Runs the list (null: nothing) on a new particle with (a, b, c, d).
void RunParticleInitialisers(const void* list, ParticleEmitter* emitter, void* particle, const void* a, const void* b,
                             const void* c, const void* d);

// The release walk (every entry's release operation, last entry first).
ParticleInitialiserReleaser SetParticleInitialiserReleaser(ParticleInitialiserReleaser releaser);
void ReleaseParticleInitialisers(const void* list, ParticleEmitter* emitter, void* particle);

}  // namespace qmgl
