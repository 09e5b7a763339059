// The load-set side of spawning characters.
#include "item/put/spawn_setup.h"

#include "system/singleton_ptr.h"
#include "character/character_load_set_resources.h"
#include "character/character_manager.h"
#include "character/model/character_model_setup.h"
#include "character/motion/animation/animation_pack_data.h"
#include "character/script/animation_script_resource.h"
#include "game/buddy/buddy_work.h"
#include "game/player/costume_data.h"
#include "game/player/player_object.h"
#include "system/game_stage_manager.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/resource/file_data_resource.h"
#include "system/resource/model_package_resource.h"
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

namespace {

// The character's main model from the package's first entry, the further
// entries its attachments; the record lives in the character. Without a
// package the character keeps the model it has.
void SetUpModelFromPackage(Character::CharacterObject* character, const System::ModelPackageResource* package)
{
    if (package == nullptr || package->GetEntryCount() == 0)
        return;
    character->setModelEntries.assign(package->GetEntryCount(), Character::CharacterModelEntry{});
    for (uint64_t i = 0; i < package->GetEntryCount(); ++i)
        character->setModelEntries[i].resource = package->GetEntry(i)->model;
    character->setModelEntries[0].attachmentCount = static_cast<int32_t>(package->GetEntryCount()) - 1;
    character->setModelData = Character::CharacterModelData{};
    character->setModelData.entries = character->setModelEntries.data();
    character->setModelData.entryCount = static_cast<int32_t>(character->setModelEntries.size());
    Character::SetupModel(character, &character->setModelData, 0);
}

}  // namespace

void SetUpFromLoadSet(Character::CharacterObject* character, const LoadSet& set, const Math::Vector4& scale)
{
    if (character == nullptr)
        return;
    SetUpModelFromPackage(character, set.FindModelInChain());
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
    character->motion.SetRootAxisScale(scale);
}

namespace {

// The ready set of the second model's character type (instance 0), or null.
const LoadSet* FindSecondModelSet()
{
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    return ids != nullptr ? FindReadySpawnSet(ids->FindCharacterLoadSet(kSecondModelCharacterType), 0) : nullptr;
}

// The work resource of a character's set chain is its cloth parameter
// file (the slot holds data packs only); null without one or while it
// holds no data.
const System::FileDataResource<System::DataPack*>* ClothFileOf(const LoadSet* set)
{
    const auto* cloth = static_cast<const System::FileDataResource<System::DataPack*>*>(
        set != nullptr ? set->FindWorkResourceInChain() : nullptr);
    return cloth != nullptr && cloth->GetData() != nullptr ? cloth : nullptr;
}

}  // namespace

void GiveSecondModel(Game::Player::PlayerObject* player)
{
    const LoadSet* set = FindSecondModelSet();
    if (player != nullptr && set != nullptr && set->FindModelData() != nullptr)
        player->SetAttachedModel(set->FindModelData());
}

void GivePlayerCloth(Game::Player::PlayerObject* player, const LoadSet* set)
{
    const System::FileDataResource<System::DataPack*>* cloth = ClothFileOf(set);
    if (player != nullptr && cloth != nullptr)
        player->SetClothParameterSet(cloth->GetData(), cloth->GetDataSize());
}

void ConnectCompanion(Game::Buddy::BuddyWork* work, const LoadSet* set)
{
    if (work == nullptr)
        return;
    if (const LoadSet* second = FindSecondModelSet())
        work->CreateAuxiliaryModel(second);
    const System::FileDataResource<System::DataPack*>* cloth = ClothFileOf(set);
    if (cloth != nullptr) {
        work->clothParameters = cloth->GetData();
        work->clothParameterSize = cloth->GetDataSize();
    }
    // A stage manager is not made for her; without a world she gets no body.
    Game::GameStage::GameStageManager* stages = System::SingletonPtr<Game::GameStage::GameStageManager>::Holder().Peek();
    if (stages != nullptr && *stages->GetCollisionWorld() != nullptr)
        work->CreateCollisionBody(stages->GetCollisionWorld(), stages->GetPushNormalHandler());
}

}  // namespace Item
