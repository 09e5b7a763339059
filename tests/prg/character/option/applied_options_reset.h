// What applying an option record changes outside the record, put back to
// its start values: the FXAA option, the control type (and with it the
// Finder's display mode), the cameras' turning speeds and invert switches,
// and the master gains of the sound system and the sound layouts. The
// tests that load, restore or change options call it when they end, so
// that no later test starts from their settings.
#pragma once
#include "game/camera/camera_options.h"
#include "game/player/player_aim.h"
#include "graphics/postfx/post_effect_switches.h"
#include "sound/sound_layout_manager.h"
#include "sound/sound_system.h"

namespace menutest {

inline void ResetAppliedOptions()
{
    Graphics::PostEffect::SetFxaaOption(false);
    Game::Player::SetControlTypeOption(0);
    Game::Camera::ResetCameraOptions();
    if (Sound::SoundSystem* sound = Sound::SoundSystem::GetInstance()) {
        sound->SetStreamMasterGain(1.0f, 0);
        sound->SetSeMasterGain(1.0f, 0);
        sound->SetVoiceMasterGain(1.0f, 0);
    }
    if (Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance())
        layouts->SetMasterGain(1.0f, 0);
}

}  // namespace menutest
