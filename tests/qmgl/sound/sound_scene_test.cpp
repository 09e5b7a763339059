#include "qmgl/sound/sound_scene.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/audio/device_system.h"
#include "qmgl/core/file/byte_array_input_stream.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_layout_data.h"
#include "qmgl/sound/sound_pool_resources.h"
#include "qmsl/stream/stream_command.h"
#include "qmsl/voicepool/voice_pool.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"
#include "support/sound_layout_writer.h"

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

}  // namespace
}  // namespace qmgl
