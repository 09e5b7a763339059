#include "qmgl/sound/sound_scene.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/audio/device_system.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_layout_data.h"
#include "qmgl/sound/sound_pool_resources.h"
#include "qmsl/engine/engine.h"
#include "qmgl/sound/sound_stream_resource.h"
#include "qmsl/stream/stream_command.h"
#include "qmsl/stream/stream_player.h"
#include "qmsl/voicepool/voice_pool.h"
#include "support/sound/audio_writer.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"
#include "support/sound/sound_layout_writer.h"

namespace qmgl {
namespace {

using testsupport::SoundLayoutSpec;

// A device with a voice pool, and a layout loaded from the writer.
struct SceneRig {
    bool reset = [] {
        host::audio::ResetAudioSystem();
        host::audio::SetManualPasses(true);
        return true;
    }();
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope context;
    CSoundDeviceResource* device = nullptr;
    CSoundVoicePoolResource* pool = nullptr;
    CSoundLayoutData* layout = nullptr;
    std::vector<uint8_t> bytes;

    explicit SceneRig(const SoundLayoutSpec& spec)
    {
        device = CSoundDeviceResource::CreateSoundDevice(0, QmslSoundDeviceDesc{}, &allocator);
        qmsl::QmslVoicePoolConfig config;
        config.rows = 1;
        config.bankSlotsPerRow = 2;
        config.instances = 8;
        config.slots2D = 4;
        config.slots3D = 4;
        if (device != nullptr)
            pool = device->CreateVoicePool(config, nullptr);
        bytes = testsupport::WriteSoundLayout(spec);
        CByteArrayInputStream in;
        in.Open(bytes.data(), 0, bytes.size());
        layout = CSoundLayoutData::Load(&in, &allocator);
    }
    ~SceneRig()
    {
        if (layout != nullptr)
            layout->ReleaseReference();
        if (pool != nullptr)
            pool->ReleaseReference();
        if (device != nullptr)
            CSafeResource::Release(device);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    CSoundScene* Create() { return CSoundScene::Create(device, pool, layout, &allocator); }
    // One looping cue in row 0, bank 1.
    bool LoadBank()
    {
        testsupport::BankSpec spec;
        testsupport::BankCueSpec cue;
        cue.elements = {testsupport::PcmElement(48000, 1000)};
        spec.cues = {cue};
        const testsupport::BuiltBank bank = testsupport::BuildWaveBank(spec);
        const std::vector<uint8_t> headerFile = testsupport::WaveBankFile("_HBW", bank.header);
        const std::vector<uint8_t> dataFile = testsupport::WaveBankFile("_DBW", bank.data);
        CByteArrayInputStream headerIn;
        headerIn.Open(headerFile.data(), 0, headerFile.size());
        CByteArrayInputStream dataIn;
        dataIn.Open(dataFile.data(), 0, dataFile.size());
        CWaveBankHeaderResource* header = device->CreateWaveBankHeader(&headerIn, nullptr);
        CWaveBankDataResource* data = device->CreateWaveBankData(&dataIn, nullptr);
        const bool set = header != nullptr && data != nullptr && pool->SetBank(0, 1, header, data);
        if (header != nullptr)
            header->ReleaseReference();
        if (data != nullptr)
            data->ReleaseReference();
        return set;
    }
    // Commits what the scene asked of the library (no audio passes run).
    void Commit() { device->Engine()->Update(0); }
    void MoveListener(float x, float y, float z)
    {
        qmsl::QmslListener listener;
        listener.position = {x, y, z, 1};
        listener.top = {0, 1, 0, 0};
        device->Engine()->SetListener(&listener, qmsl::kListenerPosition | qmsl::kListenerTop);
    }
};

TEST(SoundSceneTest, CreationPreparesEveryTableFromTheLayout)
{
    SoundLayoutSpec spec = testsupport::FullSoundLayoutSpec();
    spec.sources[2].flags = kSourceStartsDisabled;
    spec.zones[1].flags |= kZoneStartsDisabled;
    SceneRig rig(spec);
    ASSERT_NE(rig.device, nullptr);
    ASSERT_NE(rig.pool, nullptr);
    ASSERT_NE(rig.layout, nullptr);
    const int32_t liveBefore = rig.allocator.LiveCount();
    CSoundScene* scene = rig.Create();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetReferenceCount(), 1);
    EXPECT_EQ(rig.layout->GetReferenceCount(), 2);
    EXPECT_GT(rig.allocator.LiveCount(), liveBefore);

