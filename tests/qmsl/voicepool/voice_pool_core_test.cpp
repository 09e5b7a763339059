// The rules that decide which cue sounds: instance and group limits, row
// voice limits with stealing, variations, and the sounding-slot window.
#include "qmsl/voicepool/voice_pool_core.h"

#include <gtest/gtest.h>

#include <cmath>

#include "voice_pool_rig.h"

namespace qmsl {
namespace {

using qmsltest::kCentrePan;
using qmsltest::PoolConfig;
using qmsltest::PoolRig;
using testsupport::BankCueSpec;
using testsupport::BankSpec;
using testsupport::PcmElement;

class VoicePoolCore : public ::testing::Test {
protected:
    void SetUp() override { qmsltest::ResetAudio(); }
};

QmslVoicePlayParams Cue(uint8_t cue, uint8_t row = 0)
{
    QmslVoicePlayParams params;
    params.row = row;
    params.cue = cue;
    return params;
}

BankCueSpec LongCue(uint8_t priority, uint16_t flags = 0)
{
    BankCueSpec cue;
    cue.priority = priority;
    cue.flags = flags;
    cue.elements = {PcmElement(48000, 1000)};
    return cue;
}

uint32_t PlayNow(PoolRig& rig, uint8_t cue, uint8_t row = 0)
{
    uint32_t handle = 0;
    EXPECT_EQ(rig.pool->Play(0, Cue(cue, row), &handle), kQmslOk);
    rig.Frame();
    return handle;
}

TEST_F(VoicePoolCore, InstanceLimitKeepsTheNewestOrYields)
{
    for (const bool yield : {false, true}) {
        PoolRig rig;
        ASSERT_EQ(rig.created, kQmslOk);
        BankSpec spec;
        BankCueSpec cue = LongCue(10, yield ? kCueYield : 0);
        cue.instanceLimit = 2;
        cue.fadeOutBase = 0;
        spec.cues = {cue};
        ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);
        const uint32_t first = PlayNow(rig, 0);
        const uint32_t second = PlayNow(rig, 0);
        const uint32_t third = PlayNow(rig, 0);
        EXPECT_EQ(rig.State(first), yield ? 1u : 0u) << "yield " << yield;
        EXPECT_EQ(rig.State(second), 1u) << "yield " << yield;
        EXPECT_EQ(rig.State(third), yield ? 0u : 1u) << "yield " << yield;
        EXPECT_EQ(rig.pool->Core().ActiveInstances(), 2u);
    }
}

TEST_F(VoicePoolCore, GroupLimitCountsTheBankSlotsGroup)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    BankSpec spec;
    BankCueSpec a = LongCue(10);
    a.groupId = 3;
    a.groupLimit = 2;
    BankCueSpec b = a;
    BankCueSpec other = LongCue(10);
    spec.cues = {a, b, other};
    ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);
    const uint32_t h1 = PlayNow(rig, 0);
    const uint32_t h2 = PlayNow(rig, 1);
    const uint32_t h3 = PlayNow(rig, 2);  // not in the group
    const uint32_t h4 = PlayNow(rig, 1);
    EXPECT_EQ(rig.State(h1), 0u);
    EXPECT_EQ(rig.State(h2), 1u);
    EXPECT_EQ(rig.State(h3), 1u);
    EXPECT_EQ(rig.State(h4), 1u);
}

