#include "qmgl/sound/sound_pool_resources.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/audio/device_system.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmsl/engine/engine.h"
#include "qmsl/stream/str_file.h"
#include "qmsl/streampool/stream_voice_pool.h"
#include "qmsl/voicepool/voice_pool.h"
#include "support/sound/audio_writer.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"
#include "support/sound/stream_writer.h"

namespace qmgl {
namespace {

struct PoolRig {
    bool reset = [] {
        host::audio::ResetAudioSystem();
        host::audio::SetManualPasses(true);
        return true;
    }();
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope context;
    CSoundDeviceResource* device = nullptr;

    PoolRig()
    {
        device = CSoundDeviceResource::CreateSoundDevice(0, QmslSoundDeviceDesc{}, &allocator);
    }
    ~PoolRig()
    {
        if (device != nullptr)
            CSafeResource::Release(device);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    CWaveBankHeaderResource* Header(const std::vector<uint8_t>& body)
    {
        const std::vector<uint8_t> file = testsupport::WaveBankFile("_HBW", body);
        CByteArrayInputStream in;
        EXPECT_TRUE(in.Open(file.data(), 0, file.size()));
        return device->CreateWaveBankHeader(&in, nullptr);
    }
    CWaveBankDataResource* Data(const std::vector<uint8_t>& body)
    {
        const std::vector<uint8_t> file = testsupport::WaveBankFile("_DBW", body);
        CByteArrayInputStream in;
        EXPECT_TRUE(in.Open(file.data(), 0, file.size()));
        return device->CreateWaveBankData(&in, nullptr);
    }
};

testsupport::BuiltBank OneCueBank(int16_t value)
{
    testsupport::BankSpec spec;
    testsupport::BankCueSpec cue;
    cue.elements = {testsupport::PcmElement(480, value)};
    spec.cues = {cue};
    return testsupport::BuildWaveBank(spec);
}

qmsl::QmslVoicePoolConfig TwoByTwo()
{
    qmsl::QmslVoicePoolConfig config;
    config.rows = 2;
    config.bankSlotsPerRow = 2;
    config.instances = 4;
    config.slots2D = 4;
    return config;
}

TEST(SoundPoolResources, VoicePoolHoldsEachLoadedPairUntilItIsReplacedUnloadedOrGone)
{
    PoolRig rig;
    ASSERT_NE(rig.device, nullptr);
    const testsupport::BuiltBank bankA = OneCueBank(1000);
    const testsupport::BuiltBank bankB = OneCueBank(2000);
    CWaveBankHeaderResource* headerA = rig.Header(bankA.header);
    CWaveBankDataResource* dataA = rig.Data(bankA.data);
    CWaveBankHeaderResource* headerB = rig.Header(bankB.header);
    CWaveBankDataResource* dataB = rig.Data(bankB.data);
    ASSERT_TRUE(headerA && dataA && headerB && dataB);

    CSoundVoicePoolResource* holder = rig.device->CreateVoicePool(TwoByTwo(), nullptr);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetReferenceCount(), 1);
    EXPECT_EQ(holder->Config().bankSlotsPerRow, 2u);
    ASSERT_TRUE(holder->SetBank(0, 1, headerA, dataA));
    EXPECT_EQ(headerA->GetReferenceCount(), 2);
    EXPECT_EQ(dataA->GetReferenceCount(), 2);
    const void* header = nullptr;
    const void* data = nullptr;
    ASSERT_EQ(holder->Pool()->GetBankData(0, 1, &header, &data), qmsl::kQmslOk);
    EXPECT_EQ(header, headerA->Body());
    EXPECT_EQ(data, dataA->Body());

    // Replacing lets the old pair go.
    ASSERT_TRUE(holder->SetBank(0, 1, headerB, dataB));
    EXPECT_EQ(headerA->GetReferenceCount(), 1);
    EXPECT_EQ(dataA->GetReferenceCount(), 1);
    EXPECT_EQ(headerB->GetReferenceCount(), 2);
    // Loading the same pair again keeps one reference for the slot.
    ASSERT_TRUE(holder->SetBank(0, 1, headerB, dataB));
    EXPECT_EQ(headerB->GetReferenceCount(), 2);

    // Refused before the pool is touched: nothing changes.
    EXPECT_FALSE(holder->SetBank(2, 0, headerA, dataA));
    EXPECT_FALSE(holder->SetBank(0, 2, headerA, dataA));
    EXPECT_FALSE(holder->SetBank(0, 0, headerA, nullptr));
    EXPECT_EQ(headerA->GetReferenceCount(), 1);
    EXPECT_EQ(headerB->GetReferenceCount(), 2);
    ASSERT_EQ(holder->Pool()->GetBankData(0, 1, &header, &data), qmsl::kQmslOk);
    EXPECT_EQ(header, headerB->Body());

    ASSERT_TRUE(holder->UnloadBank(0, 1));
    EXPECT_EQ(headerB->GetReferenceCount(), 1);
    EXPECT_EQ(dataB->GetReferenceCount(), 1);
    EXPECT_TRUE(holder->UnloadBank(0, 1));  // already empty
    EXPECT_TRUE(holder->UnloadBank(9, 9));  // no such slot

