// Shared by the game-sound tests: the real loaders and setup queue over a
// temporary "RES:" tree (loader_fixture.h), the audio stand-in in manual
// mode with the in-memory sink, and the five resident ".sed" banks written
// into the tree. Boot runs the start-up the application runs: the sound
// system, the links, the resident banks until they are settled. The game's
// pause level, voice language and rain reach the sound through the
// application's services, as in the game.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "../system/loader_fixture.h"
#include "system/singleton_ptr.h"
#include "host/audio/device_system.h"
#include "host/audio/engine.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmsl/engine/engine.h"
#include "qmsl/voicepool/voice_pool.h"
#include "sound/se/se_manager.h"
#include "sound/se/se_play_param.h"
#include "sound/se/se_resource_manager.h"
#include "sound/sound_system.h"
#include "support/app/game_services_scope.h"
#include "support/sound/audio_writer.h"

namespace soundtest {

// Sample value of cue n of a rig bank: the bank's base plus n.
constexpr int16_t kCueBase = 2000;
// Frames of each rig cue: 0.1 s at 48 kHz.
constexpr uint32_t kCueFrames = 4800;
// Cues of each rig bank: enough for cue 12 of the camera bank.
constexpr uint32_t kRigCues = 16;
// Cue of each rig bank that is flagged as an endless loop.
constexpr uint32_t kLoopCue = 15;
// Cue flag of an endless loop.
constexpr uint16_t kLoopFlag = 0x1;

inline testsupport::BuiltBank RigBank(int16_t base)
{
    testsupport::BankSpec spec;
    for (uint32_t n = 0; n < kRigCues; ++n) {
        testsupport::BankCueSpec cue;
        cue.elements = {testsupport::PcmElement(kCueFrames, static_cast<int16_t>(base + n))};
        if (n == kLoopCue)
            cue.flags = kLoopFlag;
        spec.cues.push_back(cue);
    }
    return testsupport::BuildWaveBank(spec);
}

inline const char* const kResidentFiles[5] = {"sound/se/system.sed", "sound/se/game.sed",
                                              "sound/se/foot.sed", "sound/se/sys.sed",
                                              "sound/se/wp_camera0.sed"};

class SoundFixture : public qmtest::LoaderFixture {
protected:
    void SetUp() override
    {
        host::audio::ResetAudioSystem();
        host::audio::SetManualPasses(true);
        host::audio::SetSinkKind(host::audio::SinkKind::Memory);
        gameState.emplace();
        LoaderFixture::SetUp();
        for (int n = 0; n < 5; ++n)
            temp.Write(kResidentFiles[n], testsupport::BuildSedFile(RigBank(static_cast<int16_t>(kCueBase * (n + 1)))).bytes);
        soundBaseline = System::get_sound_safe_allocator()->GetAllocationCount();
    }

    void TearDown() override
    {
        Sound::LinkSoundSystem(Sound::SeResourceManager::GetInstance(), nullptr);
        Sound::ShutdownSoundSystem();
        const System::SingletonInvalidateEvent event{};
        System::SingletonPtr<Sound::SeResourceManager>::Holder().Handle(event);
        System::SingletonPtr<Sound::SoundSystem>::Holder().Handle(event);
        if (queue != nullptr)
            queue->Flush();
        LoaderFixture::TearDown();
        Sound::SetSeZoneSource(nullptr);
        host::audio::ResetAudioSystem();
        gameState.reset();
    }

    Sound::SoundSystem* SoundSys() { return Sound::SoundSystem::GetInstance(); }
    Sound::SeResourceManager* Banks() { return Sound::SeResourceManager::GetInstance(); }
    Sound::SeManager* Effects() { return SoundSys()->GetSeManager(); }

    // The application's start-up of the sound: true once the resident banks
    // are settled.
    bool Boot()
    {
        Sound::InitializeSoundSystem();
        Sound::LinkSoundSystem(Banks(), SoundSys());
        Banks()->LoadResidentBanks();
        for (int step = 0; step < 100 && !Banks()->ResidentBanksSettled(); ++step) {
            LoadAll();
            Banks()->Update();
        }
        return Banks()->ResidentBanksSettled();
    }

    // The engine's update (which starts and ends voices), then audio passes.
    void Mix(uint32_t passes)
    {
        qmsl::CQmslEngine* engine = SoundSys()->GetEngine();
        if (engine == nullptr)
            return;
        engine->Update(0);
        if (passes > 0)
            engine->AudioEngine()->RunPasses(passes);
    }

    float PeakOfSink()
    {
        qmsl::CQmslEngine* engine = SoundSys()->GetEngine();
        if (engine == nullptr)
            return 0.0f;
        float peak = 0.0f;
        for (float sample : engine->AudioEngine()->SinkSamples())
            peak = std::max(peak, std::fabs(sample));
        return peak;
    }

    uint64_t soundBaseline = 0;
    std::optional<testsupport::GameStateSoundServicesScope> gameState;
};

}  // namespace soundtest
