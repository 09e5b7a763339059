// The characters' part of the game sound services: the character manager's
// record of a character, its walk and its key look-up, the player object and
// its character, and the companion; and, while linked, the character
// manager's creation event handed to the game sound (a new character's
// ambient loop). Game::InstallGameSoundServices installs all of it; the
// game-sound tests install it under their own view, fade and facts.
//
// Thread rules: filled and linked on the render thread before the update
// thread starts (or on the test thread); the answers run on the update
// thread.
#pragma once

namespace Sound {
struct GameSoundServices;
}

namespace Game {

void FillCharacterSoundServices(Sound::GameSoundServices* services);
// Link hands every character the manager creates from now on to the game
// sound while it exists; Unlink stops that.
void LinkCharacterSoundEvents();
void UnlinkCharacterSoundEvents();

}  // namespace Game
