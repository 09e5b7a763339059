// Game::Direction::MonCamDebugMenu: the debug page "Monitoring Camera" with
// one switch, "mode on", bound to a process-wide flag (off at start). When
// the switch has been changed, the page copies it into the monitoring-camera
// manager's active flag, so switching it on requests the view.
//
// Thread rules: update thread only.
#pragma once
#include "game/debug/debug_menu_item.h"

namespace Game::Direction {

class MonCamDebugMenu : public Debug::DebugMenu {
public:
    MonCamDebugMenu();
    ~MonCamDebugMenu() override;

    // Builds the switch the first time the page opens.
    void OnOpen() override;
    // Copies a changed switch into the manager, then passes the input on.
    void HandleInput(const Debug::DebugMenuInput& input) override;

    // The flag the switch is bound to.
    static bool& ModeFlag();
    Debug::DebugMenuValueProperty<bool>* GetSwitch() const { return m_switch; }

private:
    Debug::DebugMenuValueProperty<bool>* m_switch = nullptr;  // owned by the page
};

}  // namespace Game::Direction
