#include "qmgl/effect/effect_random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "../device/device_test_rig.h"
#include "qmgl/core/math/gradient_noise.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/effect/effect_noise.h"
#include "qmx/math/lcg.h"

namespace {

using Math::Vector4;

// The tables as they must come out of seed 0, computed here step by step.
std::vector<float> SeedZeroValues()
{
    qmx::math::Lcg lcg;
    lcg.state = 0;
    std::vector<float> values(256);
    for (float& v : values)
        v = static_cast<float>((lcg.state = lcg.state * 69069u + 1u) >> 16) / 65535.0f;
    return values;
}

struct RawVectors {
    std::vector<Vector4> vectors;
    Vector4 sum;
};

RawVectors SeedZeroRawVectors()
{
    qmx::math::Lcg lcg;
    lcg.state = 0;
    RawVectors raw{std::vector<Vector4>(256), {}};
    for (Vector4& v : raw.vectors) {
        const float r = qmgl::CubeRoot(lcg.NextFloat());
        float s = 0, c = 0;
        Math::SinCos(2.0f * Math::kPi * lcg.NextFloat(), &s, &c);
        const float z = (lcg.NextFloat() - 0.5f) * 2.0f;
        const float q = std::sqrt(1.0f - z * z);
        v = {q * s * r, q * c * r, z * r, 0.0f};
        raw.sum.x += v.x;
        raw.sum.y += v.y;
        raw.sum.z += v.z;
    }
    return raw;
}

TEST(EffectRandom, GeneratorSteps)
{
    qmgl::SetEffectRandomSeed(1);
    EXPECT_EQ(qmgl::EffectRandom(), 1.0f / 65535.0f);
    EXPECT_EQ(qmgl::GetEffectRandomState(), 69070u);
    // Range 0 takes no step.
    EXPECT_EQ(qmgl::EffectRandomInt(7, 0), 7u);
    EXPECT_EQ(qmgl::GetEffectRandomState(), 69070u);
    const uint32_t next = 69070u * 69069u + 1u;
    EXPECT_EQ(qmgl::EffectRandomInt(10, 5), 10u + (next >> 16) % 5u);
    EXPECT_EQ(qmgl::GetEffectRandomState(), next);
    // Both ends are reachable: a state whose upper half is all ones gives 1.
    qmgl::SetEffectRandomSeed(0);
    EXPECT_EQ(qmgl::EffectRandom(), 0.0f);
}

TEST(EffectRandom, CubeRoot)
{
    struct Case {
        float x;
        float expected;
    } const cases[] = {{-8.0f, -2.0f}, {27.0f, 3.0f}, {0.001f, 0.1f}, {1e-30f, 1e-10f}, {0.5f, 0.7937005f}};
    for (const Case& c : cases)
        EXPECT_NEAR(qmgl::CubeRoot(c.x), c.expected, std::fabs(c.expected) * 2e-3f) << c.x;
    EXPECT_EQ(qmgl::CubeRoot(0.0f), 0.0f);
    EXPECT_EQ(qmgl::CubeRoot(-0.0f), 0.0f);
}

TEST(EffectRandom, LockIsSharedAndCounted)
{
    testsupport::EngineContextScope engine;
    ASSERT_TRUE(qmgl::AcquireEffectLock());
    qmgl::CCriticalSectionObject* lock = qmgl::g_EffectLock.load();
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(qmgl::AcquireEffectLock());
    EXPECT_EQ(qmgl::g_EffectLock.load(), lock);
    {
        // Recursive: a step under a held lock does not deadlock.
        qmgl::CEffectLockScope held;
        qmgl::EffectRandom();
    }
    EXPECT_EQ(qmgl::ReleaseEffectLock(), 1u);
    EXPECT_EQ(qmgl::ReleaseEffectLock(), 0u);
    EXPECT_EQ(qmgl::g_EffectLock.load(), nullptr);
    EXPECT_EQ(qmgl::ReleaseEffectLock(), 0u);
}

TEST(EffectNoise, TablesAndGpuCopies)
{
    devicetest::DeviceRig rig;
    // Whatever the state, the tables come from seed 0.
    qmgl::SetEffectRandomSeed(12345);
    ASSERT_TRUE(qmgl::InitEffectNoise(rig.device));
    const std::vector<float> values = SeedZeroValues();
    EXPECT_EQ(std::memcmp(values.data(), qmgl::GetNoiseValues(), 1024), 0);

    // A refill after seed 0 gives the same table.
    qmgl::SetEffectRandomSeed(0);
    qmgl::FillNoiseValues();
    EXPECT_EQ(std::memcmp(values.data(), qmgl::GetNoiseValues(), 1024), 0);

    // The vector fill subtracts twice the mean: the sum changes sign.
    const RawVectors raw = SeedZeroRawVectors();
    Vector4 sum{};
    for (int i = 0; i < 256; ++i) {
        sum.x += qmgl::GetNoiseVectors()[i].x;
        sum.y += qmgl::GetNoiseVectors()[i].y;
        sum.z += qmgl::GetNoiseVectors()[i].z;
    }
    EXPECT_NEAR(sum.x, -raw.sum.x, 1e-3f);
    EXPECT_NEAR(sum.y, -raw.sum.y, 1e-3f);
    EXPECT_NEAR(sum.z, -raw.sum.z, 1e-3f);
    EXPECT_GT(std::fabs(raw.sum.x) + std::fabs(raw.sum.y) + std::fabs(raw.sum.z), 1e-2f);

    // The three GPU buffers hold the CPU tables.
    struct Buffer {
        qmgl::CGpuBuffer* buffer;
        const void* expected;
        uint32_t bytes;
    };
    int32_t permutation[256];
    for (int i = 0; i < 256; ++i)
        permutation[i] = qmgl::kNoisePermutation[i];
    const Buffer buffers[] = {{qmgl::GetNoisePermutationBuffer(), permutation, 1024},
                              {qmgl::GetNoiseValueBuffer(), qmgl::GetNoiseValues(), 1024},
                              {qmgl::GetNoiseVectorBuffer(), qmgl::GetNoiseVectors(), 4096}};
    for (const Buffer& b : buffers) {
        ASSERT_NE(b.buffer, nullptr);
        ASSERT_EQ(b.buffer->GetBuffer()->GetDesc().byteWidth, b.bytes);
        EXPECT_EQ(std::memcmp(b.buffer->GetBuffer()->GetData(), b.expected, b.bytes), 0);
    }
    // A second user shares them; the last release drops them.
    EXPECT_TRUE(qmgl::InitEffectNoise(rig.device));
    EXPECT_EQ(qmgl::ReleaseEffectNoise(), 1);
    EXPECT_NE(qmgl::GetNoiseValueBuffer(), nullptr);
    EXPECT_EQ(qmgl::ReleaseEffectNoise(), 0);
    EXPECT_EQ(qmgl::GetNoiseValueBuffer(), nullptr);
    EXPECT_EQ(qmgl::GetNoisePermutationBuffer(), nullptr);
    EXPECT_EQ(qmgl::GetNoiseVectorBuffer(), nullptr);
    EXPECT_EQ(qmgl::ReleaseEffectNoise(), 0) << "an unmatched release is ignored";
    EXPECT_TRUE(qmgl::InitEffectNoise(nullptr));
    EXPECT_EQ(qmgl::ReleaseEffectNoise(), 0);
}

TEST(EffectRandom, StepsFromSeveralThreadsAreNeverLost)
{
    testsupport::EngineContextScope engine;
    ASSERT_TRUE(qmgl::AcquireEffectLock());
    qmgl::SetEffectRandomSeed(99);
    constexpr int kSteps = 5000;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < kSteps; ++i)
                qmgl::EffectRandom();
        });
    for (std::thread& thread : threads)
        thread.join();
    uint32_t expected = 99;
    for (int i = 0; i < 4 * kSteps; ++i)
        expected = expected * 69069u + 1u;
    EXPECT_EQ(qmgl::GetEffectRandomState(), expected);
    EXPECT_EQ(qmgl::ReleaseEffectLock(), 0u);
}

