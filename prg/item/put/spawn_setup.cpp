// The load-set side of spawning characters.
#include "item/put/spawn_setup.h"

#include "character/character_load_set_resources.h"
#include "character/character_manager.h"
#include "character/model/character_model_setup.h"
#include "character/model/package_model_data.h"
#include "character/motion/animation/animation_pack_data.h"
#include "character/script/animation_script_resource.h"
#include "item/equipment/costume_data.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/resource/motion_package_resource.h"

namespace Item {

int32_t FindSpawnLoadSet(int32_t type)
{
    return FindWornCharacterLoadSet(type);
}

const LoadSet* FindReadySpawnSet(int32_t index, int32_t instance)
{
    const System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
    if (sets == nullptr || index < 0 || instance < 0)
        return nullptr;
    const LoadSet* set = sets->FindLoadSet(static_cast<uint32_t>(index), static_cast<uint32_t>(instance));
    return set != nullptr && set->IsReady() ? set : nullptr;
}

void SetUpFromLoadSet(Character::CharacterObject* character, const LoadSet& set, const Math::Vector4& scale)
{
    if (character == nullptr)
        return;
    // The model first: the motions bind to its skeleton, and a character
    // without a model neither animates nor moves.
    Character::SetupModelFromPackage(character, set.FindModelInChain());
    const System::MotionPackageResource* motions = set.FindMotionPackage();
    for (Animation::MotionObject* object :
         {static_cast<Animation::MotionObject*>(&character->motion), static_cast<Animation::MotionObject*>(&character->blend0),
          static_cast<Animation::MotionObject*>(&character->blend1), static_cast<Animation::MotionObject*>(&character->blend2),
          static_cast<Animation::MotionObject*>(&character->blend3), static_cast<Animation::MotionObject*>(&character->blend4),
          static_cast<Animation::MotionObject*>(&character->shapeMotion)})
        object->SetPackage(motions);
    const Animation::AnimationPackResource* pack = Animation::FindAnimationPackData(set);
    character->animation.Bind(pack, Animation::FindScriptInChain(set));
    character->animation1.Bind(pack, nullptr);
    character->animation2.Bind(pack, nullptr);
    character->animation3.Bind(pack, nullptr);
    // Motion 0 at once, from its start, at rate 1.
    // The first sub-model resource; no published slot holds a second one.
    Character::SetSubModels(character, set.FindClothInChain(), nullptr);
    Character::SetModelData(character, Character::FindCameraMotionsInChain(set));
    character->motion.Play(0, false, 0.0f, 0.0f, 0.0f, 1.0f, false);
    // The character's motion scale: a shorter type stands on joint 2 (the
    // hips) scaled down in every pose. The root axis scale would not do: the
    // animation object hands over its own at every motion start.
    character->motion.joint2TranslationScale = scale;
}

}  // namespace Item
