// Item::PutItem::Put and the services of placed objects.
#include <cmath>
#include <new>
#include <vector>

#include "character/character_manager.h"
#include "character/character_types.h"
#include "character/work/character_work_slot.h"
#include "character/simple_character_work.h"
#include "item/equipment/costume_data.h"
#include "item/equipment/costume_items.h"
#include "item/put/dummy_item.h"
#include "item/item_creators.h"
#include "item/item_effects.h"
#include "item/item_manager.h"
#include "item/put/put_item.h"
#include "item/put/put_scene_context.h"
#include "item/put/spawn_setup.h"
#include "item/put/spawned_objects.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/loadset_list.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"
#include "system/milestone_report.h"

namespace Item {
namespace {

// Vertical scales of the character types drawn shorter than their models.
constexpr int32_t kShortTypeA = 18;
constexpr float kShortScaleA = 0.925f;
constexpr int32_t kShortTypeB = 14;
constexpr float kShortScaleB = 0.885f;
constexpr int16_t kCharacterCategory = 1;
// Types that run the reduced character step.
constexpr int32_t kFirstSimpleType = 74;
constexpr int32_t kLastSimpleType = 76;

// Gives the character the reduced step; it keeps its work without memory.
void InstallSimpleWork(Character::CharacterObject* character)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(Character::SimpleCharacterWork),
                                                             alignof(Character::SimpleCharacterWork), &qmgl::kDefaultTag)
                                    : nullptr;
    if (memory == nullptr)
        return;
    Character::ReplaceWork(character, ::new (memory) Character::SimpleCharacterWork(), arena, nullptr);
}

Character::CharacterObject* PutCharacter(int32_t type, uint16_t id, const PutPlacement& placement, int32_t instance)
{
    const float s = type == kShortTypeA ? kShortScaleA : type == kShortTypeB ? kShortScaleB : 1.0f;
    const int32_t index = FindSpawnLoadSet(type);
    const LoadSet* set = FindReadySpawnSet(index, instance);
    if (set == nullptr || !AreDependentLoadSetsReady(index, instance))
        return nullptr;
    Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(type, id, instance);
    if (character == nullptr)
        return nullptr;
    SetUpFromLoadSet(character, *set, Math::Vector4{1.0f, s, 1.0f, 1.0f});
    const float yaw = placement.rotation.y;
    const float c = std::cos(yaw);
    const float sn = std::sin(yaw);
    const Math::Vector4& p = placement.position;
    character->SetWorldMatrix(Math::Matrix44{{{c, 0, -sn, 0}, {0, 1, 0, 0}, {sn, 0, c, 0}, {p.x, p.y, p.z, 1}}});
    if (type >= kFirstSimpleType && type <= kLastSimpleType)
        InstallSimpleWork(character);
    Character::CharacterObject::CreateBehavior(character);
    if (CostumeData::HasCostume(type)) {
        std::vector<::CostumePart> parts;
        CostumeData::GetInstance()->CollectCostumeParts(type, parts);
        for (const ::CostumePart& part : parts)
            AttachCostumeItem(part, character, System::get_game_allocator());
    }
    return character;
}

ItemObject* PutPlacedItem(int32_t type, uint16_t id, const PutPlacement& placement)
{
    Character::CharacterObject* owner = Item::GetPutOwner();
    WorkHolder holder;
    ItemObject* item = nullptr;
    if (type == kItemKindDummyItem) {
        MakeWork<DummyItem>(&holder, System::get_game_allocator());
        item = CreateDummyItemObject(&holder, type, static_cast<int16_t>(id), owner);
    } else {
        MakeWork<PutItem>(&holder, System::get_game_allocator());
        item = CreatePutItemObject(&holder, type, static_cast<int16_t>(id), owner);
    }
    if (item == nullptr)
        return nullptr;
    const float yaw = placement.rotation.y;
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    const Math::Vector4& p = placement.position;
    item->world = Math::Matrix44{{{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {p.x, p.y, p.z, 1}}};
    if (type != kItemKindPutHozuki) {
        // The effect takes its placement when it is made.
        const Math::Vector4 at[2] = {placement.position, Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f}};
        item->effect = CreateEffect(0, at, kPutItemEffect, 0, 0);
    }
    item->shadow = 0;
    return item;
}

}  // namespace

PutObject PutItem::Put(int32_t kind, int32_t type, uint16_t id, const PutPlacement& placement,
                       int32_t resourceInstance)
{
    PutObject out;
    if (Item::GetPutSceneContext() == nullptr)
        return out;
    if (kind == kPutKindCharacter) {
        out.character = PutCharacter(type, id, placement, resourceInstance);
        // A ghost is any hostile or spectral type: the dolls are hostile
        // without being spectral, and the Finder's photos defeat them too.
        if (out.character != nullptr &&
            (Character::GetCharacterTraits(static_cast<uint32_t>(type)) &
             (Character::kTraitHostile | Character::kTraitSpectral)) != 0)
            System::ReportMilestone("ghost: appeared, type %d, id %u", type, static_cast<unsigned>(id));
    } else if (kind == kPutKindItem)
        out.item = PutPlacedItem(type, id, placement);
    return out;
}

void PutItem::SetSpawnContext(const void* context, Character::CharacterObject* owner)
{
    Item::SetPutSceneContext(context, owner);
}

PutObject PutItem::PutAtPosition(int32_t kind, int32_t type, uint16_t id, const Math::Vector4& position, float yaw,
                                 int32_t resourceInstance)
{
    PutPlacement placement;
    placement.position = position;
    placement.rotation = Math::Vector4{0.0f, yaw, 0.0f, 0.0f};
    return Put(kind, type, id, placement, resourceInstance);
}

bool AreDependentLoadSetsReady(int32_t index, int32_t instance)
{
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    if (ids == nullptr)
        return false;
    System::LoadsetList list;
    list.push_back(index);
    ids->AddDependentItemSets(list);
    for (const int32_t listed : list)
        if (listed != index && FindReadySpawnSet(listed, instance) == nullptr)
            return false;
    return true;
}

PutObject FindSpawnedObject(const ItemKey& key)
{
    PutObject out;
    if (key.category == kCharacterCategory) {
        Character::CharacterKey characterKey;
        characterKey.type = key.kind;
        characterKey.category = key.category;
        characterKey.id = static_cast<uint16_t>(key.id);
        out.character = Character::CharacterManager::FindByKey(characterKey);
    } else if (key.category == kItemKeyCategory) {
        Character::CharacterObject* owner = Item::GetPutOwner();
        const ItemRange items = CollectItemsOfOwner(owner);
        for (auto it = items.first; it != items.end && owner != nullptr; ++it) {
            if (it->second->key.Packed() == key.Packed()) {
                out.item = it->second;
                break;
            }
        }
    }
    return out;
}

void ReleaseSpawnedObject(const PutObject& object)
{
    if (object.character != nullptr) {
        Character::CharacterManager::ReleaseCharacter(object.character);
        return;
    }
    if (object.item == nullptr)
        return;
    if (object.item->effect != -1)
        DestroyEffect(object.item->effect);
    object.item->effect = -1;
    RemoveItem(Item::GetPutOwner(), object.item);
}

}  // namespace Item
