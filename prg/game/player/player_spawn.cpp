#include "game/player/player_spawn.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/buddy/buddy_work.h"
#include "game/player/player_object.h"
#include "item/equipment/costume_data.h"
#include "item/equipment/costume_items.h"
#include "item/equipment/playable_characters.h"
#include "item/item_object.h"
#include "item/put/put_item.h"
#include "item/put/spawn_setup.h"
#include "item/put/spawned_objects.h"
#include "system/game_stage_manager.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/memory/arenas.h"
#include "system/milestone_report.h"
#include "system/resource/file/file_data_resource.h"
#include "system/singleton_ptr.h"

namespace Game::Player {
namespace {

// Player kind 2 is drawn shorter.
constexpr int32_t kShortPlayerKind = 2;
constexpr float kShortPlayerScale = 0.925f;
constexpr uint32_t kEnemyFlag = 0x10;
// The companion's key id.
constexpr uint16_t kCompanionId = 1;
// A blend time below 0 takes the motion's own.
constexpr float kOwnBlendTime = -1.0f;
// Below this squared length the player's forward has no ground direction.
constexpr float kForwardEpsilon = 1.1920929e-5f;

// The ready set of the second model's character type (instance 0), or null.
const LoadSet* FindSecondModelSet()
{
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    return ids != nullptr ? Item::FindReadySpawnSet(ids->FindCharacterLoadSet(kSecondModelCharacterType), 0)
                          : nullptr;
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

Character::CharacterObject* SpawnCompanion(int32_t type)
{
    const Character::CharacterObject* player = GetPlayerCharacter();
    if (player == nullptr)
        return nullptr;
    const Math::Matrix44& world = player->GetWorldMatrix();
    Character::CharacterObject* companion =
        Item::PutItem::PutAtPosition(Item::kPutKindCharacter, type, kCompanionId, world.r[3],
                                     CompanionYawFor(world.r[2]), 0)
            .character;
    if (companion == nullptr)
        return nullptr;
    ConnectCompanion(Buddy::SetBuddyCharacter(companion),
                     Item::FindReadySpawnSet(Item::FindSpawnLoadSet(type), 0));
    System::ReportMilestone("companion: type %d joins the player", static_cast<int>(type));
    return companion;
}

void ReleaseCompanion()
{
    const Character::CharacterObject* companion = Buddy::GetBuddyCharacter();
    if (companion == nullptr)
        return;
    const Character::CharacterKey key = companion->GetKey();
    Item::ItemKey spawned;
    spawned.kind = key.type;
    spawned.category = key.category;
    spawned.id = static_cast<int16_t>(key.id);
    const Item::PutObject found = Item::FindSpawnedObject(spawned);
    Buddy::ClearBuddyCharacter();
    Item::ReleaseSpawnedObject(found);
}

bool SpawnPlayer(int32_t playerKind, const Math::Vector4& position, float yaw)
{
    const int32_t type = Item::PlayableCharacterType(playerKind);
    const float s = playerKind == kShortPlayerKind ? kShortPlayerScale : 1.0f;
    const LoadSet* set = Item::FindReadySpawnSet(Item::FindSpawnLoadSet(type), 0);
    if (set == nullptr)
        return false;
    Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(type, 0, 0);
    if (character == nullptr)
        return false;
    Item::SetUpFromLoadSet(character, *set, Math::Vector4{1.0f, s, 1.0f, 1.0f});
    const float c = std::cos(yaw);
    const float sn = std::sin(yaw);
    character->SetWorldMatrix(
        Math::Matrix44{{{c, 0, -sn, 0}, {0, 1, 0, 0}, {sn, 0, c, 0}, {position.x, position.y, position.z, 1}}});
    character->flags &= ~kEnemyFlag;
    PlayerObject* player = CreatePlayerObject(playerKind, character);
    if (player == nullptr)
        return false;
    GiveSecondModel(player);
    GivePlayerCloth(player, set);
    Character::CharacterObject::CreateBehavior(character);
    std::vector<::CostumePart> parts;
    CostumeData::CollectFixedParts(type, parts);
    if (CostumeData::HasCostume(type))
        CostumeData::GetInstance()->CollectCostumeParts(type, parts);
    for (const ::CostumePart& part : parts)
        Item::AttachCostumeItem(part, character, System::get_game_allocator());
    // Whatever the behaviour asked for, the player starts from motion 0.
    character->animation.PlayMotion(0, 0, 0.0f, 1.0f, kOwnBlendTime);
    return true;
}

void ReleasePlayer()
{
    Character::CharacterObject* player = GetPlayerCharacter();
    ClearPlayerCharacter();
    if (player != nullptr)
        Character::CharacterManager::ReleaseCharacter(player);
}

float CompanionYawFor(const Math::Vector4& forward)
{
    float x = forward.x;
    float z = forward.z;
    const float squared = x * x + z * z;
    if (!(squared < kForwardEpsilon)) {
        const float length = std::sqrt(squared);
        x /= length;
        z /= length;
    }
    const float angle = std::acos(std::clamp(z, -1.0f, 1.0f));
    return x < 0.0f ? -angle : angle;
}

void GiveSecondModel(PlayerObject* player)
{
    const LoadSet* set = FindSecondModelSet();
    if (player != nullptr && set != nullptr && set->FindModelData() != nullptr)
        player->SetAttachedModel(set->FindModelData());
}

void GivePlayerCloth(PlayerObject* player, const LoadSet* set)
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

}  // namespace Game::Player
