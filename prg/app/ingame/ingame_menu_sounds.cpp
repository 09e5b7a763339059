#include "app/ingame/ingame_menu_sounds.h"

#include "layout/layout_input.h"
#include "sound/bgm/bgm_control.h"
#include "sound/bgm/bgm_play_param.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/sound_layout_manager.h"

namespace Game {

void PlayMenuPressSound() { Layout::PlayScreenSound(kMenuPressSe); }

void PlaySceneMusic(int32_t id)
{
    // The defaults are gain 1.0, 200 ms fades, looped.
    Sound::BgmPlayParam param;
    Sound::GameSoundManager::GetBgmControl().Play(id, param);
}

void StopSceneMusic()
{
    Sound::GameSoundManager::GetBgmControl().Stop(kMenuMusicStopFadeMs);
}

void ResumeMenuEffects()
{
    Sound::GameSoundManager::GetSeManager().SetSuspended(false);
    if (Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance())
        layouts->Unmute(kMenuLayoutFadeMs);
}

void ResumeRememberedMusic()
{
    Sound::GameSoundManager::GetBgmControl().RestoreState();
}

void PlayMenuOpenSound()
{
    Sound::GameSoundManager::GetBgmControl().SaveState();
    PlaySceneMusic(kMenuMusicId);
    Sound::GameSoundManager::GetSeManager().SetSuspended(true);
    if (Sound::SoundLayoutManager* layouts = Sound::SoundLayoutManager::GetInstance())
        layouts->Mute(kMenuLayoutFadeMs);
}

void PlayMenuCloseSound()
{
    StopSceneMusic();
    ResumeMenuEffects();
    ResumeRememberedMusic();
}

}  // namespace Game
