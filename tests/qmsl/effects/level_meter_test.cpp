#include "qmsl/effects/level_meter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <new>
#include <random>
#include <vector>

#include "effect_test_support.h"
#include "qmsl/effects/level_detector.h"
#include "qmsl/effects/level_scan.h"

namespace qmsl {
namespace {

using host::audio::BufferFlags;

// A meter placed in its own memory, locked to `channels`.
struct Meter {
    alignas(16) unsigned char memory[sizeof(QmslLevelMeterAPO)];
    QmslLevelMeterAPO* effect;

    Meter(uint16_t channels, uint32_t cpu = kCpuSse2) : effect(new (memory) QmslLevelMeterAPO(cpu))
    {
        qmsltest::Lock(*effect, channels);
    }
    ~Meter() { effect->Release(); }

    LevelMeterResult Read()
    {
        LevelMeterResult result{};
        EXPECT_EQ(effect->GetParameters(&result, sizeof(result)), host::audio::kOk);
        return result;
    }
};

std::vector<float> SquareWave(uint32_t channels, uint32_t channel, float amplitude)
{
    std::vector<float> block(480 * channels, 0.0f);
    for (uint32_t frame = 0; frame < 480; ++frame)
        block[frame * channels + channel] = (frame & 1) ? amplitude : -amplitude;
    return block;
}

TEST(LevelMeter, SquareWavePeakAndRmsOverThirtyBlocks)
{
    Meter meter(2);
    std::vector<float> block = SquareWave(2, 0, 0.5f);
    for (int i = 0; i < 15; ++i)
        qmsltest::Run(*meter.effect, block, 480);
    LevelMeterResult result = meter.Read();
    EXPECT_FLOAT_EQ(result.peak[0], 0.5f);
    EXPECT_NEAR(result.rms[0], std::sqrt(0.25f * 15 / 30), 1e-6f);
    EXPECT_EQ(result.peak[1], 0.0f);
    EXPECT_EQ(result.channelCount, 2u);
    for (int i = 0; i < 15; ++i)
        qmsltest::Run(*meter.effect, block, 480);
    result = meter.Read();
    EXPECT_NEAR(result.rms[0], 0.5f, 1e-6f);
    // Channels past the format read 0.
    EXPECT_EQ(result.peak[7], 0.0f);
    EXPECT_EQ(result.rms[7], 0.0f);
}

TEST(LevelMeter, EachReadStartsANewPeakHold)
{
    Meter meter(1);
    std::vector<float> loud = SquareWave(1, 0, 0.8f);
    std::vector<float> quiet = SquareWave(1, 0, 0.1f);
    qmsltest::Run(*meter.effect, loud, 480);
    qmsltest::Run(*meter.effect, quiet, 480);
    EXPECT_FLOAT_EQ(meter.Read().peak[0], 0.8f);  // held across blocks
    qmsltest::Run(*meter.effect, quiet, 480);
    EXPECT_FLOAT_EQ(meter.Read().peak[0], 0.1f);
    std::vector<float> silence(480, 0.0f);
    qmsltest::Run(*meter.effect, silence, 480, true, BufferFlags::Silent);
    EXPECT_EQ(meter.Read().peak[0], 0.0f);
    // Two reads with no audio between: the newest published block again.
    EXPECT_EQ(meter.Read().peak[0], 0.0f);
}

TEST(LevelMeter, QuietSignalReadsZeroRmsAndDisabledKeepsTheLastResult)
{
    Meter meter(1);
    std::vector<float> faint = SquareWave(1, 0, 1e-3f);
    for (int i = 0; i < 30; ++i)
        qmsltest::Run(*meter.effect, faint, 480);
    LevelMeterResult result = meter.Read();
    EXPECT_EQ(result.rms[0], 0.0f);
    EXPECT_FLOAT_EQ(result.peak[0], 1e-3f);
    std::vector<float> loud = SquareWave(1, 0, 0.9f);
    qmsltest::Run(*meter.effect, loud, 480, false);
    EXPECT_FLOAT_EQ(meter.Read().peak[0], 1e-3f);
}

TEST(LevelMeter, VectorAndPlainMeasurementsAgree)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (uint16_t channels : {1, 2, 4, 6, 8, 10}) {
        Meter vector(channels, kCpuSse2);
        Meter plain(channels, 0);
        for (int block = 0; block < 40; ++block) {
            std::vector<float> samples(480 * channels);
            for (float& s : samples)
                s = noise(random) * (block % 7) * 0.1f;
            std::vector<float> copy = samples;
            qmsltest::Run(*vector.effect, samples, 480 - block);
            qmsltest::Run(*plain.effect, copy, 480 - block);
            EXPECT_EQ(samples, copy);  // the audio is not touched
            if (block % 9 == 0) {
                const LevelMeterResult a = vector.Read();
                const LevelMeterResult b = plain.Read();
                for (int c = 0; c < 8; ++c) {
                    ASSERT_EQ(a.peak[c], b.peak[c]) << channels << " " << c;
                    ASSERT_EQ(a.rms[c], b.rms[c]) << channels << " " << c;
                }
            }
        }
    }
}

struct Detector {
    alignas(16) unsigned char memory[sizeof(QmslLevelDetectorAPO)];
    std::atomic<float> output{1.0f};
    QmslLevelDetectorAPO* effect;

