#include "character/character_sound_queries.h"

#include "character/character_manager.h"
#include "graphics/model/model_operation_table.h"
#include "qmgl/core/math/math_types.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"

namespace Character {

StandingGround GetStandingGround(const CharacterObject& character)
{
    const MoveState& move = character.moveState;
    StandingGround ground;
    if (move.surfaceBelow.flag != 0) {
        ground.valid = true;
        ground.attribute = move.surfaceBelow.attribute;
    } else if (move.groundBelow.flag != 0) {
        ground.valid = true;
        ground.attribute = move.groundBelow.attribute;
    }
    return ground;
}

bool IsGroundAheadSloped(const CharacterObject& character)
{
    return character.moveState.IsSlopeUpAhead(nullptr) || character.moveState.IsSlopeDownAhead(nullptr);
}

bool GetBoneMatrix(const CharacterObject& character, int32_t bone, Math::Matrix44* out)
{
    const auto* ops = static_cast<const Graphics::ModelOperationTable*>(character.modelOps);
    if (character.model == nullptr || ops == nullptr || ops->getJointMatrix == nullptr || bone < 0)
        return false;
    return ops->getJointMatrix(static_cast<qmgl::CModelObject*>(character.model), bone, out);
}

const LoadSet* GetCharacterLoadSet(const CharacterObject& character)
{
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    const System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
    const int32_t index = ids != nullptr ? ids->FindCharacterLoadSet(character.GetType()) : -1;
    if (index < 0 || sets == nullptr || character.GetResourceInstance() < 0)
        return nullptr;
    return sets->FindLoadSet(static_cast<uint32_t>(index), static_cast<uint32_t>(character.GetResourceInstance()));
}

float GetSpecialTimer(const CharacterObject& character) { return character.status4Value; }

void EndSpecialState(CharacterObject* character)
{
    if (character != nullptr)
        character->ClearStatus53();
}

}  // namespace Character