    EXPECT_EQ(scene->GetBankSlotCount(), 4);
    EXPECT_EQ(scene->GetBankSlot(3)[0], kUnsetBankByte);
    EXPECT_EQ(scene->GetBankSlot(3)[1], kUnsetBankByte);
    EXPECT_TRUE(scene->SetBankSlot(0, 5, 0));
    EXPECT_EQ(scene->GetBankSlot(0)[0], 5);
    EXPECT_FALSE(scene->SetBankSlot(4, 1, 1));
    EXPECT_EQ(scene->GetStreamSourceCount(), 4);
    EXPECT_EQ(scene->GetStreamSource(0)->streamIndex, -1);
    ASSERT_EQ(scene->GetChannelCount(), 2);
    EXPECT_EQ(scene->GetChannel(0)->defaultSource, 0);
    EXPECT_FLOAT_EQ(scene->GetChannel(0)->defaultGain, 0.8f);
    EXPECT_EQ(scene->GetChannel(0)->defaultFadeMs, 500u);
    EXPECT_FLOAT_EQ(scene->GetChannel(1)->parts[5], 1.0f);
    EXPECT_EQ(scene->GetAmbientSlot(1).defaultBankSlot, 1);
    EXPECT_EQ(scene->GetAmbientSlot(1).defaultSound, 2);
    EXPECT_EQ(scene->GetAmbientSlot(2).defaultBankSlot, -1);
    EXPECT_EQ(scene->GetAmbientSlot(0).zone, -1);
    EXPECT_FLOAT_EQ(scene->GetReverbTarget()[2], 1.5f);
    EXPECT_FLOAT_EQ(scene->GetReverbLevel(), 0.5f);
    EXPECT_EQ(scene->GetReverbZone(), -1);
    // Bits 0-1 from the block, 4+j for each listed position, 8+j, 12+j, 16+j
    // per list.
    EXPECT_EQ(scene->GetListenerOptionBits(), 3u | 0x70u | 0x300u | 0x7000u | 0x10000u);
    EXPECT_EQ(scene->GetListenerList(1)[2], 2);
    EXPECT_EQ(scene->GetListenerList(1)[3], -1);
    EXPECT_EQ(scene->GetListenerList(2)[1], -1);

    EXPECT_EQ(scene->GetSourceStatus(0), 2u);
    EXPECT_EQ(scene->GetSourceStatus(2), 0u) << "starts disabled";
    EXPECT_FLOAT_EQ(scene->GetSourceState(2)->enable.current, 0.0f);
    EXPECT_EQ(scene->GetSourceStatus(5), 1u);
    EXPECT_EQ(scene->GetZoneStatus(1), 0u);
    EXPECT_EQ(scene->GetZoneStatus(0) & 0xF, 2u);
    EXPECT_EQ(scene->GetAreaStatus(0), 2u | 0xF00u);

    Math::Vector4 point{};
    ASSERT_TRUE(scene->GetSourcePosition(0, &point));
    EXPECT_FLOAT_EQ(point.z, 3.0f);
    ASSERT_TRUE(scene->GetSourcePosition(1, &point)) << "line set: centre of its bounds";
    EXPECT_FLOAT_EQ(point.x, 5.0f);
    EXPECT_FLOAT_EQ(point.z, 5.0f);
    ASSERT_TRUE(scene->GetZonePosition(2, &point)) << "prism: centre of its size";
    EXPECT_FLOAT_EQ(point.x, 2.0f);
    EXPECT_FLOAT_EQ(point.y, 1.0f);
    EXPECT_TRUE(scene->IsInsideZone(0, {5, 0.5f, 5, 1}));
    EXPECT_FALSE(scene->IsInsideZone(0, {9, 0, 5, 1}));
    EXPECT_FALSE(scene->IsInsideZone(3, {5, 0, 5, 1}));
    int32_t count = 0;
    EXPECT_NE(scene->GetExtraBlock(&count), nullptr);
    EXPECT_EQ(count, 2);

