#include "game/direction/monitoring_camera_debug_menu.h"

#include <cstring>

#include "game/debug/debug_menu_value_property.h"
#include "game/direction/monitoring_camera_manager.h"

namespace Game::Direction {
namespace {

constexpr const char kMonCamPageLabel[] = "Monitoring Camera";
constexpr const char kMonCamSwitchLabel[] = "mode on";

bool g_monCamModeFlag = false;

}  // namespace

MonCamDebugMenu::MonCamDebugMenu() : DebugMenu(kMonCamPageLabel, std::strlen(kMonCamPageLabel)) {}

// The children go here, while m_switch still exists for the switch's keeper
// to clear, not later in the base destructor.
MonCamDebugMenu::~MonCamDebugMenu()
{
    Clear();
}

bool& MonCamDebugMenu::ModeFlag()
{
    return g_monCamModeFlag;
}

void MonCamDebugMenu::OnOpen()
{
    if (m_switch != nullptr)
        return;
    auto* property = new Debug::DebugMenuValueProperty<bool>(kMonCamSwitchLabel, std::strlen(kMonCamSwitchLabel),
                                                             &g_monCamModeFlag);
    if (property == nullptr)
        return;
    property->KeepPointerIn(&m_switch);
    Add(property);
}

void MonCamDebugMenu::HandleInput(const Debug::DebugMenuInput& input)
{
    if (m_switch != nullptr && (m_switch->flags & Debug::DebugMenuValueProperty<bool>::kEdited) != 0)
        MonitoringCameraManager::GetInstance()->SetActive(m_switch->GetValue() ? 1 : 0);
    DebugMenu::HandleInput(input);
}

}  // namespace Game::Direction
