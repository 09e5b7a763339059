// The stage-object rows (158-162, 236): each finds the object of the
// stage-object key it carries over all registered stages and does nothing
// without one. A key whose word count runs past the instruction names no
// object (the operand reader refuses it), and the key is read from an
// aligned copy, so unaligned event code is never read as words.
#include <cmath>

#include "game/stage/model/stage_model_entry.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_object_table.h"
#include "game/stage/stage_registry.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/opcodes_world.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/story_data/mission_event_data.h"
#include "graphics/model/game_model_object.h"

namespace Game::Story::EventScript {
namespace {

// Where each row's key starts.
constexpr int32_t kKeyAfterOneOperand = 2;
constexpr int32_t kKeyFirst = 1;

struct KeyedObject {
    ::Stage::StageObject* object = nullptr;
    ::Stage::StageBase* stage = nullptr;
    int32_t next = 0;  // the operand behind the key
};

KeyedObject FindKeyedObject(const ScriptOperands& operands, int32_t first)
{
    KeyedObject found;
    StageObjectKeyOperand key;
    if (!operands.StageObjectKey(first, &key))
        return found;
    found.object = ::Stage::FindStageObjectByKey(key.words, &found.stage);
    found.next = key.next;
    return found;
}

uint32_t PlayStageObjectMotion(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const KeyedObject found = FindKeyedObject(operands, kKeyAfterOneOperand);
    if (found.object == nullptr || found.object->motion == nullptr)
        return kResultAdvance;
    const ScriptString name = operands.String(found.next);
    const int32_t index = found.object->motion->FindMotion(name.View());
    if (index >= 0)
        found.object->motion->Start(index, operands.Seconds(1), 1.0f);
    return kResultAdvance;
}

uint32_t SetStageObjectVisible(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    if (::Stage::StageObject* object = FindKeyedObject(operands, kKeyAfterOneOperand).object)
        ::Stage::StageObjectModel::SetVisible(object->entry, operands.Flag(1));
    return kResultAdvance;
}

// 160, 161: only on an active stage. Activating puts the object's shapes
// into the stage's collision world when it had no bodies there;
// deactivating takes them out.
uint32_t EnableStageObject(ScriptThread* thread)
{
    const KeyedObject found = FindKeyedObject(ScriptOperands(thread), kKeyFirst);
    if (found.object == nullptr || found.stage == nullptr || !found.stage->IsActive())
        return kResultAdvance;
    if (::Stage::StageObjectTable* table = found.stage->GetObjectTable())
        table->ActivateObject(found.object);
    ::Stage::StageObjectModel::SetVisible(found.object->entry, true);
    return kResultAdvance;
}

uint32_t DisableStageObject(ScriptThread* thread)
{
    const KeyedObject found = FindKeyedObject(ScriptOperands(thread), kKeyFirst);
    if (found.object == nullptr || found.stage == nullptr || !found.stage->IsActive())
        return kResultAdvance;
    ::Stage::StageObjectModel::SetVisible(found.object->entry, false);
    if (::Stage::StageObjectTable* table = found.stage->GetObjectTable())
        table->DeactivateObject(found.object);
    return kResultAdvance;
}

// At p's position, turned about y by p's y angle.
uint32_t PlaceStageObject(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const EventPosition* record = operands.Position(1);
    if (record == nullptr)
        return kResultRetryLoad;
    ::Stage::StageObject* object = FindKeyedObject(operands, kKeyAfterOneOperand).object;
    if (object == nullptr)
        return kResultAdvance;
    LoadScriptTransform(*record);
    const Math::Vector4& p = GetScriptTransform().position;
    object->matrix.r[3].x = p.x;
    object->matrix.r[3].y = p.y;
    object->matrix.r[3].z = p.z;
    const float c = std::cos(record->rotation.y);
    const float s = std::sin(record->rotation.y);
    const Math::Matrix44 turn{{{c, 0.0f, -s, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {s, 0.0f, c, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}}};
    object->SetRotation(turn);
    return kResultAdvance;
}

// The model reports its kind, and that kind's setter of the handler table
// writes the value; a marker entry (bit 31) has no model.
uint32_t SetStageObjectFacialValue(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    ::Stage::StageObject* object = FindKeyedObject(operands, kKeyAfterOneOperand).object;
    if (object == nullptr || object->entry == nullptr || object->entry->IsMarker() || !object->entry->HasModel())
        return kResultAdvance;
    qmgl::CModelObject* model = object->entry->model.model;
    const Graphics::ModelDrawCallbacks* callbacks = Graphics::GetModelDrawCallbacks(model);
    if (callbacks == nullptr)
        return kResultAdvance;
    if (FacialValueSetter setter = FindFacialValueSetter(callbacks->getKind(model)))
        setter(operands.Fixed(1), model);
    return kResultAdvance;
}

}  // namespace

void InstallStageObjectHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpPlayStageObjectMotion, PlayStageObjectMotion},
        {kOpSetStageObjectVisible, SetStageObjectVisible},
        {kOpEnableStageObject, EnableStageObject},
        {kOpDisableStageObject, DisableStageObject},
        {kOpPlaceStageObject, PlaceStageObject},
        {kOpSetStageObjectFacialValue, SetStageObjectFacialValue},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript
