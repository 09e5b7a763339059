#include "layout/menu_input.h"

#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace Menu {
namespace {

// The left stick of the stick queries.
constexpr int32_t kMenuStick = 0;

bool MenuActionIn(const System::Input::PadEntry* entry, uint32_t mask, int32_t action)
{
    return System::Input::IsActionEnabled(entry, action) &&
           System::Input::IsButtonInMask(mask, System::Input::GetActionButton(entry, action));
}

bool MenuStickRepeated(const System::Input::PadEntry* entry, int32_t direction)
{
    return System::Input::IsStickDirectionRepeated(entry, kMenuStick, direction, false);
}

}  // namespace

MenuInput ReadMenuInput(int32_t source)
{
    MenuInput input;
    const System::Input::PadEntry* entry = System::Input::GetPad(0);
    if (entry == nullptr || entry->pad == nullptr)
        return input;
    const uint32_t triggered = entry->pad->GetTriggeredMask();
    const uint32_t repeat = entry->pad->GetRepeatMask();
    const bool buttons = source == kInputButtonsAndStick || source == kInputButtonsOnly;
    const bool stick = source == kInputButtonsAndStick || source == kInputStickOnly;
    if (buttons) {
        input.right = MenuActionIn(entry, repeat, kActionMenuRight);
        input.left = MenuActionIn(entry, repeat, kActionMenuLeft);
        input.up = MenuActionIn(entry, repeat, kActionMenuUp);
        input.down = MenuActionIn(entry, repeat, kActionMenuDown);
        input.freshHorizontal =
            MenuActionIn(entry, triggered, kActionMenuLeft) || MenuActionIn(entry, triggered, kActionMenuRight);
        input.freshVertical =
            MenuActionIn(entry, triggered, kActionMenuUp) || MenuActionIn(entry, triggered, kActionMenuDown);
    }
    if (stick) {
        input.right = input.right || MenuStickRepeated(entry, System::Input::kStickRight);
        input.left = input.left || MenuStickRepeated(entry, System::Input::kStickLeft);
        input.up = input.up || MenuStickRepeated(entry, System::Input::kStickUp);
        input.down = input.down || MenuStickRepeated(entry, System::Input::kStickDown);
    }
    input.decide = MenuActionIn(entry, triggered, kActionMenuDecide);
    input.cancel = MenuActionIn(entry, triggered, kActionMenuCancel);
    return input;
}

}  // namespace Menu
