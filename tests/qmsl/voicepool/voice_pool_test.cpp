#include "qmsl/voicepool/voice_pool.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iterator>
#include <string>

#include "host/audio/device_system.h"
#include "qmsl/engine/worker_thread.h"
#include "voice_pool_rig.h"

namespace qmsl {
namespace {

using qmsltest::kCentrePan;
using qmsltest::Level;
using qmsltest::PoolConfig;
using qmsltest::PoolRig;
using qmsltest::SimpleBank;
using testsupport::BankCueSpec;
using testsupport::BankSpec;
using testsupport::PcmElement;

class VoicePool : public ::testing::Test {
protected:
    void SetUp() override { qmsltest::ResetAudio(); }
    void TearDown() override
    {
        EXPECT_EQ(QmslWorkerThread::LiveThreadCount(), 0u);
        EXPECT_EQ(host::audio::LiveVoiceCount(), 0u);
        EXPECT_EQ(host::audio::LiveEngineCount(), 0u);
    }
};

QmslVoicePlayParams VoicePoolCue(uint8_t cue, uint8_t row = 0, uint8_t bank = 0)
{
    QmslVoicePlayParams params;
    params.row = row;
    params.bank = bank;
    params.cue = cue;
    return params;
}

TEST_F(VoicePool, SlotCountsAreCheckedAtCreation)
{
    struct Case {
        uint32_t slots2D;
        uint32_t slots3D;
        int32_t result;
    };
    for (const Case& c : {Case{240, 0, kQmslOk}, Case{240, 1, kQmslBadArgument},
                          Case{0, 0, kQmslBadArgument}, Case{0, 240, kQmslOk},
                          Case{241, 0, kQmslBadArgument}}) {
        PoolRig rig(PoolConfig(c.slots2D, c.slots3D));
        EXPECT_EQ(rig.created, c.result) << c.slots2D << "/" << c.slots3D;
        EXPECT_EQ(rig.pool != nullptr, c.result == kQmslOk);
    }
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    EXPECT_EQ(rig.pool->GetSlot(), 0);
    CQmslVoicePool* second = nullptr;
    std::vector<uint8_t> memory(rig.memory.size());
    const QmslVoicePoolConfig config = PoolConfig();
    EXPECT_EQ(CQmslVoicePool::Create(&second, rig.rig.engine, &config, memory.data(),
                                     static_cast<uint32_t>(memory.size())),
              kQmslAlreadyStarted)
        << "the engine has one voice-pool slot";
    EXPECT_EQ(CQmslVoicePool::Create(&second, rig.rig.engine, &config, memory.data(),
                                     static_cast<uint32_t>(memory.size() - 1)),
              kQmslBadArgument);
}

TEST_F(VoicePool, PcmAndAdpcmCuesSoundOnTheMainBus)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    BankSpec spec = SimpleBank({16384});
    // The second cue: a slow sine in MS-ADPCM.
    std::vector<int16_t> sine(9600);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 100.0 * i / 48000.0));
    const auto adpcm = testsupport::EncodeAdpcmMono(sine, 256);
    testsupport::BankElementSpec element;
    element.codec = 1;
    element.blockAlign = adpcm.blockAlign;
    element.samplesPerBlock = adpcm.samplesPerBlock;
    element.data = adpcm.bytes;
    BankCueSpec cue;
    cue.elements = {element};
    spec.cues.push_back(cue);
    ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);

    uint32_t handle = 0;
    ASSERT_EQ(rig.pool->Play(0, VoicePoolCue(0), &handle), kQmslOk);
    EXPECT_EQ(rig.State(handle), kVoiceSounding | kVoicePlayPending);
    rig.Frame(2);
    EXPECT_EQ(rig.State(handle), kVoiceSounding);
    EXPECT_NEAR(rig.LeftAt(rig.SinkFrames() - 1), 0.5f * kCentrePan, 1e-4f);
    ASSERT_EQ(rig.pool->Stop(handle, kStopImmediate, 0), kQmslOk);
    rig.Frame();
    EXPECT_EQ(rig.State(handle), 0u);

    rig.rig.audio->ClearSink();
    ASSERT_EQ(rig.pool->Play(0, VoicePoolCue(1), &handle), kQmslOk);
    rig.Frame(10);
    ASSERT_EQ(rig.SinkFrames(), 4800u);
    float worst = 0.0f;
    for (size_t i = 0; i < 4800; i += 7)
        worst = std::max(worst, std::fabs(rig.LeftAt(i) - Level(sine[i]) * kCentrePan));
    EXPECT_LT(worst, 0.02f) << "the decoded sine follows the original";
}