TEST(EffectNoise, PermutationIsTheEnginesSharedTable)
{
    // The first and last entries as the effect code hashes particles with.
    EXPECT_EQ(qmgl::NoiseHash(0), 225);
    EXPECT_EQ(qmgl::NoiseHash(31), 191);
    EXPECT_EQ(qmgl::NoiseHash(255), 52);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(qmgl::NoiseHash(i), qmgl::kNoisePermutation[i]) << i;
    // Negative lattice coordinates wrap through their low 8 bits.
    EXPECT_EQ(qmgl::NoiseHash(-1), qmgl::NoiseHash(255));
}

TEST(EffectNoise, ValueNoiseOnTheLattice)
{
    qmgl::EnsureDefaultNoise();
    const float* value = qmgl::GetNoiseValues();
    for (int i = -20; i < 300; i += 7)
        EXPECT_EQ(qmgl::ValueNoise(static_cast<float>(i) / 16.0f), value[qmgl::NoiseHash(i)]) << i;
    // floor(-0.01 * 16) = -1 hashes as 255.
    const float s = 0.84f * 0.84f * (3.0f - 2.0f * 0.84f);
    EXPECT_NEAR(qmgl::ValueNoise(-0.01f),
                (1.0f - s) * value[qmgl::NoiseHash(255)] + s * value[qmgl::NoiseHash(256)], 1e-5f);
    // Zero octaves sum nothing; one octave is the plain noise.
    EXPECT_EQ(qmgl::FractalNoise(0.3f, 0), 0.0f);
    EXPECT_EQ(qmgl::FractalSignedNoise(0.3f, 0), 0.0f);
    EXPECT_EQ(qmgl::FractalNoise(0.3f, 1), qmgl::ValueNoise(0.3f));
    EXPECT_FLOAT_EQ(qmgl::FractalSignedNoise(0.3f, 2),
                    2.0f * qmgl::ValueNoise(0.3f) - 1.0f + 0.5f * (2.0f * qmgl::ValueNoise(0.6f) - 1.0f));
    // Huge and non-finite inputs stay inside the table.
    EXPECT_TRUE(std::isfinite(qmgl::ValueNoise(1e30f)));
    qmgl::ValueNoise(3e38f);
    qmgl::ValueNoise(NAN);
}

