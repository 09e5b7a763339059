// The game's services in the bottom floor for one test: what the
// application's start-up installs (Game::InstallGameSystemServices), taken
// away again when the scope ends. For tests that drive the save data, the
// input, the stage managers or the resource kinds together with the game's
// managers above them.
//
// Header-only, for the game's test program.
#pragma once
#include "app/hookup/game_system_hookup.h"

namespace testsupport {

class GameSystemServicesScope {
public:
    GameSystemServicesScope() { Game::InstallGameSystemServices(); }
    ~GameSystemServicesScope() { Game::RemoveGameSystemServices(); }
    GameSystemServicesScope(const GameSystemServicesScope&) = delete;
    GameSystemServicesScope& operator=(const GameSystemServicesScope&) = delete;
};

}  // namespace testsupport