TEST_F(VoicePool, SlotComesBackAfterItsSoundEndsWithoutRelease)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    ASSERT_EQ(rig.Load(0, 0, SimpleBank({1000}, 4800)), kQmslOk);
    const uint32_t free = rig.pool->FreeSlots2D();
    ASSERT_EQ(rig.pool->Play(0, VoicePoolCue(0), nullptr), kQmslOk);
    EXPECT_EQ(rig.pool->FreeSlots2D(), free - 1);
    rig.Frame(5);
    rig.Frame();
    EXPECT_EQ(rig.pool->FreeSlots2D(), free - 1) << "still sounding";
    rig.Frame(6);  // 4800 frames end within these passes
    rig.Frame();
    EXPECT_EQ(rig.pool->FreeSlots2D(), free);
    EXPECT_EQ(rig.pool->Core().ActiveInstances(), 0u);
}

TEST_F(VoicePool, ReleasedAndStaleHandlesNoLongerAddressTheSlot)
{
    PoolRig rig(PoolConfig(1, 1));
    ASSERT_EQ(rig.created, kQmslOk);
    ASSERT_EQ(rig.Load(0, 0, SimpleBank({1000}, 4800)), kQmslOk);
    uint32_t first = 0;
    ASSERT_EQ(rig.pool->Play(0, VoicePoolCue(0), &first), kQmslOk);
    rig.Frame(1);
    ASSERT_EQ(rig.pool->Release(first), kQmslOk);
    EXPECT_EQ(rig.pool->SetVolume(first, 0.5f), kQmslBadHandle);
    EXPECT_EQ(rig.pool->SetVolume(first, 1.5f), kQmslBadArgument) << "range before handle";
    rig.Frame(2);
    EXPECT_NE(rig.LeftAt(rig.SinkFrames() - 1), 0.0f) << "a released voice plays on";
    EXPECT_EQ(rig.pool->FreeSlots2D(), 0u);
    rig.Frame(10);
    rig.Frame();
    ASSERT_EQ(rig.pool->FreeSlots2D(), 1u);
    uint32_t second = 0;
    ASSERT_EQ(rig.pool->Play(0, VoicePoolCue(0), &second), kQmslOk);
    EXPECT_EQ(second & 0xFFFF, first & 0xFFFF) << "the same slot";
    EXPECT_NE(second, first);
    EXPECT_EQ(rig.pool->SetVolume(first, 0.5f), kQmslBadHandle);
    EXPECT_EQ(rig.pool->SetVolume(second, 0.5f), kQmslOk);
    EXPECT_EQ(rig.pool->Play(0, VoicePoolCue(0), nullptr), kQmslNoFreeSlot);
    EXPECT_EQ(rig.pool->SetVolume(0x12345678, 0.5f), kQmslBadHandle);
}

