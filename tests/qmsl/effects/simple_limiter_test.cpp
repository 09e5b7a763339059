#include "qmsl/effects/simple_limiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <new>
#include <random>
#include <vector>

#include "effect_test_support.h"
#include "qmsl/effects/level_scan.h"

namespace qmsl {
namespace {

using host::audio::BufferFlags;

struct Limiter {
    alignas(16) unsigned char memory[sizeof(QmslSimpleLimiterAPO)];
    std::atomic<float> report{-1.0f};
    QmslSimpleLimiterAPO* effect;

    explicit Limiter(const LimiterParams& params, uint16_t channels = 2, uint32_t cpu = kCpuSse2)
        : effect(new (memory) QmslSimpleLimiterAPO(&report, cpu))
    {
        qmsltest::Lock(*effect, channels);
        EXPECT_EQ(effect->SetParameters(&params, sizeof(params)), host::audio::kOk);
    }
    ~Limiter() { effect->Release(); }
};

std::vector<float> Constant(float value, uint32_t frames = 480, uint32_t channels = 2)
{
    return std::vector<float>(static_cast<size_t>(frames) * channels, value);
}

TEST(SimpleLimiter, SlopeOnePassesAudioUnchanged)
{
    Limiter limiter({1.0f, -20.0f, 0.0f, 0.0f, 1.0f});
    std::vector<float> block = Constant(0.9f);
    for (int i = 0; i < 3; ++i) {
        qmsltest::Run(*limiter.effect, block, 480);
        EXPECT_EQ(block, Constant(0.9f));
        EXPECT_EQ(limiter.report.load(), 1.0f);
    }
}

TEST(SimpleLimiter, FullLimitingWithZeroAttackRampsOverOneMillisecond)
{
    Limiter limiter({0.0f, -6.0f, 0.0f, 0.0f, 1.0f});
    std::vector<float> block = Constant(1.0f);
    qmsltest::Run(*limiter.effect, block, 480);
    const float target = std::pow(10.0f, -6.0f / 20.0f);
    EXPECT_NEAR(limiter.report.load(), target, 1e-6f);
    EXPECT_NEAR(limiter.effect->CurrentGain(), 0.501187f, 1e-5f);
    // Frame n of the first 48 is scaled by n (a - 1) / 48 + 1.
    for (uint32_t n = 0; n < 48; ++n) {
        const float gain = static_cast<float>(n) * (limiter.report.load() - 1.0f) / 48.0f + 1.0f;
        ASSERT_EQ(block[n * 2], gain) << n;
        ASSERT_EQ(block[n * 2 + 1], gain) << n;
    }
    for (uint32_t n = 48; n < 480; ++n)
        ASSERT_EQ(block[n * 2], limiter.report.load()) << n;
    // The next block at the same gain is scaled evenly.
    block = Constant(1.0f);
    qmsltest::Run(*limiter.effect, block, 480);
    EXPECT_EQ(block[0], limiter.report.load());
}

TEST(SimpleLimiter, AttackMovesOneFifthPerBlockAndSilenceNeverReduces)
{
    Limiter limiter({0.0f, -6.0f, 0.1f, 0.1f, 1.0f});
    std::vector<float> block = Constant(1.0f);
    qmsltest::Run(*limiter.effect, block, 480);
    const float target = std::exp(-6.0f * 0.115129255f);
    EXPECT_NEAR(limiter.effect->CurrentGain(), 1.0f + (target - 1.0f) * 0.2f, 1e-6f);

    Limiter quiet({0.0f, -6.0f, 0.0f, 0.0f, 1.0f});
    std::vector<float> zeros = Constant(0.0f);
    qmsltest::Run(*quiet.effect, zeros, 480);
    EXPECT_EQ(quiet.report.load(), 1.0f);
}

TEST(SimpleLimiter, SilentBufferKeepsItsFlagAndTheGainRecovers)
{
    Limiter limiter({0.0f, -6.0f, 0.0f, 0.1f, 1.0f});
    std::vector<float> block = Constant(1.0f);
    qmsltest::Run(*limiter.effect, block, 480);
    const float limited = limiter.effect->CurrentGain();
    std::vector<float> silent = Constant(0.0f);
    EXPECT_EQ(qmsltest::Run(*limiter.effect, silent, 480, true, BufferFlags::Silent),
              BufferFlags::Silent);
    EXPECT_NEAR(limiter.effect->CurrentGain(), limited + (1.0f - limited) * 0.2f, 1e-6f);
}

TEST(SimpleLimiter, ShortBlocksRampOnlyOverTheirFramesAndDisableResets)
{
    Limiter limiter({0.0f, -6.0f, 0.0f, 0.0f, 0.5f}, 1);
    std::vector<float> block = Constant(1.0f, 20, 1);
    qmsltest::Run(*limiter.effect, block, 20);
    const float applied = limiter.report.load();
    EXPECT_NEAR(applied, 0.5f * std::exp(-6.0f * 0.115129255f), 1e-6f);
    for (uint32_t n = 0; n < 20; ++n)
        ASSERT_EQ(block[n], static_cast<float>(n) * (applied - 1.0f) / 20.0f + 1.0f) << n;

    qmsltest::Run(*limiter.effect, block, 20, false);
    EXPECT_EQ(limiter.report.load(), 1.0f);
    EXPECT_EQ(limiter.effect->CurrentGain(), 1.0f);
    // The first enabled block after it ramps from the old applied gain.
    std::vector<float> quiet = Constant(0.01f, 100, 1);
    qmsltest::Run(*limiter.effect, quiet, 100);
    EXPECT_FLOAT_EQ(quiet[0], 0.01f * applied);
    EXPECT_FLOAT_EQ(quiet[99], 0.01f * 0.5f);
}

TEST(SimpleLimiter, ZeroOutputGainZeroesTheBlock)
{
    Limiter limiter({1.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    std::vector<float> block = Constant(0.7f);
    qmsltest::Run(*limiter.effect, block, 480);
    qmsltest::Run(*limiter.effect, block, 480);
    EXPECT_EQ(block, Constant(0.0f));
}

TEST(SimpleLimiter, VectorAndPlainPathsAgree)
{
    std::mt19937 random(9);
    std::uniform_real_distribution<float> noise(-1.5f, 1.5f);
    const LimiterParams params{0.3f, -3.0f, 0.05f, 0.2f, 0.9f};
    Limiter vector(params, 8, kCpuSse2), plain(params, 8, 0);
    for (int i = 0; i < 30; ++i) {
        std::vector<float> a(480 * 8);
        for (float& s : a)
            s = noise(random) * static_cast<float>(i % 5) * 0.3f;
        std::vector<float> b = a;
        qmsltest::Run(*vector.effect, a, 480);
        qmsltest::Run(*plain.effect, b, 480);
        ASSERT_EQ(a, b) << i;
        ASSERT_EQ(vector.report.load(), plain.report.load());
    }
}

}  // namespace
}  // namespace qmsl
