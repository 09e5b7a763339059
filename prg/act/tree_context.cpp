#include "act/tree_context.h"

#include "character/act/blackboard.h"
#include "character/act/act_behavior.h"
#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace CharacterAct {
namespace {

bool PadActionInMask(int32_t action, bool held)
{
    return System::Input::IsActionInMask(System::Input::GetPad(0), action,
                                         held ? System::Input::kQueryHeld : System::Input::kQueryTriggered);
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
