// The hint rows (238-261) over the hint point manager. The script's names
// of the hint's fields are the manager's: the second position is the
// effect position, the third the taking area (its float the radius),
// properties A to E the effect, sound, event area, zone and kind, the
// float the search range, the target key the followed character with the
// value as its joint, the item key the presented object.
#include "game/story/event_script/world_opcodes/opcodes_hint.h"

#include "game/hint_subject/hint_point_manager.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/story_data/mission_event_data.h"

namespace Game::Story::EventScript {
namespace {

using HintSubject::HintPoint;
using HintSubject::HintPointManager;

HintPointManager* HintRows() { return HintPointManager::GetInstance(); }

// The key of operands category, value and id (from `first` on).
HintSubject::ObjectKey KeyFrom(const ScriptOperands& operands, int32_t first)
{
    HintSubject::ObjectKey key;
    key.tag = static_cast<int16_t>(operands.Int(first));
    key.type = operands.Int(first + 1);
    key.id = static_cast<uint16_t>(operands.Int(first + 2));
    return key;
}

uint32_t CreateHint(ScriptThread* thread)
{
    if (!LoadScriptTransform(thread->GetOperand(2)))
        return kResultRetryLoad;
    HintRows()->AddHint(thread->GetOperand(1), GetScriptTransform().position);
    return kResultAdvance;
}

uint32_t AddHintPoint(ScriptThread* thread)
{
    if (!LoadScriptTransform(thread->GetOperand(2)))
        return kResultRetryLoad;
    HintRows()->AddSubPoint(thread->GetOperand(1), GetScriptTransform().position);
    return kResultAdvance;
}

uint32_t SetHintAngles(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    HintRows()->SetAngle(operands.Int(1), operands.FixedDegrees(2), operands.FixedDegrees(3));
    return kResultAdvance;
}

uint32_t SetHintTarget(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const int32_t id = operands.Int(1);
    HintRows()->SetFollow(id, KeyFrom(operands, 2));
    HintRows()->SetJoint(id, operands.Int(5));
    return kResultAdvance;
}

template <uint8_t HintPoint::*kFlag>
uint32_t SetHintMark(ScriptThread* thread)
{
    HintRows()->SetFlag(thread->GetOperand(1), kFlag, thread->GetOperand(2) != 0);
    return kResultAdvance;
}

uint32_t SetHintPosition2(ScriptThread* thread)
{
    if (!LoadScriptTransform(thread->GetOperand(2)))
        return kResultRetryLoad;
    HintRows()->SetEffectPosition(thread->GetOperand(1), GetScriptTransform().position);
    return kResultAdvance;
}

uint32_t SetHintPosition3(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    if (!LoadScriptTransform(operands.Int(2)))
        return kResultRetryLoad;
    HintRows()->SetArea(operands.Int(1), GetScriptTransform().position, operands.Fixed(3));
    return kResultAdvance;
}

template <void (HintPointManager::*kSetter)(int32_t, int32_t)>
uint32_t SetHintValue(ScriptThread* thread)
{
    (HintRows()->*kSetter)(thread->GetOperand(1), thread->GetOperand(2));
    return kResultAdvance;
}

uint32_t SetHintItem(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    HintRows()->SetPresentedObject(operands.Int(1), KeyFrom(operands, 2));
    return kResultAdvance;
}

uint32_t SetHintFloat(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    HintRows()->SetSearchRange(operands.Int(1), operands.Fixed(2));
    return kResultAdvance;
}

// The record's position as stored, not through the script transform.
uint32_t CreateAreaHint(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const EventPosition* record = operands.Position(2);
    if (record == nullptr)
        return kResultRetryLoad;
    HintRows()->AddScriptedHint(operands.Int(1), record->position, operands.Int(3));
    return kResultAdvance;
}

uint32_t RemoveHint(ScriptThread* thread)
{
    HintRows()->RemoveScriptedHint(thread->GetOperand(1));
    return kResultAdvance;
}

}  // namespace

void InstallHintHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpCreateHint, CreateHint},
        {kOpAddHintPoint, AddHintPoint},
        {kOpSetHintAngles, SetHintAngles},
        {kOpSetHintTarget, SetHintTarget},
        {kOpSetHintMark1, SetHintMark<&HintPoint::enabled>},
        {kOpSetHintMark1 + 1, SetHintMark<&HintPoint::searchable>},
        {kOpSetHintMark1 + 2, SetHintMark<&HintPoint::targetable>},
        {kOpSetHintMark1 + 3, SetHintMark<&HintPoint::needsLock6>},
        {kOpSetHintMark1 + 4, SetHintMark<&HintPoint::selectable>},
        {kOpSetHintMark1 + 5, SetHintMark<&HintPoint::visibleWhenLocked>},
        {kOpSetHintMark1 + 6, SetHintMark<&HintPoint::weakPoint>},
        {kOpSetHintMark8, SetHintMark<&HintPoint::scriptFlag>},
        {kOpSetHintMark9, SetHintMark<&HintPoint::anyZone>},
        {kOpSetHintPosition2, SetHintPosition2},
        {kOpSetHintText, SetHintValue<&HintPointManager::SetEffect>},
        {kOpSetHintValueB, SetHintValue<&HintPointManager::SetSound>},
        {kOpSetHintPosition3, SetHintPosition3},
        {kOpSetHintValueC, SetHintValue<&HintPointManager::SetEventArea>},
        {kOpSetHintItem, SetHintItem},
        {kOpSetHintValueD, SetHintValue<&HintPointManager::SetZone>},
        {kOpSetHintFloat, SetHintFloat},
        {kOpSetHintValueE, SetHintValue<&HintPointManager::SetKind>},
        {kOpCreateAreaHint, CreateAreaHint},
        {kOpRemoveHint, RemoveHint},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript
