#include "character/character_manager.h"
#include "game/touch/control/touch_control.h"
#include "game/touch/touch_machine.h"
#include "game/touch/touchmode_manager.h"
#include "system/input/input_actions.h"

namespace Game::Touchmode {

namespace {

constexpr int32_t kPassUnderInKey = 108;
constexpr int32_t kPassUnderMoveKey = 109;

int32_t ResolvePlayerKey(int32_t key)
{
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    return player != nullptr ? Character::CharacterObject::ResolveMotion(player, key) : -1;
}

}  // namespace

int32_t PassUnderControl::GetInMotionId()
{
    return ResolvePlayerKey(kPassUnderInKey);
}

int32_t PassUnderControl::GetMoveMotionId()
{
    return ResolvePlayerKey(kPassUnderMoveKey);
}

void PassUnderControl::BeginFlow(TickContext* context)
{
    FlowControl::BeginFlow(context);
    // The result states wait for no script.
    m_pauseEnded = true;
}

void PassUnderControl::EnterPostAct(TickContext* context)
{
    FlowControl::EnterPostAct(context);
    System::Input::SetTouchModeInputLock(false);
    // By design the enemies stay frozen after the touch: the control takes
    // the freeze over, so the touch's end leaves it.
    if (TouchRunner* runner = TouchmodeManager::GetInstance()->GetRunner())
        runner->FreezeEnemiesByControl(true);
    PostResultCamera();
}

}  // namespace Game::Touchmode