    // The holder's last reference unloads what is still loaded.
    ASSERT_TRUE(holder->SetBank(1, 0, headerA, dataA));
    ASSERT_TRUE(holder->SetBank(1, 1, headerB, dataB));
    holder->ReleaseReference();
    EXPECT_EQ(headerA->GetReferenceCount(), 1);
    EXPECT_EQ(dataB->GetReferenceCount(), 1);
    headerA->ReleaseReference();
    dataA->ReleaseReference();
    headerB->ReleaseReference();
    dataB->ReleaseReference();
}

TEST(SoundPoolResources, BankThePoolRejectsLeavesTheNewPairsCountsAndNoStrandedOldPair)
{
    PoolRig rig;
    ASSERT_NE(rig.device, nullptr);
    const testsupport::BuiltBank bank = OneCueBank(1000);
    std::vector<uint8_t> wrongMagic = bank.header;
    wrongMagic[0] = 'X';
    CWaveBankHeaderResource* good = rig.Header(bank.header);
    CWaveBankHeaderResource* bad = rig.Header(wrongMagic);
    CWaveBankDataResource* data = rig.Data(bank.data);
    ASSERT_TRUE(good && bad && data);
    CSoundVoicePoolResource* holder = rig.device->CreateVoicePool(TwoByTwo(), nullptr);
    ASSERT_NE(holder, nullptr);

    // Into an empty slot: refused, counts as they were.
    EXPECT_FALSE(holder->SetBank(1, 1, bad, data));
    EXPECT_EQ(bad->GetReferenceCount(), 1);
    EXPECT_EQ(data->GetReferenceCount(), 1);

    // Over a loaded pair: the pool empties the slot before it rejects the
    // bank, so the old pair is no longer the pool's and is let go.
    ASSERT_TRUE(holder->SetBank(0, 0, good, data));
    EXPECT_EQ(good->GetReferenceCount(), 2);
    EXPECT_FALSE(holder->SetBank(0, 0, bad, data));
    EXPECT_EQ(bad->GetReferenceCount(), 1);
    EXPECT_EQ(good->GetReferenceCount(), 1);
    EXPECT_EQ(data->GetReferenceCount(), 1);
    const void* header = good;
    const void* body = nullptr;
    ASSERT_EQ(holder->Pool()->GetBankData(0, 0, &header, &body), qmsl::kQmslOk);
    EXPECT_EQ(header, nullptr);

    holder->ReleaseReference();
    good->ReleaseReference();
    bad->ReleaseReference();
    data->ReleaseReference();
}

TEST(SoundPoolResources, PoolConfigurationsOutsideTheirLimitsAllocateNothing)
{
    PoolRig rig;
    ASSERT_NE(rig.device, nullptr);
    qmsl::QmslVoicePoolConfig config = TwoByTwo();
    config.rows = 0;
    EXPECT_EQ(rig.device->CreateVoicePool(config, nullptr), nullptr);
    config = TwoByTwo();
    config.bankSlotsPerRow = qmsl::kMaxBankSlotsPerRow + 1;
    EXPECT_EQ(rig.device->CreateVoicePool(config, nullptr), nullptr);
    config = TwoByTwo();
    config.instances = 0;  // refused by the pool itself
    EXPECT_EQ(rig.device->CreateVoicePool(config, nullptr), nullptr);
    EXPECT_EQ(rig.device->CreateStreamVoicePool(0, nullptr), nullptr);
    EXPECT_EQ(rig.device->CreateStreamVoicePool(5, nullptr), nullptr);
    EXPECT_EQ(rig.allocator.LiveCount(), 1);  // the device alone
}

TEST(SoundPoolResources, StreamVoicePoolStopsItsChannelsBeforeItGoes)
{
    PoolRig rig;
    ASSERT_NE(rig.device, nullptr);
    CSoundStreamVoicePoolResource* holder = rig.device->CreateStreamVoicePool(2, nullptr);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetReferenceCount(), 1);
    qmsl::CQmslStreamVoicePool* pool = holder->Pool();
    EXPECT_EQ(rig.device->Engine()->StreamVoicePool(), pool);
    qmsl::StreamChannelStatus status;
    EXPECT_EQ(pool->GetStatusByIndex(1, &status, nullptr), qmsl::kQmslOk);
    EXPECT_EQ(pool->GetStatusByIndex(2, &status, nullptr), qmsl::kQmslBadArgument);

    testsupport::FormatSpec format;
    format.channels = 1;
    const std::vector<uint8_t> wave = testsupport::WriteRiff(
        "WAVE", {testsupport::FormatChunk(format),
                 testsupport::DataChunk(testsupport::CountingPcm16(48000, 1))});
    qmsl::CQmslStrFile file;
    ASSERT_EQ(file.OpenMemory(wave.data(), static_cast<uint32_t>(wave.size()), nullptr),
              qmsl::kStrFileOk);
    uint32_t handle = 0;
    ASSERT_EQ(pool->Play(0, &file, 0, qmsl::StreamVoicePlayParams{}, &handle), qmsl::kQmslOk);
    ASSERT_EQ(rig.device->Engine()->Update(1u << 16), qmsl::kQmslOk);
    pool->Core().Channel(0).core.WaitIdle(true);
    EXPECT_TRUE(file.IsBusy());
    holder->ReleaseReference();
    EXPECT_FALSE(file.IsBusy());
    EXPECT_EQ(rig.device->Engine()->StreamVoicePool(), nullptr);
    file.Close(nullptr);
}

}  // namespace
}  // namespace qmgl
