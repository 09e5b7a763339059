// The game sound's view of the rest of the game (Sound::GameSoundServices),
// answered by the systems that own each fact: the camera manager's active
// view, the common fade covering the screen, the sound layouts' source,
// stream and pitch factors, the pause manager's level, the options' voice
// language, the weather's rain, the zone manager's zone for the zone's
// sound-effect bank, and the characters' part
// (app/character_sound_hookup.h). The characters' own sound facts (ground,
// bones, special state) are not installed yet: every character answers the
// defaults there. The application installs them once at start-up, before
// the first scene, and removes them at shutdown.
//
// Thread rules: installed on the render thread before the update thread
// starts; the answers are read on the update thread.
#pragma once

namespace Sound {
struct GameSoundServices;
}

namespace Game {

void InstallGameSoundServices();
// Back to no services, and no creation events for the sound.
void RemoveGameSoundServices();
// The pause level, the voice language and the rain alone, into `services`.
void FillGameStateSoundServices(Sound::GameSoundServices* services);

}  // namespace Game