TEST_F(VoicePool, PauseOrStopBeforeTheStartingUpdate)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    ASSERT_EQ(rig.Load(0, 0, SimpleBank({1000})), kQmslOk);
    uint32_t paused = 0;
    ASSERT_EQ(rig.pool->Play(0, VoicePoolCue(0), &paused), kQmslOk);
    ASSERT_EQ(rig.pool->Pause(paused), kQmslOk);
    rig.Frame(2);
    EXPECT_EQ(rig.State(paused), kVoiceSounding | kVoicePlayPending | kVoicePaused);
    EXPECT_EQ(rig.pool->Core().ActiveInstances(), 0u);
    EXPECT_EQ(rig.LeftAt(rig.SinkFrames() - 1), 0.0f);
    ASSERT_EQ(rig.pool->Resume(paused), kQmslOk);
    rig.Frame(1);
    EXPECT_EQ(rig.State(paused), kVoiceSounding);
    EXPECT_NE(rig.LeftAt(rig.SinkFrames() - 1), 0.0f);

    uint32_t stopped = 0;
    ASSERT_EQ(rig.pool->Play(0, VoicePoolCue(0), &stopped), kQmslOk);
    ASSERT_EQ(rig.pool->Stop(stopped, kStopImmediate, 0), kQmslOk);
    rig.Frame();
    EXPECT_EQ(rig.State(stopped), 0u) << "the play was withdrawn";
    EXPECT_EQ(rig.pool->Core().ActiveInstances(), 1u);
}

TEST_F(VoicePool, TwoAndThreeDimensionalHandlesAreKeptApart)
{
    PoolRig rig(PoolConfig(2, 2));
    ASSERT_EQ(rig.created, kQmslOk);
    ASSERT_EQ(rig.Load(0, 0, SimpleBank({1000})), kQmslOk);
    uint32_t flat = 0, placed = 0;
    ASSERT_EQ(rig.pool->Play(0, VoicePoolCue(0), &flat), kQmslOk);
    QmslVoicePlayParams3D params3D;
    params3D.position[2] = 5.0f;
    ASSERT_EQ(rig.pool->Play3D(0, params3D, &placed), kQmslOk);
    EXPECT_EQ(rig.pool->FreeSlots2D(), 1u);
    EXPECT_EQ(rig.pool->FreeSlots3D(), 1u);
    EXPECT_EQ(placed & 0xFFFF, 2u) << "3D slots follow the 2D ones";
    EXPECT_EQ(rig.pool->SetPan(placed, 0.5f), kQmslBadHandle);
    EXPECT_EQ(rig.pool->SetPosition(flat, 1, 2, 3), kQmslBadHandle);
    EXPECT_EQ(rig.pool->SetPan(flat, 0.5f), kQmslOk);
    EXPECT_EQ(rig.pool->SetPosition(placed, 1, 2, 3), kQmslOk);
    QmslVoice3DParams update;
    update.position[0] = NAN;
    EXPECT_EQ(rig.pool->Update3D(placed, update, k3DPosition), kQmslBadArgument);
    EXPECT_EQ(rig.pool->Update3D(placed, update, k3DVelocity), kQmslOk);
    params3D.position[1] = INFINITY;
    EXPECT_EQ(rig.pool->Play3D(0, params3D, nullptr), kQmslBadArgument);
    params3D.position[1] = 0.0f;
    params3D.minDistance = 5.0f;
    params3D.maxDistance = 4.0f;
    EXPECT_EQ(rig.pool->Play3D(1, params3D, nullptr), kQmslBadArgument);
    EXPECT_EQ(rig.pool->Play3D(0, params3D, nullptr), kQmslOk) << "distances unchecked without bit 0";
    EXPECT_EQ(rig.pool->Play3D(0, params3D, nullptr), kQmslNoFreeSlot);

    QmslVoiceInfo info;
    ASSERT_EQ(rig.pool->GetVoiceInfo(placed, &info), kQmslOk);
    EXPECT_EQ(info.kind, 2u);
    EXPECT_EQ(info.position[0], 1.0f);
    ASSERT_EQ(rig.pool->GetVoiceInfo(flat, &info), kQmslOk);
    EXPECT_EQ(info.kind, 1u);
    EXPECT_EQ(info.pan, 0.5f);
}

