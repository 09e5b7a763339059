#include "sound/sound_system.h"

#include <gtest/gtest.h>

#include "sound/sound_players.h"
#include "sound_rig.h"

namespace soundtest {
namespace {

using SoundSystemTest = SoundFixture;

TEST_F(SoundSystemTest, BootLoadsTheResidentBanksAndPlaysAnEffect)
{
    ASSERT_TRUE(Boot());
    ASSERT_NE(SoundSys()->GetDevice(), nullptr);
    ASSERT_NE(Effects(), nullptr);
    EXPECT_NE(SoundSys()->GetBgmStreamControl(), nullptr);
    EXPECT_NE(SoundSys()->GetVoiceSystem(), nullptr);
    EXPECT_NE(SoundSys()->GetStreamVoicePool(), nullptr);
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(Banks()->GetResidentState(n), 2) << n;
    // Listener defaults reached the record.
    EXPECT_FLOAT_EQ(SoundSys()->GetListener().factor2, 9.5f);
    EXPECT_FLOAT_EQ(SoundSys()->GetListener().front.z, 1.0f);

    Sound::SePlayParam param;
    Sound::SeManager::PlayResult played;
    ASSERT_TRUE(Effects()->Play2D(25612, param, &played, nullptr));
    Mix(4);
    // Cue 12 of the camera bank (base 5 * 2000) at 0.5 * 0.8 of full volume.
    const float expected = static_cast<float>(kCueBase * 5 + 12) / 32768.0f * 0.4f;
    EXPECT_GT(PeakOfSink(), expected * 0.5f);
}

TEST_F(SoundSystemTest, ShutdownLeavesNoVoicesAndTheArenaAtBaseline)
{
    ASSERT_TRUE(Boot());
    Sound::SePlayParam param;
    param.flags |= Sound::kSeNoCooldown;
    Sound::SeManager::PlayResult played;
    for (int n = 0; n < 5; ++n)
        ASSERT_TRUE(Effects()->Play2D(128 + n, param, &played, nullptr));
    Mix(2);
    Sound::SoundSystem* system = SoundSys();
    // A second start-up changes nothing.
    qmgl::CSoundDeviceResource* device = system->GetDevice();
    const int32_t count = System::get_sound_safe_allocator()->GetAllocationCount();
    system->Initialize();
    EXPECT_EQ(system->GetDevice(), device);
    EXPECT_EQ(System::get_sound_safe_allocator()->GetAllocationCount(), count);

    Sound::LinkSoundSystem(Banks(), nullptr);
    system->Shutdown();
    EXPECT_EQ(system->GetDevice(), nullptr);
    EXPECT_EQ(system->GetSeManager(), nullptr);
    EXPECT_EQ(System::get_sound_safe_allocator()->GetAllocationCount(),
              static_cast<int32_t>(soundBaseline));
    system->Shutdown();
    system->Update(1.0f / 60.0f);
    EXPECT_EQ(system->GetUpdateCount(), 0u);
}

TEST_F(SoundSystemTest, StoredMasterGainsReachPlayersCreatedLater)
{
    ASSERT_TRUE(Boot());
    Sound::SoundSystem* system = SoundSys();
    Sound::LinkSoundSystem(Banks(), nullptr);
    system->Shutdown();
    system->SetVoiceMasterGain(0.5f, 0);
    system->Initialize();
    ASSERT_NE(system->GetVoiceSystem(), nullptr);
    EXPECT_FLOAT_EQ(system->GetVoiceSystem()->GetVolume(), 0.5f);
    system->Shutdown();
}

TEST_F(SoundSystemTest, WithoutAnOutputDeviceTheGameRunsSilent)
{
    host::audio::SetAudioDevices({});
    // The banks still settle, every play is refused, nothing crashes.
    EXPECT_TRUE(Boot());
    Sound::SoundSystem* system = SoundSys();
    EXPECT_EQ(system->GetDevice(), nullptr);
    EXPECT_EQ(system->GetEngine(), nullptr);
    EXPECT_EQ(system->GetSeManager(), nullptr);
    const Math::Vector4 position{1.0f, 2.0f, 3.0f, 1.0f};
    system->SetListener(&position, nullptr, nullptr, nullptr);
    system->SetListenerFactor1(2.0f);
    system->Update(1.0f / 60.0f);
    Banks()->Update();
    int32_t row = -1, slot = -1, index = -1;
    EXPECT_TRUE(Banks()->ResolveSeId(25612, &row, &slot, &index)) << "the registry works without sound";
    // Shutdown: the registry lets go of the banks although it was never attached.
    Sound::LinkSoundSystem(Banks(), nullptr);
    EXPECT_EQ(Banks()->GetRegisteredCount(), 0);
    EXPECT_EQ(Banks()->GetResidentBank(0), nullptr);
    system->Shutdown();
    system->Shutdown();
    EXPECT_EQ(System::get_sound_safe_allocator()->GetAllocationCount(),
              static_cast<int32_t>(soundBaseline));
}

TEST_F(SoundSystemTest, ListenerSettersSendOnlyWhatTheyChange)
{
    ASSERT_TRUE(Boot());
    Sound::SoundSystem* system = SoundSys();
    const Math::Vector4 position{10.0f, 20.0f, 30.0f, 1.0f};
    system->SetListener(&position, nullptr, nullptr, nullptr);
    qmsl::QmslListener engineSide;
    ASSERT_EQ(system->GetEngine()->GetListener(&engineSide), 0);
    EXPECT_FLOAT_EQ(engineSide.position.y, 20.0f);
    EXPECT_FLOAT_EQ(engineSide.front.z, 1.0f) << "front untouched";
    EXPECT_FLOAT_EQ(engineSide.top.y, 1.0f) << "top untouched";
    system->SetListenerDistanceScale(0.5f);
    ASSERT_EQ(system->GetEngine()->GetListener(&engineSide), 0);
    EXPECT_FLOAT_EQ(engineSide.distanceScale, 0.5f);
}

TEST_F(SoundSystemTest, DepthTestCountsOnlyPointsFarBehindTheListener)
{
    ASSERT_TRUE(Boot());
    Sound::SoundSystem* system = SoundSys();
    const Math::Vector4 position{100.0f, 0.0f, 50.0f, 1.0f};
    const Math::Vector4 front{1.0f, 0.0f, 0.0f, 0.0f};
    const Math::Vector4 top{0.0f, 1.0f, 0.0f, 0.0f};
    system->SetListener(&position, &front, &top, nullptr);
    struct Case {
        const char* what;
        Math::Vector4 point;
        bool expected;
    };
    const Case cases[] = {
        {"299 behind", {100.0f - 299.0f, 0.0f, 50.0f, 1.0f}, true},
        {"301 behind", {100.0f - 301.0f, 0.0f, 50.0f, 1.0f}, false},
        {"far in front", {100.0f + 5000.0f, 0.0f, 50.0f, 1.0f}, true},
        {"beside", {100.0f, 0.0f, 50.0f + 1000.0f, 1.0f}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(system->TestListenerDepth(c.point), c.expected) << c.what;
}

}  // namespace
}  // namespace soundtest