    explicit Detector(uint32_t cpu = kCpuSse2) : effect(new (memory) QmslLevelDetectorAPO(&output, cpu))
    {
        qmsltest::Lock(*effect, 2);
    }
    ~Detector() { effect->Release(); }
};

TEST(LevelDetector, HoldsForItsTimeThenTurnsNegative)
{
    Detector detector;
    const LevelDetectorParams params{0.1f, 0.5f};
    ASSERT_EQ(detector.effect->SetParameters(&params, sizeof(params)), host::audio::kOk);
    std::vector<float> loud = SquareWave(2, 1, 0.3f);
    qmsltest::Run(*detector.effect, loud, 480);
    EXPECT_FLOAT_EQ(detector.output.load(), 0.3f);
    std::vector<float> quiet = SquareWave(2, 0, 0.05f);
    for (int block = 1; block <= 49; ++block) {
        qmsltest::Run(*detector.effect, quiet, 480);
        ASSERT_FLOAT_EQ(detector.output.load(), 0.05f) << block;
    }
    qmsltest::Run(*detector.effect, quiet, 480);
    EXPECT_FLOAT_EQ(detector.output.load(), -0.05f);
    // Silence after the hold reads -0.0: not triggered.
    std::vector<float> silence(960, 0.0f);
    qmsltest::Run(*detector.effect, silence, 480, true, BufferFlags::Silent);
    EXPECT_EQ(detector.output.load(), 0.0f);
    EXPECT_TRUE(std::signbit(detector.output.load()));
}

TEST(LevelDetector, DisabledReportsNegativeZeroAndForgetsTheHold)
{
    Detector detector;
    const LevelDetectorParams params{0.1f, 10.0f};
    ASSERT_EQ(detector.effect->SetParameters(&params, sizeof(params)), host::audio::kOk);
    std::vector<float> loud = SquareWave(2, 0, 0.5f);
    qmsltest::Run(*detector.effect, loud, 480);
    EXPECT_GT(detector.output.load(), 0.0f);
    qmsltest::Run(*detector.effect, loud, 480, false);
    EXPECT_EQ(detector.output.load(), 0.0f);
    EXPECT_TRUE(std::signbit(detector.output.load()));
    std::vector<float> quiet = SquareWave(2, 0, 0.01f);
    qmsltest::Run(*detector.effect, quiet, 480);
    EXPECT_FLOAT_EQ(detector.output.load(), -0.01f);
}

TEST(LevelDetector, BeforeAnyParametersEverySoundTriggers)
{
    Detector detector;
    std::vector<float> faint = SquareWave(2, 0, 0.001f);
    qmsltest::Run(*detector.effect, faint, 480);
    EXPECT_FLOAT_EQ(detector.output.load(), 0.001f);
}

TEST(LevelScan, VectorPeakAndGainEqualPlain)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> noise(-2.0f, 2.0f);
    for (size_t count : {0u, 1u, 3u, 4u, 5u, 963u, 3840u}) {
        std::vector<float> samples(count);
        for (float& s : samples)
            s = noise(random);
        EXPECT_EQ(PeakAbsoluteVector(samples.data(), count),
                  PeakAbsolutePlain(samples.data(), count));
        std::vector<float> copy = samples;
        ApplyGainVector(samples.data(), count, 0.37f);
        ApplyGainPlain(copy.data(), count, 0.37f);
        EXPECT_EQ(samples, copy);
    }
}

}  // namespace
}  // namespace qmsl