TEST_F(VoicePool, RangeChecksComeBeforeTheHandle)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    const uint32_t bad = 0xDEAD0001;
    struct Case {
        const char* name;
        int32_t result;
    };
    const Case cases[] = {
        {"volume 1.5", rig.pool->SetVolume(bad, 1.5f)},
        {"volume NaN", rig.pool->SetVolume(bad, NAN)},
        {"pitch -2.5", rig.pool->SetPitch(bad, -2.5f)},
        {"pan 1.1", rig.pool->SetPan(bad, 1.1f)},
        {"gain 11", rig.pool->SetGain(bad, 11.0f)},
        {"cut-off 24001", rig.pool->SetCutoff(bad, 24001)},
        {"group volume -0.1", rig.pool->SetGroupVolume(1, -0.1f)},
        {"master gain 2", rig.pool->SetMasterGain(2.0f, 0)},
        {"master fade 30001", rig.pool->SetMasterGain(1.0f, 30001)},
        {"play gain 10.5", [&] {
             QmslVoicePlayParams p;
             p.gain = 10.5f;
             return rig.pool->Play(4, p, nullptr);
         }()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, kQmslBadArgument) << c.name;
    EXPECT_EQ(rig.pool->SetVolume(bad, 1.0f), kQmslBadHandle);
    int32_t ms = 0;
    EXPECT_EQ(rig.pool->GetCueDuration(0, 0, 0, 0, nullptr), kQmslBadArgument);
    EXPECT_EQ(rig.pool->GetCueDuration(0, 0, 0, 0, &ms), kQmslBadArgument) << "empty slot";
}

TEST_F(VoicePool, CueQueriesAnswerFromTheBank)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    BankSpec spec;
    spec.nameTable = true;
    BankCueSpec longest;
    longest.name = "rain_loop";
    longest.groupId = 7;
    longest.flags = 0x1;  // loops for ever
    auto element = PcmElement(16, 1);
    element.frames = 96000;
    longest.elements = {element, PcmElement(16, 1)};
    BankCueSpec absent;
    absent.absent = true;
    BankCueSpec limited = longest;
    limited.name = "caf\xE9";  // not ASCII
    limited.lengthBase = 500;  // loops, but ends by its play-length limit
    spec.cues = {longest, absent, limited};
    ASSERT_EQ(rig.Load(0, 1, spec), kQmslOk);

    int32_t ms = 0;
    ASSERT_EQ(rig.pool->GetCueDuration(0, 1, 0, 0, &ms), kQmslOk);
    EXPECT_EQ(ms, 2000);
    EXPECT_EQ(rig.pool->GetCueDuration(0, 1, 1, 0, &ms), kQmslBadArgument);

    // The longest possible cue saturates instead of overflowing.
    BankSpec huge = qmsltest::SimpleBank({1});
    huge.cues[0].elements[0].frames = 0xFFFFFFFEu;
    huge.cues[0].elements[0].sampleRate = 1;
    ASSERT_EQ(rig.Load(1, 1, huge), kQmslOk);
    ASSERT_EQ(rig.pool->GetCueDuration(1, 1, 0, 0, &ms), kQmslOk);
    EXPECT_EQ(ms, INT32_MAX);

    uint8_t pairs[] = {0, 9, 1, 9, 2, 9, 3, 9};
    ASSERT_EQ(rig.pool->QueryCues(0, 1, pairs, 4), kQmslOk);
    EXPECT_EQ(pairs[1], 1);
    EXPECT_EQ(pairs[3], 255) << "cue offset 0";
    EXPECT_EQ(pairs[5], 0);
    EXPECT_EQ(pairs[7], 255) << "beyond the cue count";
    ASSERT_EQ(rig.pool->QueryCues(1, 0, pairs, 4), kQmslOk);
    EXPECT_EQ(pairs[1], 255) << "an empty slot has no cues";
    EXPECT_EQ(rig.pool->QueryCues(2, 0, pairs, 4), kQmslBadArgument);
    EXPECT_EQ(rig.pool->QueryCues(0, 0, nullptr, 4), kQmslBadArgument);

    QmslCueInfo info;
    info.flags = kCueInfoName | kCueInfoGroup;
    ASSERT_EQ(rig.pool->GetCueInfo(0, 1, 0, 0, &info), kQmslOk);
    EXPECT_STREQ(info.name, "rain_loop");
    EXPECT_EQ(info.groupId, 7);
    EXPECT_EQ(rig.pool->GetCueInfo(0, 1, 1, 0, &info), kQmslBadArgument);
    QmslCueInfoWide wide;
    wide.flags = kCueInfoName;
    ASSERT_EQ(rig.pool->GetCueInfoWide(0, 1, 0, 0, &wide), kQmslOk);
    EXPECT_EQ(std::u16string(wide.name), u"rain_loop");
    ASSERT_EQ(rig.pool->GetCueInfoWide(0, 1, 2, 0, &wide), kQmslOk);
    EXPECT_EQ(std::u16string(wide.name), u"caf\uFFFD") << "a lead byte cut off by the name's end";

    // A play of the absent cue is refused and starts nothing.
    QmslVoiceParams area;
    area.bank = 1;
    area.cue = 1;
    EXPECT_EQ(rig.pool->CoreForBenchmarks().PlayCue(area, false), kQmslBadArgument);
    area.cue = 0;
    area.bank = 0;
    EXPECT_EQ(rig.pool->CoreForBenchmarks().PlayCue(area, false), kQmslBadArgument) << "empty slot";
    uint32_t handle = 0;
    ASSERT_EQ(rig.pool->Play(0, VoicePoolCue(1, 0, 1), &handle), kQmslOk);
    rig.Frame();
    EXPECT_EQ(rig.State(handle), 0u);
    EXPECT_EQ(rig.pool->Core().ActiveInstances(), 0u);
}

