// The screens' view of the game for one test: what the application's
// start-up installs (Game::InstallGameLayoutServices: the player, the Finder
// customisation, the story, the photographs and the world), taken away
// again when the scope ends. For screen tests that set up the game's
// managers and read them back through the screens.
//
// Header-only, for the game's test program.
#pragma once
#include "app/hookup/game_layout_hookup.h"

namespace testsupport {

class GameLayoutServicesScope {
public:
    GameLayoutServicesScope() { Game::InstallGameLayoutServices(); }
    ~GameLayoutServicesScope() { Game::RemoveGameLayoutServices(); }
    GameLayoutServicesScope(const GameLayoutServicesScope&) = delete;
    GameLayoutServicesScope& operator=(const GameLayoutServicesScope&) = delete;
};

}  // namespace testsupport
