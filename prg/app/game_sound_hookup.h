// The game sound's view of the rest of the game (Sound::GameSoundServices),
// answered by the systems that own each fact: the camera manager's active
// view, the common fade covering the screen, the companion character, and
// the sound layouts' source, stream and pitch factors. The characters'
// sound facts are not installed yet: every character answers the defaults.
// The application installs them once at start-up, before the first scene.
//
// Thread rules: installed on the render thread before the update thread
// starts; the answers are read on the update thread.
#pragma once

namespace Game {

void InstallGameSoundServices();

}  // namespace Game
