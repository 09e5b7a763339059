#include "sound/sound_layout_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/environment/weather_state.h"
#include "host/audio/device_system.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_layout_data.h"
#include "qmgl/sound/sound_pool_resources.h"
#include "qmgl/sound/sound_scene.h"
#include "qmsl/voicepool/voice_pool.h"
#include "sound/sound_layout_resource.h"
#include "support/app/game_services_scope.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"
#include "support/sound/sound_layout_writer.h"

namespace Sound {
namespace {

// Sources, areas and zones with the condition numbers of `numbers`, in a
// scene on a device of its own.
struct ManagerRig {
    bool reset = [] {
        host::audio::ResetAudioSystem();
        host::audio::SetManualPasses(true);
        return true;
    }();
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope context;
    qmgl::CSoundDeviceResource* device = nullptr;
    qmgl::CSoundVoicePoolResource* pool = nullptr;
    qmgl::CSoundLayoutData* layout = nullptr;
    std::vector<uint8_t> bytes;

    explicit ManagerRig(const std::vector<int32_t>& numbers)
    {
        testsupport::SoundLayoutSpec spec;
        for (int32_t number : numbers) {
            testsupport::SoundSourceSpec source;
            source.condition = number;
            source.shape = testsupport::PointShape(0, 0, 0);
            spec.sources.push_back(source);
            testsupport::SoundAreaSpec area;
            area.condition = number;
            area.shape = testsupport::PointShape(0, 0, 0);
            spec.areas.push_back(area);
            testsupport::SoundZoneSpec zone;
            zone.condition = number;
            zone.shape = testsupport::ZoneKind(testsupport::BoxShape({0, 0, 0, 1}, {1, 1, 1}));
            spec.zones.push_back(zone);
        }
        device = qmgl::CSoundDeviceResource::CreateSoundDevice(0, qmgl::QmslSoundDeviceDesc{}, &allocator);
        qmsl::QmslVoicePoolConfig config;
        config.slots2D = 2;
        config.slots3D = 2;
        config.instances = 4;
        pool = device->CreateVoicePool(config, nullptr);
        bytes = testsupport::WriteSoundLayout(spec);
        qmgl::CByteArrayInputStream in;
        in.Open(bytes.data(), 0, bytes.size());
        layout = qmgl::CSoundLayoutData::Load(&in, &allocator);
    }
    ~ManagerRig()
    {
        if (layout != nullptr)
            layout->ReleaseReference();
        if (pool != nullptr)
            pool->ReleaseReference();
        if (device != nullptr)
            qmgl::CSafeResource::Release(device);
        // Manual passes would leave a later program's voices unplayed.
        host::audio::ResetAudioSystem();
    }
    qmgl::CSoundScene* Scene() { return qmgl::CSoundScene::Create(device, pool, layout, &allocator); }
};

// A weather state whose rain flag and amount are given, which the sound
// reads through the game's services.
struct RainScope {
    testsupport::GameStateSoundServicesScope services;
    testsupport::RecordingAllocator allocator;
    RainScope(bool on, uint32_t amount)
    {
        Game::Environment::CreateWeatherState(&allocator);
        Game::Environment::GetWeatherState()->SetRainEnabled(on);
        Game::Environment::GetWeatherState()->SetRainCount(amount, 0.0f);
    }
    ~RainScope() { Game::Environment::DestroyWeatherState(); }
};

TEST(SoundLayoutManagerTest, ConditionNumbersFollowTheStageTheRainAndTheNamedList)
{
    SoundLayoutManager manager;
    struct Case {
        int32_t number;
        bool stage, rain, expected;
    };
    const Case cases[] = {
        {1, true, false, true},     {1, false, false, false},  {2, false, false, true},
        {2, true, false, false},    {10, false, true, true},   {10, false, false, false},
        {11, true, true, true},     {11, false, true, false},  {12, false, true, true},
        {12, true, true, false},    {50, false, false, true},  {1050, false, false, false},
        {1070, false, false, false}, {0, false, false, true},  {999, false, false, true},
        {1000, false, false, false}, {5000, true, true, false},
    };
    for (const Case& c : cases) {
        manager.SetStageFlag(c.stage);
        RainScope rain(c.rain, c.rain ? 5 : 0);
        manager.Update(1.0f / 60.0f);
        EXPECT_EQ(manager.IsConditionOn(c.number), c.expected)
            << c.number << " stage " << c.stage << " rain " << c.rain;
    }
    manager.SetCondition(1050, true);
    EXPECT_TRUE(manager.IsConditionOn(1050));
    manager.SetCondition(1234, true);
    EXPECT_FALSE(manager.IsConditionOn(1234)) << "numbers not in the list cannot be added";
    manager.ResetConditions();
    EXPECT_FALSE(manager.IsConditionOn(1050));
}

TEST(SoundLayoutManagerTest, EveryRecordIsSwitchedEachTimeConditionsAreApplied)
{
    ManagerRig rig({1, 2, 10, 1050});
    SoundLayoutManager manager;
    qmgl::CSoundScene* scene = rig.Scene();
    ASSERT_NE(scene, nullptr);
    manager.AdoptScene(scene);
    manager.SetStageFlag(true);
    EXPECT_NE(scene->GetSourceStatus(0), 0u);
    EXPECT_EQ(scene->GetSourceStatus(1), 0u);
    EXPECT_EQ(scene->GetAreaStatus(1), 0u);
    EXPECT_EQ(scene->GetZoneStatus(1), 0u);
    EXPECT_EQ(scene->GetSourceStatus(2), 0u) << "no rain";
    EXPECT_EQ(scene->GetSourceStatus(3), 0u);
    // A record switched by hand is switched back by the next application.
    scene->EnableSource(3, 0);
    manager.SetCondition(4321, true);
    EXPECT_EQ(scene->GetSourceStatus(3), 0u);
    {
        RainScope rain(true, 3);
        manager.Suspend(0);
        manager.Update(1.0f / 60.0f);
        EXPECT_NE(scene->GetSourceStatus(2), 0u) << "rain switches records while suspended";
        EXPECT_NE(scene->GetZoneStatus(2), 0u);
    }
    manager.Update(1.0f / 60.0f);
    EXPECT_EQ(scene->GetSourceStatus(2), 0u) << "the rain stopped";
    manager.Unload();
}

TEST(SoundLayoutManagerTest, FactorProductsAreClampedAndMuteReappliesNothingLost)
{
    ManagerRig rig({0});
    SoundLayoutManager manager;
    manager.SetSourceFactor(0.5f, 0, 0);
    EXPECT_FLOAT_EQ(manager.GetSourceFactor(0), 1.0f) << "not stored without a scene";
    qmgl::CSoundScene* scene = rig.Scene();
    ASSERT_NE(scene, nullptr);
    manager.AdoptScene(scene);
    manager.SetSourceFactor(0.5f, 0, 0);
    EXPECT_FLOAT_EQ(scene->GetSourceGainFader().target, 0.5f);
    ASSERT_TRUE(manager.Mute(100));
    EXPECT_FLOAT_EQ(scene->GetSourceGainFader().target, 0.0f);
    EXPECT_EQ(scene->GetSourceGainFader().remainingMs, 100u);
    EXPECT_FLOAT_EQ(scene->GetStreamGainFader().target, 0.0f);
    scene->DisableSource(0, 0);
    ASSERT_TRUE(manager.Unmute(0));
    EXPECT_FLOAT_EQ(scene->GetSourceGainFader().current, 0.5f);
    EXPECT_NE(scene->GetSourceStatus(0), 0u) << "unmute re-applies the conditions";

    manager.SetStreamFactor(1.5f, 0, 0);
    EXPECT_FLOAT_EQ(scene->GetStreamGainFader().current, 1.0f);
    manager.SetStreamFactor(-2.0f, 1000, 2);
    EXPECT_FLOAT_EQ(scene->GetStreamGainFader().target, 0.0f);
    manager.SetPitchOffset(-0.5f, 0);
    EXPECT_FLOAT_EQ(scene->GetPitchFader().current, -0.5f);
    manager.SetVolume(0.25f, 0);
    EXPECT_FLOAT_EQ(scene->GetStreamVolumeFader().current, 0.25f);
    manager.Unload();
    EXPECT_FLOAT_EQ(manager.GetStreamFactor(0), 1.0f);
    EXPECT_FLOAT_EQ(manager.GetSourceFactor(0), 1.0f);
    EXPECT_EQ(manager.GetScene(), nullptr);
}

TEST(SoundLayoutManagerTest, TheStoredMasterGainReachesANewScene)
{
    ManagerRig rig({0});
    SoundLayoutManager manager;
    manager.SetMasterGain(0.3f, 0);
    qmgl::CSoundScene* scene = rig.Scene();
    ASSERT_NE(scene, nullptr);
    manager.AdoptScene(scene);
    EXPECT_FLOAT_EQ(scene->GetStreamVolumeFader().current, 0.3f);
    manager.Unload();
}

TEST(SoundLayoutManagerTest, SuspendConsumesRestartsUntilResume)
{
    ManagerRig rig({0});
    SoundLayoutManager manager;
    EXPECT_FALSE(manager.Suspend(500)) << "no scene";
    qmgl::CSoundScene* scene = rig.Scene();
    ASSERT_NE(scene, nullptr);
    manager.AdoptScene(scene);
    scene->Start(0);
    ASSERT_TRUE(manager.Suspend(0));
    EXPECT_FALSE(manager.Suspend(0));
    EXPECT_FALSE(scene->IsRunning());
    EXPECT_TRUE(manager.RestartNow());
    EXPECT_FALSE(scene->IsRunning()) << "a suspended scene is not restarted";
    ASSERT_TRUE(manager.Resume(500));
    EXPECT_TRUE(scene->IsRunning());
    EXPECT_FALSE(manager.Resume(0));
    // The update passes the fixed step as whole milliseconds.
    manager.Update(1.0f / 60.0f);
    EXPECT_EQ(scene->GetMasterFader().remainingMs, 500u - 16u);
    manager.Unload();
}

TEST(SoundLayoutManagerTest, SetLayoutWithIdZeroUnloadsAndStaysIdle)
{
    testsupport::RecordingAllocator allocator;
    SoundLayoutManager manager;
    // Held here with one reference that the test never gives back.
    SoundLayoutResource held("RES:/stage/z001_ssu.bin", &allocator);
    held.SetReferenceCount(1);
    SoundLayoutResource* resource = &held;
    EXPECT_FALSE(manager.SetLayout(resource, 0));
    EXPECT_EQ(manager.GetState(), SoundLayoutManager::kIdle);
    EXPECT_EQ(manager.GetResource(), nullptr);
    ASSERT_TRUE(manager.SetLayout(resource, 12));
    EXPECT_EQ(manager.GetState(), SoundLayoutManager::kWaitingForLayout);
    EXPECT_EQ(manager.GetLayoutId(), 12);
    EXPECT_EQ(resource->GetReferenceCount(), 2);
    manager.Update(1.0f / 60.0f);
    EXPECT_EQ(manager.GetState(), SoundLayoutManager::kWaitingForLayout) << "not set up yet";
    EXPECT_TRUE(manager.Unload());
    EXPECT_EQ(manager.GetState(), SoundLayoutManager::kIdle);
    EXPECT_EQ(manager.GetLayoutId(), 12) << "the id stays";
    EXPECT_EQ(resource->GetReferenceCount(), 1);
}

TEST(SoundLayoutManagerTest, TheResourceParsesOnlyValidLayouts)
{
    testsupport::RecordingAllocator allocator;
    SoundLayoutResource resource("RES:/stage/z001_ssu.bin", &allocator);
    const std::vector<uint8_t> bytes = testsupport::WriteSoundLayout(testsupport::FullSoundLayoutSpec());
    ASSERT_TRUE(resource.ParseImage(bytes.data(), bytes.size()));
    ASSERT_NE(resource.GetLayoutData(), nullptr);
    EXPECT_EQ(resource.GetLayoutData()->GetSourceCount(), 5);
    std::vector<uint8_t> bad = bytes;
    bad[0] = 'X';
    EXPECT_FALSE(resource.ParseImage(bad.data(), bad.size()));
    EXPECT_EQ(resource.GetLayoutData(), nullptr);
}

TEST(SoundLayoutManagerTest, StreamSetIdsFollowTheSlotTable)
{
    EXPECT_EQ(LayoutStreamSetId(0), 400);
    EXPECT_EQ(LayoutStreamSetId(18), 422);
    EXPECT_EQ(LayoutStreamSetId(47), 591);
    EXPECT_EQ(LayoutStreamSetId(48), -1);
    EXPECT_EQ(LayoutStreamSetId(-1), -1);
}

}  // namespace
}  // namespace Sound