    scene->ReleaseReference();
    EXPECT_EQ(rig.layout->GetReferenceCount(), 1);
    EXPECT_EQ(rig.allocator.LiveCount(), liveBefore);
}

TEST(SoundSceneTest, StartStopAndTheMasterFaderSetTheSceneStatus)
{
    SceneRig rig(testsupport::FullSoundLayoutSpec());
    CSoundScene* scene = rig.Create();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetStatus(), 0u) << "silent until started";
    EXPECT_FLOAT_EQ(scene->GetMasterFader().current, 0.0f);
    ASSERT_TRUE(scene->Start(200));
    EXPECT_EQ(scene->GetStatus(), 10u);
    EXPECT_FLOAT_EQ(scene->GetMasterFader().target, 1.0f);
    ASSERT_TRUE(scene->Start(0));
    EXPECT_EQ(scene->GetStatus(), 2u);
    ASSERT_TRUE(scene->Stop(300));
    EXPECT_EQ(scene->GetStatus(), 6u);
    EXPECT_TRUE(scene->IsRunning());
    ASSERT_TRUE(scene->Stop(0));
    EXPECT_EQ(scene->GetStatus(), 0u);
    EXPECT_FALSE(scene->IsRunning());
    EXPECT_TRUE(scene->Stop(0)) << "a stopped scene stays stopped";
    scene->ReleaseReference();
}

TEST(SoundSceneTest, EnablingFadesAndDisablingWithoutTimeStopsAtOnce)
{
    SceneRig rig(testsupport::FullSoundLayoutSpec());
    CSoundScene* scene = rig.Create();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->DisableSource(0, 500));
    EXPECT_EQ(scene->GetSourceStatus(0), 6u);
    EXPECT_TRUE(scene->GetSourceState(0)->flags & kStateEnabled);
    ASSERT_TRUE(scene->DisableSource(0, 0));
    EXPECT_EQ(scene->GetSourceStatus(0), 0u);
    ASSERT_TRUE(scene->EnableSource(0, 1000));
    EXPECT_EQ(scene->GetSourceStatus(0), 10u);
    EXPECT_FLOAT_EQ(scene->GetSourceState(0)->enable.current, 0.0f);
    ASSERT_TRUE(scene->EnableSource(0, 0));
    EXPECT_EQ(scene->GetSourceStatus(0), 2u);
    EXPECT_FALSE(scene->EnableSource(-1, 0));
    EXPECT_FALSE(scene->DisableSource(5, 0));
    ASSERT_TRUE(scene->DisableZone(0));
    EXPECT_EQ(scene->GetZoneStatus(0), 0u);
    ASSERT_TRUE(scene->EnableZone(0));
    ASSERT_TRUE(scene->DisableArea(1));
    EXPECT_EQ(scene->GetAreaStatus(1), 0u);
    ASSERT_TRUE(scene->EnableArea(1));
    EXPECT_FALSE(scene->EnableArea(5));