TEST_F(VoicePoolCore, RowVoiceLimitStealsTheOldestLowestPriority)
{
    struct Case {
        const char* name;
        uint8_t playing;   // priority of the two playing cues
        uint8_t incoming;  // priority of the new cue
        bool yield;
        bool stolen;  // the oldest playing one gave way
    };
    const Case cases[] = {
        {"higher priority playing", 20, 10, false, false},
        {"equal priority", 10, 10, false, true},
        {"equal priority, new cue yields", 10, 10, true, false},
        {"new cue one above, yields", 10, 11, true, true},
        {"lower priority playing", 5, 10, false, true},
    };
    for (const Case& c : cases) {
        PoolRig rig;
        ASSERT_EQ(rig.created, kQmslOk);
        BankSpec spec;
        spec.cues = {LongCue(c.playing), LongCue(c.incoming, c.yield ? kCueYield : 0)};
        ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);
        QmslRowParams row;
        row.voiceLimit = 2;
        ASSERT_EQ(rig.pool->SetRowParams(0, row, kRowLimit), kQmslOk);
        const uint32_t oldest = PlayNow(rig, 0);
        const uint32_t newer = PlayNow(rig, 0);
        const uint32_t incoming = PlayNow(rig, 1);
        EXPECT_EQ(rig.State(oldest), c.stolen ? 0u : 1u) << c.name;
        EXPECT_EQ(rig.State(newer), 1u) << c.name;
        EXPECT_EQ(rig.State(incoming), c.stolen ? 1u : 0u) << c.name;
    }
    PoolRig rig;
    QmslRowParams row;
    row.voiceLimit = 17;
    EXPECT_EQ(rig.pool->SetRowParams(0, row, kRowLimit), kQmslBadArgument) << "above 16 instances";
    row.priorityBias = 101;
    row.voiceLimit = 1;
    EXPECT_EQ(rig.pool->SetRowParams(0, row, kRowLimit | kRowPriority), kQmslBadArgument);
    QmslRowParams info;
    ASSERT_EQ(rig.pool->GetRowInfo(0, &info), kQmslOk);
    EXPECT_EQ(info.voiceLimit, 0u) << "nothing changed";
}

// Plays cue 0 of a bank whose elements hold 1000 x (index + 1) and reports
// which element sounded.
int PlayAndIdentify(PoolRig& rig)
{
    uint32_t handle = 0;
    EXPECT_EQ(rig.pool->Play(0, Cue(0), &handle), kQmslOk);
    rig.Frame(1);
    const float left = rig.LeftAt(rig.SinkFrames() - 1) / kCentrePan;
    EXPECT_EQ(rig.pool->Stop(handle, kStopImmediate, 0), kQmslOk);
    rig.Frame();
    return static_cast<int>(std::lround(left * 32768.0f / 1000.0f)) - 1;
}

BankSpec VariationBank(uint16_t mode, uint32_t count)
{
    BankSpec spec;
    BankCueSpec cue;
    cue.flags = static_cast<uint16_t>(kCueVariations | mode << 12);
    for (uint32_t i = 0; i < count; ++i)
        cue.elements.push_back(PcmElement(4800, static_cast<int16_t>(1000 * (i + 1))));
    spec.cues = {cue};
    return spec;
}

TEST_F(VoicePoolCore, SequenceModeStartsFromZeroOnAFreshBank)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    ASSERT_EQ(rig.Load(0, 0, VariationBank(2, 3)), kQmslOk);
    std::vector<int> order;
    for (int i = 0; i < 4; ++i)
        order.push_back(PlayAndIdentify(rig));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0}));
    ASSERT_EQ(rig.Load(0, 0, VariationBank(2, 3)), kQmslOk);
    EXPECT_EQ(PlayAndIdentify(rig), 0) << "a reload forgets the history";
}

TEST_F(VoicePoolCore, NoRepeatModeAlternatesBetweenTwo)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    ASSERT_EQ(rig.Load(0, 0, VariationBank(1, 2)), kQmslOk);
    int last = PlayAndIdentify(rig);
    ASSERT_TRUE(last == 0 || last == 1);
    for (int i = 0; i < 5; ++i) {
        const int next = PlayAndIdentify(rig);
        EXPECT_EQ(next, 1 - last);
        last = next;
    }
}

TEST_F(VoicePoolCore, ExplicitVariationCountStartsEveryElementOfTheChosenIndex)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    BankSpec spec;
    BankCueSpec cue;
    cue.flags = static_cast<uint16_t>(kCueVariations | 3 << 12);  // always the first
    cue.variationCount = 2;
    for (uint8_t index : {1, 0, 0, 1}) {
        auto element = PcmElement(4800, 1000);
        element.variationIndex = index;
        cue.elements.push_back(element);
    }
    spec.cues = {cue};
    ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);
    ASSERT_EQ(rig.pool->Play(0, Cue(0), nullptr), kQmslOk);
    rig.Frame(1);
    ASSERT_NE(rig.Oldest(), nullptr);
    EXPECT_EQ(rig.Oldest()->elements.count, 2u);
    EXPECT_NEAR(rig.LeftAt(rig.SinkFrames() - 1), 2 * 1000 / 32768.0f * kCentrePan, 1e-4f);

    // Play flag bit 3 picks the variation from the request.
    QmslVoicePlayParams chosen = Cue(0);
    chosen.variation = 3;  // 3 mod 2 = 1
    ASSERT_EQ(rig.pool->StopAll(kStopImmediate, 0), kQmslOk);
    rig.Frame();
    ASSERT_EQ(rig.pool->Play(kPlayVariation, chosen, nullptr), kQmslOk);
    rig.Frame();
    ASSERT_NE(rig.Oldest(), nullptr);
    EXPECT_EQ(rig.Oldest()->elements.count, 2u);
}

