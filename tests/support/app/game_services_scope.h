// The application's answers to the lower floors for a test's scope: the
// graphics' services (app/game_graphics_hookup.h). The scope puts back what
// was installed before it.
#pragma once
#include "app/game_graphics_hookup.h"
#include "graphics/game_graphics_services.h"

namespace testsupport {

class GameGraphicsServicesScope {
public:
    GameGraphicsServicesScope() : m_before(Graphics::GetGameGraphicsServices()) { Game::InstallGameGraphicsServices(); }
    ~GameGraphicsServicesScope() { Graphics::SetGameGraphicsServices(m_before); }
    GameGraphicsServicesScope(const GameGraphicsServicesScope&) = delete;
    GameGraphicsServicesScope& operator=(const GameGraphicsServicesScope&) = delete;

private:
    Graphics::GameGraphicsServices m_before;
};

}  // namespace testsupport