    ASSERT_TRUE(scene->SetSourceVolume(1, 0.5f, 0));
    EXPECT_FLOAT_EQ(scene->GetSourceState(1)->volume.current, 0.5f);
    ASSERT_TRUE(scene->SetPitchOffset(-1.0f, 100));
    EXPECT_FLOAT_EQ(scene->GetPitchFader().current, 0.0f);
    EXPECT_FLOAT_EQ(scene->GetPitchFader().target, -1.0f);
    ASSERT_TRUE(scene->SetSourceUserData(4, 0x1234567890ull));
    EXPECT_EQ(scene->GetSourceUserData(4), 0x1234567890ull);
    EXPECT_FALSE(scene->SetZoneUserData(3, 1));
    const qmsl::StreamPartVolume pairs[] = {{2, 0.25f}, {9, 0.5f}};
    ASSERT_TRUE(scene->SetChannelPartVolumes(1, 2, pairs));
    EXPECT_FLOAT_EQ(scene->GetChannel(1)->parts[2], 0.25f);
    EXPECT_FLOAT_EQ(scene->GetChannel(1)->parts[1], 1.0f);
    EXPECT_FALSE(scene->SetChannelPartVolumes(2, 2, pairs));
    EXPECT_TRUE(scene->StopAmbient(3));
    EXPECT_FALSE(scene->StopAmbient(4));
    scene->ReleaseReference();
}

TEST(SoundSceneTest, RecordsThatCannotBePreparedAreInert)
{
    SoundLayoutSpec spec;
    testsupport::SoundSourceSpec source;
    source.shape = testsupport::LineSetShape({{0, 0, 0, 1}}, {});
    spec.sources.push_back(source);
    source.shape = testsupport::PrismShape({0, 0, 0, 1}, {1, 1, 1}, {{0, 0}, {1, 0}}, {}, 1, 1);
    spec.sources.push_back(source);
    source.shape = testsupport::SlabShape({{0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, 0, 1}}, 1);
    spec.sources.push_back(source);
    source.shape = testsupport::PointShape(1, 1, 1);
    source.shape.kind = 7;
    spec.sources.push_back(source);
    testsupport::SoundZoneSpec zone;
    zone.flags = kZoneQuaternion;
    zone.shape = testsupport::ZoneKind(testsupport::PrismShape(
        {0, 0, 0, 1}, {2, 2, 2}, {{0, 0}, {2, 0}, {0, 2}}, {{0, 1, 2}}, 1, 1, {0, 0, 0, 0.99999f}));
    spec.zones.push_back(zone);
    zone.shape.rotation = {0, 0, 0, 0.9999f};
    spec.zones.push_back(zone);
    SceneRig rig(spec);
    CSoundScene* scene = rig.Create();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetChannelCount(), 0);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(scene->GetSourceStatus(i), 1u) << i;
    EXPECT_EQ(scene->GetSourceStatus(3), 2u) << "an unknown kind is valid but has no position";
    Math::Vector4 point{};
    EXPECT_FALSE(scene->GetSourcePosition(3, &point));
    EXPECT_FALSE(scene->GetSourcePosition(0, &point));
    EXPECT_TRUE(scene->GetZoneState(0)->flags & kStateIdentity);
    EXPECT_FALSE(scene->GetZoneState(1)->flags & kStateIdentity);
    scene->ReleaseReference();
}

TEST(SoundSceneTest, CreationFailsCleanlyWithoutItsPartsOrMemory)
{
    SceneRig rig(testsupport::FullSoundLayoutSpec());
    ASSERT_NE(rig.layout, nullptr);
    const int32_t live = rig.allocator.LiveCount();
    EXPECT_EQ(CSoundScene::Create(nullptr, rig.pool, rig.layout, &rig.allocator), nullptr);
    EXPECT_EQ(CSoundScene::Create(rig.device, nullptr, rig.layout, &rig.allocator), nullptr);
    EXPECT_EQ(CSoundScene::Create(rig.device, rig.pool, nullptr, &rig.allocator), nullptr);
    // The block, then each of the three stream players in turn.
    for (int32_t passes = 0; passes < 4; ++passes) {
        rig.allocator.FailAfter(passes, 1);
        EXPECT_EQ(rig.Create(), nullptr) << passes;
        EXPECT_EQ(rig.allocator.LiveCount(), live) << passes;
    }
    rig.allocator.FailNext(0);
    EXPECT_EQ(rig.layout->GetReferenceCount(), 1);
    EXPECT_GT(CSoundScene::GetRequiredSize(rig.layout), sizeof(CSoundScene));
}


