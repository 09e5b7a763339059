#include "layout/layout_input.h"

#include "qmx/io/virtual_pad.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/se/se_play_param.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace Layout {

bool IsActionTriggered(const System::Input::PadEntry* pad, int32_t action)
{
    return System::Input::IsActionInMask(pad, action, System::Input::kQueryTriggered);
}

bool IsActionRepeated(const System::Input::PadEntry* pad, int32_t action)
{
    return System::Input::IsActionInMask(pad, action, System::Input::kQueryRepeat);
}

bool IsActionHeld(const System::Input::PadEntry* pad, int32_t action)
{
    return System::Input::IsActionInMask(pad, action, System::Input::kQueryHeld);
}

void PlayScreenSound(int32_t id)
{
    Sound::SePlayParam param;
    param.Init();
    Sound::GameSoundManager::GetSeManager().PlaySe(id, param, 0, 0);
}

}  // namespace Layout
