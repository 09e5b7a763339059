#include "qmgl/effect/emitter/gpu_emission_request.h"

#include <gtest/gtest.h>

#include <cstring>

#include "qmgl/effect/particle/particle_emitter.h"

#include "support/effect/counting_gpu_emission_sink.h"

namespace {

TEST(GpuEmissionRequest, RequestsReachTheInstalledSinkOrAreCountedAsDropped)
{
    qmgl::ParticleEmitter record{};
    qmgl::ParticleEmitter* emitter = &record;
    // Stand-ins: the request only links them.
    alignas(8) uint8_t sources[64] = {};
    auto* generator = reinterpret_cast<const qmgl::CParticleGenerator*>(sources);
    auto* spawner = reinterpret_cast<const qmgl::CParticleSpawner*>(sources + 32);
    const uint32_t dropped = qmgl::GetDroppedGpuEmissions();
    {
        testsupport::CountingGpuEmissionSink sink;
        qmgl::RequestGpuEmission(emitter, generator, spawner, 3);
        qmgl::RequestGpuEmission(emitter, generator, spawner, 4);
        // The emitter keeps the links and the whole count before the sink sees it.
        EXPECT_EQ(record.Resolve<const void>(record.spawnSourceOffset), static_cast<const void*>(generator));
        EXPECT_EQ(record.Resolve<const void>(record.factoryLinkOffset), static_cast<const void*>(spawner));
        uint32_t accumulated = 0;
        std::memcpy(&accumulated, &record.spawnAccumulator, 4);
        EXPECT_EQ(accumulated, 7u);
        record.spawnAccumulator = 0.0f;
        qmgl::RequestGpuEmissionAmount(emitter, generator, spawner, 0.25f);
        EXPECT_EQ(sink.requests, 2u);
        EXPECT_EQ(sink.particles, 7u);
        EXPECT_EQ(record.spawnAccumulator, 0.25f);
        EXPECT_EQ(sink.amountRequests, 1u);
        EXPECT_DOUBLE_EQ(sink.amounts, 0.25);
        EXPECT_EQ(sink.lastEmitter, emitter);
        EXPECT_EQ(sink.lastGenerator, generator);
        EXPECT_EQ(sink.lastSpawner, spawner);
        EXPECT_EQ(qmgl::GetDroppedGpuEmissions(), dropped);
    }
    qmgl::RequestGpuEmission(emitter, generator, spawner, 1);
    qmgl::RequestGpuEmissionAmount(emitter, generator, spawner, 1.5f);
    EXPECT_EQ(qmgl::GetDroppedGpuEmissions(), dropped + 2);
}

}  // namespace
