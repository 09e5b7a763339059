#include "act/tree_context.h"

#include "act/blackboard.h"
#include "character/act/act_behavior.h"
#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace CharacterAct {
namespace {

bool PadActionInMask(int32_t action, bool held)
{
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    if (pad == nullptr || pad->pad == nullptr || !System::Input::IsActionEnabled(pad, action))
        return false;
    const uint32_t mask = held ? pad->pad->GetHeldMask() : pad->pad->GetTriggeredMask();
    return System::Input::IsButtonInMask(mask, System::Input::GetActionButton(pad, action));
}

}  // namespace

Character::CharacterObject* GetTreeCharacter(const Act::Blackboard& blackboard)
{
    const auto* record = static_cast<const Character::ActOwnerRecord*>(blackboard.FindPointer(Act::Keys::OwnerRecord));
    return record != nullptr ? record->owner : nullptr;
}

bool IsPadActionPressed(int32_t action) { return PadActionInMask(action, false); }
bool IsPadActionHeld(int32_t action) { return PadActionInMask(action, true); }

bool IsPadActionEnabled(int32_t action)
{
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    return pad != nullptr && System::Input::IsActionEnabled(pad, action);
}

int32_t FirstHeldPadAction(const int32_t* actions, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (IsPadActionHeld(actions[i]))
            return i;
    }
    return count;
}

}  // namespace CharacterAct
