// Character::CharacterManager: owns every live character. What exists so
// far is its construction and release around the application's life.
//
// Thread rules: built and released on the render thread while the
// application is built and torn down; used on the update thread.
#pragma once

namespace Character {

class CharacterManager {
public:
    // Builds the manager; a built one stays.
    static void Initialize();
    // The manager, or null outside Initialize .. ReleaseCharacterManager.
    static CharacterManager* GetInstance();
};

void ReleaseCharacterManager();

}  // namespace Character
