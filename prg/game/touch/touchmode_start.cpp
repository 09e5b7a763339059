// The touch-mode manager's start of an entry: the request from the entry's
// rows, the extension of its control kind, and the runner's start.
#include "game/stage/stage_object.h"
#include "game/stage/stage_registry.h"
#include "game/touch/touch_extensions.h"
#include "game/touch/touch_kinds.h"
#include "game/touch/touch_machine.h"
#include "game/touch/touchmode_manager.h"

namespace Game::Touchmode {

bool TouchmodeManager::StartEntry(int32_t i)
{
    const std::size_t row = static_cast<std::size_t>(i);
    const TouchEntryDef& definition = m_tables.entryDefs[row];
    const TouchTargetDef& target = m_tables.targetDefs[row];
    const int32_t kind = definition.kind;
    if (kind == kDoorKind) {
        // A door whose object was not found is offered but never starts.
        if (m_targetObject == nullptr)
            return false;
        TouchStartRecord<OpenDoorExtension> record;
        BuildTouchRequest(record.request, i);
        record.extension = OpenDoorExtension{definition.doorMapId, m_targetStageId,   m_targetObject,
                                             definition.doorKind,  definition.doorDistance, target.soundIndex,
                                             *definition.keyRef};
        return m_runner->StartOpenDoor(record);
    }
    if (kind == kPassUnderKind) {
        TouchRequest request;
        BuildTouchRequest(request, i);
        return m_runner->StartPassUnder(request);
    }
    if (IsKindIn(kind, 17, 22)) {
        Stage::StageBase* stage = nullptr;
        Stage::StageObject* pulled =
            definition.keyRef != nullptr ? Stage::FindStageObjectInAnyStage(*definition.keyRef, &stage) : nullptr;
        if (pulled == nullptr)
            return false;
        TouchStartRecord<PullObjectExtension> record;
        BuildTouchRequest(record.request, i);
        record.extension = PullObjectExtension{stage != nullptr ? stage->GetId() : 0u, pulled, definition.pullName,
                                               target.soundIndex, *definition.keyRef};
        return m_runner->StartPullObject(record);
    }
    if (IsKindIn(kind, 27, 30)) {
        TouchStartRecord<MortalTouchExtension> record;
        BuildTouchRequest(record.request, i);
        record.extension.Bind(m_touchable.character);
        record.extension.ghostListGroup = target.ghostListGroup;
        return m_runner->StartMortalTouch(record);
    }
    TouchStartRecord<TouchControlExtension> record;
    BuildTouchRequest(record.request, i);
    record.extension.immediate = IsKindIn(kind, 1, 3) || IsKindIn(kind, 23, 26);
    record.extension.presentation = kind != 2 && kind != 24 && kind != 26;
    return m_runner->StartTouch(record);
}

}  // namespace Game::Touchmode
