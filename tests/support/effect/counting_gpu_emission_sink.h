// A GPU emission sink that counts what the generators request: requests,
// whole particles, fractional amounts and the last emitter, generator and
// spawner. Installed for its lifetime.
//
// Header-only: it builds on engine headers.
#pragma once
#include <cstdint>
#include <mutex>

#include "qmgl/effect/emitter/gpu_emission_request.h"

namespace testsupport {

class CountingGpuEmissionSink final : public qmgl::IGpuEmissionSink {
public:
    CountingGpuEmissionSink() { qmgl::SetGpuEmissionSink(this); }
    ~CountingGpuEmissionSink() override { qmgl::SetGpuEmissionSink(nullptr); }
    CountingGpuEmissionSink(const CountingGpuEmissionSink&) = delete;
    CountingGpuEmissionSink& operator=(const CountingGpuEmissionSink&) = delete;

    void Emit(qmgl::ParticleEmitter* emitter, const qmgl::CParticleGenerator* generator,
              const qmgl::CParticleSpawner* spawner, uint32_t count) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++requests;
        particles += count;
        Note(emitter, generator, spawner);
    }
    void EmitAmount(qmgl::ParticleEmitter* emitter, const qmgl::CParticleGenerator* generator,
                    const qmgl::CParticleSpawner* spawner, float amount) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        ++amountRequests;
        amounts += amount;
        Note(emitter, generator, spawner);
    }

    uint32_t requests = 0;
    uint64_t particles = 0;
    uint32_t amountRequests = 0;
    double amounts = 0.0;
    qmgl::ParticleEmitter* lastEmitter = nullptr;
    const qmgl::CParticleGenerator* lastGenerator = nullptr;
    const qmgl::CParticleSpawner* lastSpawner = nullptr;

private:
    void Note(qmgl::ParticleEmitter* emitter, const qmgl::CParticleGenerator* generator,
              const qmgl::CParticleSpawner* spawner)
    {
        lastEmitter = emitter;
        lastGenerator = generator;
        lastSpawner = spawner;
    }
    std::mutex m_lock;
};

}  // namespace testsupport
