// The input's view of the option record (System::Input::InputOptionSource),
// answered by the option manager.
#include "app/hookup/game_system_hookup.h"

#include "character/option/option_manager.h"
#include "system/input/input_options.h"

namespace Game {
namespace {

int32_t OptionKeyAssignment(int32_t row)
{
    return Menu::OptionManager::GetInstance()->GetKeyAssignment(row);
}

int32_t OptionButtonLayout()
{
    return Menu::OptionManager::GetInstance()->GetButtonLayout();
}

}  // namespace

void InstallGameInputOptions()
{
    System::Input::InputOptionSource source;
    source.keyAssignment = &OptionKeyAssignment;
    source.buttonLayout = &OptionButtonLayout;
    System::Input::SetInputOptionSource(source);
}

}  // namespace Game