std::array<float, 11> Preset(float decay)
{
    return {-1000, -100, decay, 0.8f, -200, 0.01f, -300, 0.02f, 100, 90, 5000};
}

// The walk's layout: a point source at x = 10 with cut-off 10 and hold 100,
// two reverb zones around the origin (priorities 3 and 1), an ambient zone,
// an active-outside zone far away, and a stream area at x = 40.
SoundLayoutSpec WalkSpec()
{
    SoundLayoutSpec spec;
    spec.bankSlotCount = 2;
    spec.reverbPresets = {Preset(1.0f), Preset(2.0f), Preset(3.0f)};
    spec.defaultReverbPreset = 0;
    spec.defaultReverbLevel = 1.0f;
    spec.defaultReverbTimeMs = 1000;
    testsupport::SoundSourceSpec source;
    source.flags = kSourceCutoff;
    source.cutoff = 10;
    source.holdMs = 100;
    source.shape = testsupport::PointShape(10, 0, 0);
    spec.sources.push_back(source);
    testsupport::SoundZoneSpec zone;
    zone.flags = kZoneActiveInside;
    zone.shape = testsupport::ZoneKind(testsupport::BoxShape({0, 0, 0, 1}, {4, 4, 4}));
    zone.priority = 3;
    zone.reverbPreset = 1;
    zone.reverbLevel = 0.5f;
    zone.reverbTimeMs = 0;
    spec.zones.push_back(zone);
    zone.priority = 1;
    zone.reverbPreset = 2;
    spec.zones.push_back(zone);
    testsupport::SoundZoneSpec ambient;
    ambient.flags = kZoneActiveInside;
    ambient.shape = testsupport::ZoneKind(testsupport::BoxShape({0, 0, 0, 1}, {4, 4, 4}));
    ambient.ambientCategory = 0;
    ambient.ambientBankSlot = 1;
    ambient.ambientSound = 0;
    spec.zones.push_back(ambient);
    testsupport::SoundZoneSpec away;
    away.flags = kZoneActiveOutside;
    away.holdMs = 200;
    away.shape = testsupport::ZoneKind(testsupport::BoxShape({100, 0, 0, 1}, {4, 4, 4}));
    spec.zones.push_back(away);
    testsupport::SoundAreaSpec area;
    area.fadeDistance = 20;
    area.shape = testsupport::PointShape(40, 0, 0);
    area.channels = {{0, kChannelUseFadeDistance, 0, 1.0f, 100, 200}};
    spec.areas.push_back(area);
    spec.streamConfig = true;
    spec.streamSourceCount = 1;
    spec.streamChannels = {{-1, 1, 0}};
    return spec;
}

struct Walk {
    SceneRig rig{WalkSpec()};
    CSoundScene* scene = nullptr;
    Walk()
    {
        EXPECT_TRUE(rig.LoadBank());
        scene = rig.Create();
        EXPECT_NE(scene, nullptr);
        rig.MoveListener(0, 0, 0);
        scene->Start(0);
    }
    ~Walk()
    {
        if (scene != nullptr)
            scene->ReleaseReference();
    }
    uint32_t Voice() const { return scene->GetSourceState(0)->voices[0]; }
};

