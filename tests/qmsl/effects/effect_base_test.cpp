#include "qmsl/effects/effect_base.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "qmsl/effects/effect_registrations.h"
#include "qmsl/effects/level_detector.h"
#include "qmsl/effects/level_meter.h"
#include "qmsl/effects/parametric_equalizer.h"
#include "qmsl/effects/silencer.h"
#include "qmsl/effects/simple_limiter.h"
#include "effect_test_support.h"

namespace qmsl {
namespace {

using host::audio::BufferFlags;
using host::audio::WaveFormat;
using qmsltest::FloatFormat;

// Builds each of the six effects in caller memory, as the engine does.
struct AllEffects {
    std::atomic<int32_t> silence{0};
    std::atomic<float> report{0.0f};
    alignas(16) unsigned char memory[6][sizeof(QmslParametricEqualizerAPO) + 4096];
    std::vector<CQmslEffectBase*> effects;

    AllEffects()
    {
        effects.push_back(new (memory[0]) QmslLevelMeterAPO(kSse2));
        effects.push_back(new (memory[1]) QmslSimpleLimiterAPO(&report, kSse2));
        effects.push_back(new (memory[2]) QmslParametricEqualizerAPO(kSse2));
        effects.push_back(new (memory[3]) QmslLevelDetectorAPO(&report, kSse2));
        effects.push_back(new (memory[4]) QmslSilencerAPO(&silence));
        effects.push_back(new (memory[5]) QmslBiquadFilterAPO(0));
    }
    ~AllEffects()
    {
        for (CQmslEffectBase* effect : effects)
            effect->Release();
    }
    static constexpr uint32_t kSse2 = 8;
};

TEST(EffectBase, FormatRulesAreSharedByAllSix)
{
    AllEffects all;
    for (CQmslEffectBase* effect : all.effects) {
        const char* name = effect->Registration().friendlyName;
        WaveFormat pcm16 = FloatFormat(2);
        pcm16.formatTag = host::audio::kFormatPcm;
        pcm16.bitsPerSample = 16;
        EXPECT_TRUE(host::audio::Failed(effect->IsFormatSupported(pcm16, pcm16))) << name;
        for (uint16_t channels : {1, 2, 8, 64})
            EXPECT_EQ(effect->IsFormatSupported(FloatFormat(channels), FloatFormat(channels)),
                      host::audio::kOk)
                << name << " " << channels;
        EXPECT_TRUE(host::audio::Failed(
            effect->IsFormatSupported(FloatFormat(65), FloatFormat(65))))
            << name;
        EXPECT_TRUE(host::audio::Failed(
            effect->IsFormatSupported(FloatFormat(2), FloatFormat(6))))
            << name;
        EXPECT_TRUE(host::audio::Failed(
            effect->IsFormatSupported(FloatFormat(2, 999), FloatFormat(2, 999))))
            << name;
        EXPECT_TRUE(host::audio::Failed(effect->LockForProcess(pcm16, pcm16, 480))) << name;
        EXPECT_FALSE(effect->IsLocked()) << name;

        const QmslEffectRegistration& registration = effect->Registration();
        EXPECT_EQ(registration.flags, 0x3Fu) << name;
        EXPECT_EQ(registration.majorVersion, 1u);
        EXPECT_EQ(registration.minorVersion, 0u);
        EXPECT_EQ(registration.minInputBuffers, 1u);
        EXPECT_EQ(registration.maxOutputBuffers, 1u);
    }
    EXPECT_STREQ(all.effects[4]->Registration().friendlyName, "QmslSilencerAPO");
    EXPECT_EQ(kSilencerRegistration.classId[0], 0x17);
    EXPECT_EQ(kBiquadFilterRegistration.classId[15], 0x3F);
}

TEST(EffectBase, ParameterBlocksHaveTheirSizesAndModes)
{
    AllEffects all;
    struct Case {
        size_t index;
        uint32_t bytes;
        bool producer;
    } cases[] = {{0, 68, true}, {1, 20, false}, {2, 96, false}, {3, 8, false}, {5, 24, false}};
    for (const Case& c : cases) {
        CQmslEffectBase* effect = all.effects[c.index];
        std::vector<uint8_t> block(c.bytes, 0x5A), back(c.bytes, 0xFF);
        // Zeroed until the first exchange.
        ASSERT_EQ(effect->GetParameters(back.data(), c.bytes), host::audio::kOk);
        EXPECT_EQ(back, std::vector<uint8_t>(c.bytes, 0));
        EXPECT_TRUE(host::audio::Failed(effect->GetParameters(back.data(), c.bytes + 1)));
        if (c.producer) {
            EXPECT_EQ(effect->SetParameters(block.data(), c.bytes), host::audio::kErrorInvalidCall);
            continue;
        }
        EXPECT_TRUE(host::audio::Failed(effect->SetParameters(block.data(), c.bytes - 1)));
        for (int round = 0; round < 5; ++round) {
            block[0] = static_cast<uint8_t>(round);
            ASSERT_EQ(effect->SetParameters(block.data(), c.bytes), host::audio::kOk);
            ASSERT_EQ(effect->GetParameters(back.data(), c.bytes), host::audio::kOk);
            EXPECT_EQ(back, block) << c.index << " round " << round;
        }
    }
    // The silencer takes no parameters at all.
    uint32_t word = 0;
    EXPECT_EQ(all.effects[4]->SetParameters(&word, 4), host::audio::kErrorInvalidCall);
}

TEST(EffectBase, LastReleaseRunsTheDestructorOnly)
{
    alignas(16) unsigned char memory[sizeof(QmslSilencerAPO)];
    std::memset(memory, 0xCD, sizeof(memory));
    auto* effect = new (memory) QmslSilencerAPO(nullptr);
    EXPECT_EQ(effect->AddRef(), 2u);
    EXPECT_EQ(effect->Release(), 1u);
    EXPECT_EQ(effect->Release(), 0u);
}

TEST(Silencer, MarksBlocksSilentOnlyWhenEnabledAndTheWordIsSet)
{
    std::atomic<int32_t> word{0};
    alignas(16) unsigned char memory[sizeof(QmslSilencerAPO)];
    auto* silencer = new (memory) QmslSilencerAPO(&word);
    qmsltest::Lock(*silencer, 2);
    std::vector<float> samples(960, 0.25f);
    EXPECT_EQ(qmsltest::Run(*silencer, samples, 480), BufferFlags::Valid);
    word = 1;
    EXPECT_EQ(qmsltest::Run(*silencer, samples, 480, false), BufferFlags::Valid);
    EXPECT_EQ(qmsltest::Run(*silencer, samples, 480), BufferFlags::Silent);
    // The samples themselves are left alone.
    EXPECT_EQ(samples[0], 0.25f);
    EXPECT_EQ(qmsltest::Run(*silencer, samples, 480, true, BufferFlags::Silent),
              BufferFlags::Silent);
    silencer->Release();
}

}  // namespace
}  // namespace qmsl
