// The BGM tests' world: the sound rig with the sound system up, the
// stream-set manager in manual mode, and scripted players in both channels
// of the BGM stream control. Ready(id) writes the id's stream file and runs
// the loads and a stream-set pass so that its set is ready.
#pragma once
#include <string>
#include <vector>

#include "scripted_bgm_player.h"
#include "sound/bgm/bgm_stream_control.h"
#include "sound/bgm/streamset_resource_manager.h"
#include "sound_rig.h"

namespace soundtest {

template <class Base>
class BgmRig : public Base {
protected:
    void StartBgm()
    {
        if (Sound::SoundSystem::GetInstance()->GetDevice() == nullptr)
            Sound::InitializeSoundSystem();
        streamsets = Sound::StreamsetResourceManager::Create(
            this->context, Sound::StreamsetResourceManager::Mode::kManual);
        ASSERT_NE(streamsets, nullptr);
        control = Sound::SoundSystem::GetInstance()->GetBgmStreamControl();
        ASSERT_NE(control, nullptr);
        control->GetChannel(0)->UsePlayer(&players[0]);
        control->GetChannel(1)->UsePlayer(&players[1]);
    }
    void StopBgm()
    {
        if (control != nullptr) {
            for (int i = 0; i < Sound::kBgmChannels; ++i) {
                control->GetChannel(i)->UsePlayer(nullptr);
                control->GetChannel(i)->ReleaseStreamData();
            }
        }
        Sound::StreamsetResourceManager::Destroy();
    }
    void WriteBgm(int32_t id)
    {
        char path[256];
        ASSERT_TRUE(Sound::FormatBgmPath(id, path, sizeof(path)));
        const std::vector<uint8_t> bytes = testsupport::StreamContainer({'b', 'g', 'm', '!'});
        this->temp.Write(std::string(path + 5), std::string(bytes.begin(), bytes.end()));
    }
    // Loads what was queued and lets the stream-set thread run two passes
    // (a pass that destroys a released set parses nothing).
    void SettleLoads()
    {
        this->LoadAll();
        streamsets->RunPass();
        streamsets->RunPass();
    }
    Sound::BgmChannel& Channel0() { return *control->GetChannel(0); }

    Sound::StreamsetResourceManager* streamsets = nullptr;
    Sound::BgmStreamControl* control = nullptr;
    ScriptedBgmPlayer players[2];
};

}  // namespace soundtest
