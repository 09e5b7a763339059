#include "game/direction/direction_io.h"

#include "qmx/io/virtual_pad.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/se/se_play_param.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace Game::Direction {
namespace {

DirectionIo g_defaultDirectionIo;
DirectionIo* g_directionIo = &g_defaultDirectionIo;

}  // namespace

void DirectionIo::PlaySound(int32_t id)
{
    Sound::SePlayParam param;
    param.Init();
    Sound::GameSoundManager::GetSeManager().PlaySe(id, param, 0, 0);
}

bool DirectionIo::IsActionTriggered(int32_t action)
{
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    if (pad == nullptr || pad->pad == nullptr || !System::Input::IsActionEnabled(pad, action))
        return false;
    return System::Input::IsButtonInMask(pad->pad->GetTriggeredMask(), System::Input::GetActionButton(pad, action));
}

DirectionIo& GetDirectionIo()
{
    return *g_directionIo;
}

void SetDirectionIo(DirectionIo* io)
{
    g_directionIo = io != nullptr ? io : &g_defaultDirectionIo;
}

}  // namespace Game::Direction