TEST_F(VoicePool, WideCueNamesConvertCharacterByCharacterFromTheDoubleByteForm)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    struct Case {
        const char* what;
        const char* name;
        std::u16string wide;
    };
    const Case cases[] = {
        {"half-width katakana", "\xB1\xB2", u"\uFF71\uFF72"},
        {"a pair the converter knows", "\x82\xA0" "a", u"\u3042a"},
        {"a pair it does not know", "x\x88\x9Fy", u"x\uFFFDy"},
    };
    BankSpec spec;
    spec.nameTable = true;
    for (const Case& c : cases) {
        BankCueSpec cue;
        cue.name = c.name;
        cue.elements = {PcmElement(16, 1)};
        spec.cues.push_back(cue);
    }
    ASSERT_EQ(rig.Load(0, 1, spec), kQmslOk);
    for (uint32_t i = 0; i < std::size(cases); ++i) {
        QmslCueInfoWide wide;
        wide.flags = kCueInfoName;
        ASSERT_EQ(rig.pool->GetCueInfoWide(0, 1, i, 0, &wide), kQmslOk) << cases[i].what;
        EXPECT_EQ(std::u16string(wide.name), cases[i].wide) << cases[i].what;
    }
}

TEST_F(VoicePool, WrongMagicEmptiesTheSlotAndOutputCodesPickSelectors)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    BankSpec spec = SimpleBank({1000});
    spec.outputCode = 2;
    ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);
    uint8_t selector = 0;
    ASSERT_EQ(rig.pool->GetOutputSelector(0, 0, &selector), kQmslOk);
    EXPECT_EQ(selector, 4);
    spec.outputCode = 9;
    ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);
    ASSERT_EQ(rig.pool->GetOutputSelector(0, 0, &selector), kQmslOk);
    EXPECT_EQ(selector, 1);

    rig.banks.push_back(testsupport::BuildWaveBank(spec));
    rig.banks.back().header[0] = 'X';
    QmslBankRecord record = qmsltest::RecordOf(rig.banks.back());
    EXPECT_EQ(rig.pool->LoadBank(0, 0, &record), kQmslNotWaveBank);
    const void* header = &record;
    ASSERT_EQ(rig.pool->GetBankRecord(0, 0, &header), kQmslOk);
    EXPECT_EQ(header, nullptr);
    uint8_t pairs[] = {0, 0};
    ASSERT_EQ(rig.pool->QueryCues(0, 0, pairs, 1), kQmslOk);
    EXPECT_EQ(pairs[1], 255);
    record.data = nullptr;
    EXPECT_EQ(rig.pool->LoadBank(0, 0, &record), kQmslBadArgument);
    EXPECT_EQ(rig.pool->LoadBank(0, 2, &record), kQmslBadArgument);
}

