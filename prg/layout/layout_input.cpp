#include "layout/layout_input.h"

#include "qmx/io/virtual_pad.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/se/se_play_param.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace Layout {
namespace {

enum ActionMask : int32_t { kMaskTriggered, kMaskRepeat, kMaskHeld };

bool ActionInMask(const System::Input::PadEntry* pad, int32_t action, ActionMask which)
{
    if (pad == nullptr || pad->pad == nullptr || !System::Input::IsActionEnabled(pad, action))
        return false;
    const uint32_t mask = which == kMaskRepeat ? pad->pad->GetRepeatMask()
                          : which == kMaskHeld ? pad->pad->GetHeldMask()
                                               : pad->pad->GetTriggeredMask();
    return System::Input::IsButtonInMask(mask, System::Input::GetActionButton(pad, action));
}

}  // namespace

bool IsActionTriggered(const System::Input::PadEntry* pad, int32_t action)
{
    return ActionInMask(pad, action, kMaskTriggered);
}

bool IsActionRepeated(const System::Input::PadEntry* pad, int32_t action)
{
    return ActionInMask(pad, action, kMaskRepeat);
}

bool IsActionHeld(const System::Input::PadEntry* pad, int32_t action)
{
    return ActionInMask(pad, action, kMaskHeld);
}

void PlayScreenSound(int32_t id)
{
    Sound::SePlayParam param;
    param.Init();
    Sound::GameSoundManager::GetSeManager().PlaySe(id, param, 0, 0);
}

}  // namespace Layout
