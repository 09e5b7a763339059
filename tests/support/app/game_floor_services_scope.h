// The application's answers to the middle floors for a test's scope (the
// options' game services and the in-game cutscene managers:
// app/game_floor_hookup.h), taken away again when the scope ends.
#pragma once
#include "app/hookup/game_floor_hookup.h"

namespace testsupport {

class GameFloorServicesScope {
public:
    GameFloorServicesScope() { Game::InstallGameFloorServices(); }
    ~GameFloorServicesScope() { Game::RemoveGameFloorServices(); }
    GameFloorServicesScope(const GameFloorServicesScope&) = delete;
    GameFloorServicesScope& operator=(const GameFloorServicesScope&) = delete;
};

}  // namespace testsupport
