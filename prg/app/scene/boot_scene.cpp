#include "app/scene/boot_scene.h"

#include "game/environment/light/local_light_loading.h"
#include "graphics/postfx/post_effect_parameter_file.h"
#include "sound/bgm/bgm_stream_control.h"
#include "sound/sound_system.h"
#include "sound/voice/voice_system.h"

namespace Game {

TransitionHolder BootScene::Update(Graphics::RenderFrame* /*frame*/)
{
    if (!m_indexesRequested) {
        m_indexesRequested = true;
        Light::LoadLocalLightData();
        Graphics::PostEffect::LoadParameterFile();
        Sound::SoundSystem* sound = Sound::SoundSystem::GetInstance();
        if (Sound::VoiceSystem* voice = sound != nullptr ? sound->GetVoiceSystem() : nullptr)
            voice->LoadPackIndexes();
        if (Sound::BgmStreamControl* bgm = sound != nullptr ? sound->GetBgmStreamControl() : nullptr)
            bgm->LoadIndexes();
    }
    return {};
}

bool BootScene::SoundIndexesReady() const
{
    Sound::SoundSystem* sound = Sound::SoundSystem::GetInstance();
    Sound::VoiceSystem* voice = sound != nullptr ? sound->GetVoiceSystem() : nullptr;
    Sound::BgmStreamControl* bgm = sound != nullptr ? sound->GetBgmStreamControl() : nullptr;
    return (voice == nullptr || voice->PackIndexesReady()) && (bgm == nullptr || bgm->IsLoaded());
}

}  // namespace Game
