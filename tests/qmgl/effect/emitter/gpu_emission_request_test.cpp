#include "qmgl/effect/emitter/gpu_emission_request.h"

#include <gtest/gtest.h>

#include "support/counting_gpu_emission_sink.h"

namespace {

TEST(GpuEmissionRequest, RequestsReachTheInstalledSinkOrAreCountedAsDropped)
{
    auto* emitter = reinterpret_cast<qmgl::ParticleEmitter*>(0x100);
    auto* generator = reinterpret_cast<const qmgl::CParticleGenerator*>(0x200);
    auto* spawner = reinterpret_cast<const qmgl::CParticleSpawner*>(0x300);
    const uint32_t dropped = qmgl::GetDroppedGpuEmissions();
    {
        testsupport::CountingGpuEmissionSink sink;
        qmgl::RequestGpuEmission(emitter, generator, spawner, 3);
        qmgl::RequestGpuEmission(emitter, generator, spawner, 4);
        qmgl::RequestGpuEmissionAmount(emitter, generator, spawner, 0.25f);
        EXPECT_EQ(sink.requests, 2u);
        EXPECT_EQ(sink.particles, 7u);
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