TEST_F(VoicePool, LoadingOverAPlayingBankStopsItsVoices)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    ASSERT_EQ(rig.Load(0, 0, SimpleBank({1000})), kQmslOk);
    uint32_t handle = 0;
    ASSERT_EQ(rig.pool->Play(0, VoicePoolCue(0), &handle), kQmslOk);
    rig.Frame(1);
    ASSERT_EQ(rig.State(handle), kVoiceSounding);
    ASSERT_EQ(rig.pool->SetVolume(handle, 0.25f), kQmslOk);
    ASSERT_EQ(rig.Load(0, 0, SimpleBank({2000})), kQmslOk);
    EXPECT_EQ(rig.State(handle), 0u) << "the old bank's voice was stopped";
    EXPECT_EQ(rig.pool->Core().ActiveInstances(), 0u);
}

TEST_F(VoicePool, UnloadReturnsAtOnceWhenTheDeviceIsLost)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    ASSERT_EQ(rig.Load(0, 0, SimpleBank({1000})), kQmslOk);
    ASSERT_EQ(rig.pool->Play(0, VoicePoolCue(0), nullptr), kQmslOk);
    rig.Frame(1);
    ASSERT_EQ(rig.pool->Core().ActiveInstances(), 1u);
    host::audio::RemoveAudioDevice("host-audio-default");
    host::audio::WaitForDeviceNotifications();
    ASSERT_TRUE(rig.rig.engine->IsDeviceLost());
    // No pass will ever come again: the unload must not wait for one.
    EXPECT_EQ(rig.pool->UnloadBank(0, 0), kQmslOk);
    EXPECT_EQ(rig.pool->Core().ActiveInstances(), 0u);
    const void* header = &rig;
    ASSERT_EQ(rig.pool->GetBankRecord(0, 0, &header), kQmslOk);
    EXPECT_EQ(header, nullptr);
    EXPECT_EQ(rig.pool->FreeSlots2D(), 16u);
}

TEST_F(VoicePool, OnePoolUpdateCommitsExactlyOneOperationSet)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    ASSERT_EQ(rig.Load(0, 0, SimpleBank({1000, 2000, 3000})), kQmslOk);
    for (uint8_t cue = 0; cue < 3; ++cue)
        ASSERT_EQ(rig.pool->Play(0, VoicePoolCue(cue), nullptr), kQmslOk);
    for (int frame = 0; frame < 3; ++frame) {
        const uint64_t before = rig.rig.audio->CommittedSetCount();
        rig.Frame(1);
        EXPECT_EQ(rig.rig.audio->CommittedSetCount(), before + 1);
    }
    EXPECT_EQ(rig.pool->Core().ActiveInstances(), 3u);
}

TEST_F(VoicePool, EnumerationWalksTheActiveVoicesUnderTheLock)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    {
        QmslVoiceEnumerator none(rig.pool);
        EXPECT_FALSE(none.Any());
        QmslVoiceInfo info;
        EXPECT_EQ(none.Next(&info), 0);
    }
    ASSERT_EQ(rig.Load(0, 0, SimpleBank({1000, 2000})), kQmslOk);
    uint32_t handles[2];
    ASSERT_EQ(rig.pool->Play(0, VoicePoolCue(0), &handles[0]), kQmslOk);
    ASSERT_EQ(rig.pool->Play(0, VoicePoolCue(1), &handles[1]), kQmslOk);
    rig.Frame();
    {
        QmslVoiceEnumerator walk(rig.pool);
        ASSERT_TRUE(walk.Any());
        QmslVoiceInfo info;
        for (uint32_t handle : handles) {
            ASSERT_EQ(walk.Next(&info), 1);
            EXPECT_EQ(info.handle, handle);
            EXPECT_EQ(info.updateCounter, 1u);
        }
        EXPECT_EQ(walk.Next(&info), 0);
    }
    // The lock is free again: another thread can use the pool.
    std::thread other([&] { EXPECT_EQ(rig.pool->SetVolume(handles[0], 0.5f), kQmslOk); });
    other.join();
}

}  // namespace
}  // namespace qmsl