TEST(EffectNoise, LatticeVectorNoiseMatchesCornerSum)
{
    qmgl::EnsureNoiseVectors(0);
    const Vector4* table = qmgl::GetNoiseVectors();
    const Vector4 p{0.37f, -0.81f, 2.05f, 0.13f};
    for (int dims = 1; dims <= 4; ++dims) {
        const float q[4] = {p.x * 16, p.y * 16, p.z * 16, p.w * 16};
        double expected[4] = {};
        for (int corner = 0; corner < (1 << dims); ++corner) {
            double weight = 1.0;
            int h = 0;
            for (int j = 0; j < dims; ++j) {
                const int c = static_cast<int>(std::floor(q[j])) + ((corner >> j) & 1);
                const double t = q[j] - std::floor(q[j]);
                weight *= ((corner >> j) & 1) ? t : 1.0 - t;
                h = j == 0 ? c : qmgl::NoiseHash(h) + c;
            }
            const Vector4& v = table[qmgl::NoiseHash(h)];
            expected[0] += weight * v.x;
            expected[1] += weight * v.y;
            expected[2] += weight * v.z;
            expected[3] += weight * v.w;
        }
        Vector4 out;
        qmgl::LatticeVectorNoise(&out, p, dims);
        EXPECT_NEAR(out.x, expected[0], 1e-5) << dims;
        EXPECT_NEAR(out.y, expected[1], 1e-5) << dims;
        EXPECT_NEAR(out.z, expected[2], 1e-5) << dims;
        EXPECT_NEAR(out.w, expected[3], 1e-5) << dims;
    }
    // The fractal form with one octave is the weighted plain noise.
    Vector4 plain, fractal;
    qmgl::LatticeVectorNoise(&plain, p, 3);
    qmgl::FractalLatticeVectorNoise(&fractal, p, 0.5f, 1, 3);
    EXPECT_FLOAT_EQ(fractal.y, 0.5f * plain.y);
}

TEST(EffectNoise, VectorNoiseAndGradient)
{
    qmgl::EnsureDefaultNoise();
    qmgl::EnsureNoiseVectors(0);
    // On the lattice the vector noise is the table entry of the hashed index.
    Vector4 out;
    qmgl::VectorNoise(&out, 3.0f / 16.0f, 5);
    const Vector4& v = qmgl::GetNoiseVectors()[qmgl::NoiseHash(8)];
    EXPECT_EQ(out.x, v.x);
    EXPECT_EQ(out.w, v.w);

    // The gradient reads only the w fraction: differences of hashed values.
    const Vector4 p{1.0f / 16, 2.0f / 16, 3.0f / 16, 4.25f / 16};
    qmgl::NoiseGradient3(&out, p);
    const float* value = qmgl::GetNoiseValues();
    auto V = [&](int a, int b, int c, int d) {
        return value[qmgl::NoiseHash(qmgl::NoiseHash(qmgl::NoiseHash(qmgl::NoiseHash(c) + b) + a) + d)];
    };
    const float f = 0.25f;
    EXPECT_NEAR(out.x, (V(2, 2, 3, 4) - V(1, 2, 3, 4)) * (1 - f) + (V(2, 2, 3, 5) - V(1, 2, 3, 5)) * f, 1e-6f);
    EXPECT_NEAR(out.z, (V(1, 2, 4, 4) - V(1, 2, 3, 4)) * (1 - f) + (V(1, 2, 4, 5) - V(1, 2, 3, 5)) * f, 1e-6f);
    EXPECT_EQ(out.w, 0.0f);
}

}  // namespace