TEST(SoundSceneUpdateTest, AnUnsetBankSlotNeverStartsUntilItIsFilled)
{
    Walk walk;
    ASSERT_NE(walk.scene, nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(walk.scene->Update(16));
    EXPECT_EQ(walk.Voice(), 0u);
    EXPECT_EQ(walk.scene->GetSourceStatus(0), 2u);
    ASSERT_TRUE(walk.scene->SetBankSlot(0, 0, 1));
    ASSERT_TRUE(walk.scene->Update(16));
    EXPECT_NE(walk.Voice(), 0u);
    EXPECT_EQ(walk.scene->GetSourceStatus(0), 0x12u);
}

TEST(SoundSceneUpdateTest, TheCutoffRefusesAStartAndHoldsAPlayingVoice)
{
    Walk walk;
    ASSERT_NE(walk.scene, nullptr);
    walk.scene->SetBankSlot(0, 0, 1);
    walk.rig.MoveListener(-2, 0, 0);  // 12 from the source
    walk.scene->Update(16);
    EXPECT_EQ(walk.Voice(), 0u) << "beyond the cut-off";
    walk.rig.MoveListener(0, 0, 0);
    walk.scene->Update(16);
    const uint32_t voice = walk.Voice();
    ASSERT_NE(voice, 0u);
    walk.rig.MoveListener(-2, 0, 0);
    walk.scene->Update(16);  // arms the hold timer
    walk.scene->Update(60);
    EXPECT_EQ(walk.Voice(), voice) << "held";
    walk.rig.MoveListener(0, 0, 0);
    walk.scene->Update(16);  // back in range: the timer starts again
    walk.rig.MoveListener(-2, 0, 0);
    walk.scene->Update(16);
    walk.scene->Update(60);
    EXPECT_EQ(walk.Voice(), voice) << "the return reset the timer";
    walk.scene->Update(60);
    EXPECT_EQ(walk.Voice(), 0u) << "stopped after the hold time";
}

TEST(SoundSceneUpdateTest, ReverbFollowsTheLowestPriorityValueAndTransitionsLinearly)
{
    Walk walk;
    ASSERT_NE(walk.scene, nullptr);
    walk.scene->Update(16);
    EXPECT_EQ(walk.scene->GetReverbZone(), 1) << "priority 1 beats priority 3";
    qmsl::QmslReverbSettings settings{};
    float level = 0;
    walk.rig.device->Engine()->GetReverb(&settings, &level);
    EXPECT_FLOAT_EQ(settings.decayTime, 3.0f) << "transition time 0 applies at once";
    EXPECT_FLOAT_EQ(level, 0.5f);

    // Leaving both zones: back to the default over 1000 ms.
    walk.rig.MoveListener(50, 0, 0);
    walk.scene->Update(16);
    EXPECT_EQ(walk.scene->GetReverbZone(), -1);
    EXPECT_EQ(walk.scene->GetStatus() & 0x10, 0x10u);
    walk.scene->Update(250);
    walk.rig.device->Engine()->GetReverb(&settings, &level);
    EXPECT_FLOAT_EQ(settings.decayTime, 3.0f + (1.0f - 3.0f) * 0.25f);
    EXPECT_FLOAT_EQ(level, 0.5f + (1.0f - 0.5f) * 0.25f);
    walk.scene->Update(750);
    walk.rig.device->Engine()->GetReverb(&settings, &level);
    EXPECT_FLOAT_EQ(settings.decayTime, 1.0f);
    EXPECT_EQ(walk.scene->GetStatus() & 0x10, 0u);
}

TEST(SoundSceneUpdateTest, EqualPrioritiesGoToTheEarlierZone)
{
    SoundLayoutSpec spec = WalkSpec();
    spec.zones[1].priority = 3;
    SceneRig rig(spec);
    CSoundScene* scene = rig.Create();
    ASSERT_NE(scene, nullptr);
    rig.MoveListener(0, 0, 0);
    scene->Start(0);
    scene->Update(16);
    EXPECT_EQ(scene->GetReverbZone(), 0);
    scene->ReleaseReference();
}

TEST(SoundSceneUpdateTest, ZonesActiveOutsideHoldAfterTheListenerEnters)
{
    Walk walk;
    ASSERT_NE(walk.scene, nullptr);
    walk.scene->Update(16);
    EXPECT_EQ(walk.scene->GetZoneStatus(3) & 0x10, 0x10u) << "active while outside";
    EXPECT_EQ(walk.scene->GetZoneStatus(0) & 0x1F, 0x12u) << "inside and active";
    EXPECT_EQ(walk.scene->GetZoneStatus(0) & 0x100, 0x100u) << "listener 0 inside";
    walk.rig.MoveListener(100, 0, 0);
    walk.scene->Update(16);
    walk.scene->Update(150);
    EXPECT_EQ(walk.scene->GetZoneStatus(3) & 0x10, 0x10u) << "holding";
    EXPECT_EQ(walk.scene->GetZoneStatus(0) & 0x10, 0u) << "hold 0: inactive once outside";
    walk.scene->Update(60);
    EXPECT_EQ(walk.scene->GetZoneStatus(3) & 0x10, 0u) << "hold time reached";
}

TEST(SoundSceneUpdateTest, AmbientCategoriesPlayTheActiveZoneOrTheirDefault)
{
    SoundLayoutSpec spec = WalkSpec();
    spec.ambientDefaults = {{-1, -1}, {1, 0}};
    SceneRig rig(spec);
    ASSERT_TRUE(rig.LoadBank());
    CSoundScene* scene = rig.Create();
    ASSERT_NE(scene, nullptr);
    scene->SetBankSlot(1, 0, 1);
    rig.MoveListener(0, 0, 0);
    scene->Start(0);
    scene->Update(16);
    EXPECT_EQ(scene->GetAmbientSlot(0).zone, 2);
    EXPECT_NE(scene->GetAmbientSlot(0).voice, 0u);
    EXPECT_EQ(scene->GetZoneStatus(2) & 0x10, 0x10u);
    EXPECT_NE(scene->GetAmbientSlot(1).voice, 0u) << "category 1 plays its default";
    EXPECT_EQ(scene->GetAmbientSlot(2).voice, 0u) << "no default: silent";
    rig.MoveListener(50, 0, 0);
    scene->Update(16);
    EXPECT_EQ(scene->GetAmbientSlot(0).zone, -1);
    EXPECT_EQ(scene->GetAmbientSlot(0).voice, 0u) << "the default of category 0 is silence";
    scene->ReleaseReference();
}

TEST(SoundSceneUpdateTest, StreamAreasMeasureTheListenerAndWinTheirChannel)
{
    Walk walk;
    ASSERT_NE(walk.scene, nullptr);
    walk.rig.MoveListener(35, 0, 0);
    walk.scene->Update(16);
    EXPECT_FLOAT_EQ(walk.scene->GetAreaState(0)->distances[0], 5.0f);
    EXPECT_EQ(walk.scene->GetAreaStatus(0) & 0x10, 0x10u) << "chosen within its fade distance";
    walk.rig.MoveListener(15, 0, 0);
    walk.scene->Update(16);
    EXPECT_FLOAT_EQ(walk.scene->GetAreaState(0)->distances[0], 25.0f);
    EXPECT_EQ(walk.scene->GetAreaStatus(0) & 0x10, 0u);
    walk.scene->DisableArea(0);
    walk.scene->Update(16);
    EXPECT_EQ(walk.scene->GetAreaState(0)->distances[0], -1.0f);
}

TEST(SoundSceneUpdateTest, AMasterFadeOutStopsEveryVoice)
{
    Walk walk;
    ASSERT_NE(walk.scene, nullptr);
    walk.scene->SetBankSlot(0, 0, 1);
    walk.scene->SetBankSlot(1, 0, 1);
    walk.scene->Update(16);
    ASSERT_NE(walk.Voice(), 0u);
    ASSERT_NE(walk.scene->GetAmbientSlot(0).voice, 0u);
    ASSERT_TRUE(walk.scene->Stop(100));
    walk.scene->Update(50);
    EXPECT_TRUE(walk.scene->IsRunning());
    EXPECT_FLOAT_EQ(walk.scene->GetMasterFader().current, 0.5f);
    walk.scene->Update(50);
    EXPECT_FALSE(walk.scene->IsRunning());
    EXPECT_EQ(walk.Voice(), 0u);
    EXPECT_EQ(walk.scene->GetAmbientSlot(0).voice, 0u);
    EXPECT_EQ(walk.scene->GetStatus(), 0u);
    EXPECT_TRUE(walk.scene->Update(16)) << "a stopped scene does nothing";
}


// The library stream player behind a scene player made on a device.
qmsl::CQmslStreamPlayer* LibraryPlayerOf(const S_SOUND_STREAM_PLAYER* player)
{
    return static_cast<CSoundSceneLibraryStreamPlayer*>(player->player)->Holder()->Player();
}

// A set of one looping WAVE stream, given to stream source 0.
CSoundStreamResource* OneStreamSet(SceneRig& rig)
{
    testsupport::WaveFileSpec wave;
    wave.samples.assign(4800, 100);
    const std::vector<uint8_t> container = testsupport::StreamContainer(testsupport::WriteWaveFile(wave));
    CByteArrayInputStream in;
    in.Open(container.data(), 0, container.size());
    return CSoundStreamResource::CreateStream(rig.device, &in, nullptr);
}

TEST(SoundSceneUpdateTest, AStreamAreaPlaysByItsFadeDistanceAndFadesToSilenceAfterItsHold)
{
    SoundLayoutSpec spec = WalkSpec();
    spec.areas[0].holdMs = 100;
    SceneRig rig(spec);
    CSoundScene* scene = rig.Create();
    ASSERT_NE(scene, nullptr);
    CSoundStreamResource* set = OneStreamSet(rig);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(scene->SetStreamSource(0, set, 0));
    rig.MoveListener(35, 0, 0);
    scene->Start(0);
    scene->Update(16);
    const S_SOUND_STREAM_CHANNEL* channel = scene->GetChannel(0);
    ASSERT_NE(channel->active, nullptr);
    EXPECT_FLOAT_EQ(LibraryPlayerOf(channel->active)->PendingCommand().play.volume, 0.75f)
        << "(20 - 5) / 20 of the stream gain";
    EXPECT_EQ(LibraryPlayerOf(channel->active)->PendingCommand().play.fadeInMs, 100u);
    rig.Commit();
    ASSERT_NE(channel->active, nullptr);
    EXPECT_EQ(channel->active->streamIndex, 0);
    EXPECT_EQ(channel->area, scene->GetAreaState(0));

    rig.MoveListener(15, 0, 0);  // 25 away: beyond the fade distance
    scene->Update(50);
    rig.Commit();
    scene->Update(50);
    rig.Commit();
    EXPECT_NE(channel->active, nullptr) << "kept for the hold time";
    scene->Update(16);
    ASSERT_NE(channel->fading, nullptr);
    EXPECT_EQ(LibraryPlayerOf(channel->fading)->PendingCommand().stop.fadeMs, 200u);
    EXPECT_EQ(channel->active, nullptr) << "no default stream: silence";
    EXPECT_EQ(channel->area, nullptr);

    scene->ReleaseReference();
    CSafeResource::Release(set);
}

TEST(SoundSceneUpdateTest, TheStopNowSequenceStopsStreamsAndDropsTheirSets)
{
    SceneRig rig(WalkSpec());
    CSoundScene* scene = rig.Create();
    ASSERT_NE(scene, nullptr);
    CSoundStreamResource* set = OneStreamSet(rig);
    ASSERT_NE(set, nullptr);
    scene->SetStreamSource(0, set, 0);
    EXPECT_EQ(set->GetReferenceCount(), 2);
    rig.MoveListener(35, 0, 0);
    scene->Start(0);
    scene->Update(16);
    rig.Commit();
    ASSERT_NE(scene->GetChannel(0)->active, nullptr);
    EXPECT_NE(scene->GetChannel(0)->active->set, nullptr);
    scene->Stop(0);
    rig.Commit();
    EXPECT_EQ(scene->GetChannel(0)->active, nullptr);
    for (int32_t p = 0; p < 2; ++p)
        EXPECT_EQ(scene->GetChannel(0)->fading, nullptr);
    scene->ReleaseReference();
    rig.Commit();
    EXPECT_EQ(set->GetReferenceCount(), 1) << "the scene and its players hold the set no more";
    CSafeResource::Release(set);
}

}  // namespace
}  // namespace qmgl
