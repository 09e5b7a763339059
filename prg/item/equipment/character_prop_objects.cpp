// Making, finding and placing the props and projectiles of characters.
#include <cmath>
#include <new>

#include "character/act/act_behavior.h"
#include "character/character_manager.h"
#include "item/equipment/character_props.h"
#include "item/equipment/character_equipment.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "item/battle/projectile.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace Character {
namespace {

// The category item objects of characters are counted under.
constexpr qmgl::S_ALLOCATION_TAG kEquipmentObjectTag{48, 0};
// The joint of the owner's target that holds a new prop.
constexpr int32_t kHolderJoint = 2;

Item::ItemObject* MakeItemObject(Item::WorkHolder* holder, const Item::WorkTypeTag& tag, int32_t type, uint16_t id,
                                 CharacterObject* owner)
{
    return Item::CreateItemObject(holder, tag, type, static_cast<int16_t>(id), owner, &kEquipmentObjectTag);
}

// A work of class T from the character arena, in a holder; empty without memory.
template <typename T>
void MakeCharacterWork(Item::WorkHolder* holder)
{
    Item::MakeWork<T>(holder, System::get_character_allocator());
}

// The key of the owner's item of this type and id.
Item::ItemKey OwnedKey(int32_t type, uint16_t id)
{
    Item::ItemKey key;
    key.kind = type;
    key.id = static_cast<int16_t>(id);
    return key;
}

}  // namespace

Item::ItemObject* CreateEquipmentObject(Item::WorkHolder* holder, int32_t type, uint16_t id, CharacterObject* owner)
{
    return MakeItemObject(holder, Item::CharacterEquipment::kTypeTag, type, id, owner);
}

Item::ItemObject* CreateProjectileObject(Item::WorkHolder* holder, int32_t type, uint16_t id, CharacterObject* owner)
{
    return MakeItemObject(holder, Item::Projectile::kTypeTag, type, id, owner);
}

Item::ItemObject* FindEquipmentObject(const CharacterObject* character, int32_t equipId)
{
    if (character == nullptr)
        return nullptr;
    return Item::FindItemOfOwnerById(OwnedKey(equipId, character->GetKey().id), character);
}

Item::ItemObject* CreateEquipmentForCharacter(CharacterObject* character, int32_t equipId)
{
    if (character == nullptr)
        return nullptr;
    Item::WorkHolder holder;
    MakeCharacterWork<Item::CharacterEquipment>(&holder);
    Item::ItemObject* item = CreateEquipmentObject(&holder, equipId, character->GetKey().id, character);
    Item::CharacterEquipment* equipment = Item::GetTypedWork<Item::CharacterEquipment>(item);
    if (equipment == nullptr)
        return item;
    const auto* owner = static_cast<const ActOwnerRecord*>(character->blackboard.FindPointer(Act::Keys::OwnerRecord));
    if (owner != nullptr && owner->target.character != nullptr)
        equipment->SetTarget(&owner->target, kHolderJoint);
    return item;
}

Item::ItemObject* CreateProjectile(int32_t type, CharacterObject* owner, const Math::Vector4& placement)
{
    if (owner == nullptr)
        return nullptr;
    const uint16_t first = static_cast<uint16_t>(owner->GetType() << 8);
    bool found = false;
    uint16_t id = first;
    for (uint32_t i = 0; i < kProjectileIdsPerOwner && !found; ++i) {
        id = static_cast<uint16_t>(first + i);
        found = Item::FindItemOfOwnerById(OwnedKey(type, id), owner) == nullptr;
    }
    if (!found)
        return nullptr;
    Item::WorkHolder holder;
    MakeCharacterWork<Item::Projectile>(&holder);
    Item::ItemObject* item = CreateProjectileObject(&holder, type, id, owner);
    if (item == nullptr)
        return nullptr;
    item->world = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {placement.x, placement.y, placement.z, 1}}};
    return item;
}

Math::Matrix44 MakeEquipTransform(const Math::Vector4& position, const Math::Vector4& angles)
{
    const float sx = std::sin(angles.x), cx = std::cos(angles.x);
    const float sy = std::sin(angles.y), cy = std::cos(angles.y);
    const float sz = std::sin(angles.z), cz = std::cos(angles.z);
    Math::Matrix44 m;
    m.r[0] = Math::Vector4{cz * cy, sz * cy, -sy, 0.0f};
    m.r[1] = Math::Vector4{cz * sy * sx - sz * cx, sz * sy * sx + cz * cx, cy * sx, 0.0f};
    m.r[2] = Math::Vector4{cz * sy * cx + sz * sx, sz * sy * cx - cz * sx, cy * cx, 0.0f};
    m.r[3] = Math::Vector4{position.x, position.y, position.z, 1.0f};
    return m;
}

}  // namespace Character