TEST_F(VoicePoolCore, SoundingSlotsReportOnlyTheirWindow)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    BankSpec spec;
    spec.cues = {LongCue(1)};
    ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);
    uint32_t handles[16];
    for (uint32_t& handle : handles)
        ASSERT_EQ(rig.pool->Play(0, Cue(0), &handle), kQmslOk);
    rig.Frame();
    ASSERT_EQ(rig.pool->Stop(handles[12], kStopImmediate, 0), kQmslOk);
    rig.Frame();
    uint8_t window[4] = {9, 9, 9, 9};
    rig.pool->Core().GetSoundingSlots(window, 4, 10);
    EXPECT_EQ(window[0], 1);
    EXPECT_EQ(window[1], 1);
    EXPECT_EQ(window[2], 0);
    EXPECT_EQ(window[3], 1);
}

TEST_F(VoicePoolCore, ElementSupplyTakesOverNoHigherPriorityInstances)
{
    // Two instances, two elements: every further cue needs an element.
    PoolRig rig(PoolConfig(8, 0, 2));
    ASSERT_EQ(rig.created, kQmslOk);
    BankSpec spec;
    spec.cues = {LongCue(20), LongCue(10), LongCue(5), LongCue(10, kCueYield), LongCue(30)};
    ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);
    const uint32_t high = PlayNow(rig, 0);
    const uint32_t low = PlayNow(rig, 1);
    EXPECT_EQ(rig.State(PlayNow(rig, 2)), 0u) << "everything playing outranks it";
    EXPECT_EQ(rig.State(PlayNow(rig, 3)), 0u) << "a yielding cue needs a higher priority";
    EXPECT_EQ(rig.State(high), 1u);
    EXPECT_EQ(rig.State(low), 1u);
    const uint32_t equal = PlayNow(rig, 1);
    EXPECT_EQ(rig.State(equal), 1u);
    EXPECT_EQ(rig.State(low), 0u) << "equal priority gives way";
    EXPECT_EQ(rig.State(high), 1u);
    const uint32_t top = PlayNow(rig, 4);
    EXPECT_EQ(rig.State(top), 1u);
    EXPECT_EQ(rig.State(high), 0u) << "the oldest of no higher priority gave way";
    EXPECT_EQ(rig.State(equal), 1u);
}

TEST_F(VoicePoolCore, MuteAndMasterGainReachTheVoices)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    BankSpec spec;
    spec.cues = {LongCue(1)};
    ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);
    ASSERT_EQ(rig.pool->Play(0, Cue(0), nullptr), kQmslOk);
    rig.Frame(1);
    const float full = rig.LeftAt(rig.SinkFrames() - 1);
    ASSERT_GT(full, 0.0f);
    ASSERT_EQ(rig.pool->SetMasterMute(true), kQmslOk);
    rig.rig.audio->RunPasses(1);
    EXPECT_EQ(rig.LeftAt(rig.SinkFrames() - 1), 0.0f) << "mute applies at once";
    ASSERT_EQ(rig.pool->SetMasterMute(false), kQmslOk);
    ASSERT_EQ(rig.pool->SetMasterGain(0.0f, 100), kQmslOk);
    rig.Frame(5);  // the fade starts at this update
    rig.Frame(1);  // 50 ms in
    EXPECT_NEAR(rig.LeftAt(rig.SinkFrames() - 1), full * 0.5f, 1e-4f);
    float gain = -1.0f;
    ASSERT_EQ(rig.pool->GetMasterGain(&gain), kQmslOk);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    QmslRowParams row;
    row.volume = 0.5f;
    ASSERT_EQ(rig.pool->SetRowParams(0, row, kRowVolume), kQmslOk);
    rig.Frame(1);  // 60 ms: pool gain 0.4, row 0.5
    EXPECT_NEAR(rig.LeftAt(rig.SinkFrames() - 1), full * 0.2f, 1e-4f);
}

}  // namespace
}  // namespace qmsl
