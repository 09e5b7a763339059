// Conditions on touch mode (23, 44-49) and on pad 0's buttons (52, 53).
#include "game/story/event_script/conditions/condition_install.h"
#include "game/story/event_script/conditions/condition_support.h"
#include "game/story/event_script/script_operands.h"
#include "game/touch/touchmode_manager.h"
#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace Game::Story::EventScript {
namespace {

using Conditions::CompareByCode;
using Conditions::Operand;
using Touchmode::TouchmodeManager;

// Flow states conditions 44 and 45 wait for.
constexpr int32_t kFlowState2 = 2;
constexpr int32_t kFlowState4 = 4;
// Condition 47's operand for "any touch".
constexpr int32_t kAnyTouch = -1;

TouchmodeManager* Touch() { return TouchmodeManager::GetInstance(); }

bool IsTouchInputLocked(ScriptThread*, const uint8_t**) { return System::Input::IsTouchModeInputLocked(); }

bool IsTouchInState2(ScriptThread* thread, const uint8_t** pc)
{
    return Touch()->IsRunningEntryInPhase(Operand(thread, pc, 2), kFlowState2);
}

bool IsTouchInState4(ScriptThread* thread, const uint8_t** pc)
{
    const int32_t id = Operand(thread, pc, 2);
    return !Touch()->IsEntryState3(id) && Touch()->IsRunningEntryInPhase(id, kFlowState4);
}

bool IsTouchEntryDone(ScriptThread* thread, const uint8_t** pc)
{
    return Touch()->IsEntryState3(Operand(thread, pc, 2)) || !Touch()->IsActive();
}

bool IsTouchRunning(ScriptThread* thread, const uint8_t** pc)
{
    const int32_t id = Operand(thread, pc, 2);
    return id == kAnyTouch ? Touch()->IsActive() : Touch()->IsActiveEntry(id);
}

// Operand 4 is not read.
bool CompareTouchTime(ScriptThread* thread, const uint8_t** pc)
{
    if (Touch()->IsActive())
        return false;
    const TouchmodeManager::RecordedTouch& touch = Touch()->GetRecordedTouch();
    if (touch.touchId != Operand(thread, pc, 3))
        return false;
    const int32_t ticks = static_cast<int32_t>(touch.seconds / kTicksToSeconds);
    return CompareByCode(Operand(thread, pc, 2), ticks, Operand(thread, pc, 5));
}

bool IsLastTouch(ScriptThread* thread, const uint8_t** pc)
{
    const TouchmodeManager::RecordedTouch& touch = Touch()->GetRecordedTouch();
    return touch.recorded && touch.touchId == Operand(thread, pc, 2);
}

// The action's button in one of pad 0's button words; false for an action
// the layout lock refuses.
bool IsActionInPadWord(int32_t action, bool held)
{
    if (!System::Input::IsActionAllowedByLayoutLock(action))
        return false;
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    if (pad == nullptr || pad->pad == nullptr)
        return false;
    const uint32_t word = held ? pad->pad->GetHeldMask() : pad->pad->GetTriggeredMask();
    return System::Input::IsButtonInMask(word, System::Input::GetActionButton(pad, action));
}

bool IsActionHeld(ScriptThread* thread, const uint8_t** pc) { return IsActionInPadWord(Operand(thread, pc, 2), true); }

bool IsActionPressed(ScriptThread* thread, const uint8_t** pc)
{
    return IsActionInPadWord(Operand(thread, pc, 2), false);
}

}  // namespace

void InstallTouchAndInputConditions(HandlerEntry* table)
{
    static constexpr Conditions::TestRow kRows[] = {
        {23, IsTouchInputLocked}, {44, IsTouchInState2}, {45, IsTouchInState4}, {46, IsTouchEntryDone},
        {47, IsTouchRunning},     {48, CompareTouchTime}, {49, IsLastTouch},    {52, IsActionHeld},
        {53, IsActionPressed},
    };
    Conditions::InstallTestRows(table, kRows);
}

}  // namespace Game::Story::EventScript
