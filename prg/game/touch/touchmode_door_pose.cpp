#include "character/character_manager.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_registry.h"
#include "game/touch/control/touch_object_motions.h"
#include "game/touch/touchmode_manager.h"
#include "layout/map/sub_screen_map_manager.h"
#include "qmgl/model/animation/g1a_animation.h"

namespace Game::Touchmode {

namespace {

constexpr int32_t kPoseDoorType = 4;  // the player type of the "_Man" motions

}  // namespace

bool TouchmodeManager::SetDoorPose(int32_t n, int32_t pose, float speed)
{
    if (m_tables.entryDefs == nullptr || n < 0 || n >= GetEntryCount())
        return false;
    const TouchEntryDef& definition = m_tables.entryDefs[static_cast<std::size_t>(n)];
    Stage::StageObject* door =
        definition.keyRef != nullptr ? Stage::FindStageObjectInAnyStage(*definition.keyRef) : nullptr;
    if (door == nullptr || door->motion == nullptr)
        return false;
    int32_t which = kDoorOpen;
    bool atEnd = false;
    switch (pose) {
    case 0: break;
    case 1: atEnd = true; break;
    case 2: which = kDoorClose; break;
    case 3: which = kDoorClosed; atEnd = true; break;
    default: return false;
    }
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    char name[kTouchObjectNameSize];
    GetDoorMotionName(definition.doorKind, which, player != nullptr && player->GetType() == kPoseDoorType, name);
    if (definition.doorMapId > 0)
        Map::SubScreenMapManager::GetInstance().SetDoorOpened(definition.doorMapId, true);
    const qmgl::CG1AAnimation* motion = FindTouchObjectMotion(name);
    if (motion == nullptr)
        return false;
    door->motion->SetMotion(motion, 0.0f, atEnd ? motion->GetDuration() : 0.0f, speed);
    return true;
}

}  // namespace Game::Touchmode
