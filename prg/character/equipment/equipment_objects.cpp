// Making, finding and placing the props and projectiles of characters.
#include <cmath>
#include <new>

#include "character/act/act_behavior.h"
#include "character/character_manager.h"
#include "character/equipment/character_equipment.h"
#include "character/motion/model_joints.h"
#include "item/character_equipment.h"
#include "item/item_entry.h"
#include "item/projectile.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace Character {
namespace {

// The category item objects of characters are counted under.
constexpr qmgl::S_ALLOCATION_TAG kEquipmentObjectTag{48, 0};
// The joint of the owner's target that holds a new prop.
constexpr int32_t kHolderJoint = 2;

const Item::ItemEntry& AsItem(const void* object) { return *static_cast<const Item::ItemEntry*>(object); }

Graphics::ModelReference ItemModel(const Item::ItemEntry& item)
{
    Graphics::ModelReference reference;
    reference.model = static_cast<qmgl::CModelObject*>(item.model);
    reference.operations = static_cast<const Graphics::ModelOperationTable*>(item.modelOps);
    return reference;
}

// An item's joints come with its model; without one they are where it is.
const TransformSourceTable kItemTransforms = {
    [](const void* object) { return &AsItem(object).worldMatrix.r[3]; },
    [](const void* object, int32_t joint) {
        Math::Matrix44 m = AsItem(object).worldMatrix;
        ReadJointMatrix(ItemModel(AsItem(object)), joint, &m);
        return m.r[3];
    },
    [](const void* object) { return &AsItem(object).worldMatrix; },
    [](const void* object, int32_t joint) {
        Math::Matrix44 m = AsItem(object).worldMatrix;
        ReadJointMatrix(ItemModel(AsItem(object)), joint, &m);
        return m;
    },
};

void DestroyWork(Item::ItemWork* work, qmgl::IMemoryAllocator* allocator)
{
    work->~ItemWork();
    if (allocator != nullptr)
        allocator->Free(work);
}

Item::ItemEntry* CreateItemObject(ItemWorkHolder* holder, int32_t type, uint16_t id, const CharacterObject* owner,
                                  uint32_t typeTag)
{
    if (holder == nullptr || holder->work == nullptr)
        return nullptr;
    Item::ItemWork* work = holder->work;
    qmgl::IMemoryAllocator* arena = holder->allocator;
    holder->work = nullptr;
    holder->allocator = nullptr;
    const Item::ItemEntryKey key{type, static_cast<uint16_t>(kItemKeyCategory), id};
    Item::ItemEntry* item = Item::ItemEntry::Create(arena, key, work, arena, typeTag, 0, &kEquipmentObjectTag);
    if (item == nullptr) {
        DestroyWork(work, arena);
        return nullptr;
    }
    item->transformTable = &kItemTransforms;
    Item::AddItem(item, owner);
    return item;
}

// A work of class T from the character arena, in a holder; empty without memory.
template <typename T>
ItemWorkHolder MakeWork()
{
    ItemWorkHolder holder;
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    void* memory = arena != nullptr ? arena->AllocateAligned(sizeof(T), alignof(T), &qmgl::kDefaultTag) : nullptr;
    if (memory != nullptr) {
        holder.work = ::new (memory) T();
        holder.allocator = arena;
    }
    return holder;
}

}  // namespace

Item::ItemEntry* CreateEquipmentObject(ItemWorkHolder* holder, int32_t type, uint16_t id,
                                       const CharacterObject* owner)
{
    return CreateItemObject(holder, type, id, owner, Item::kItemTypeTagEquipment);
}

Item::ItemEntry* CreateProjectileObject(ItemWorkHolder* holder, int32_t type, uint16_t id,
                                        const CharacterObject* owner)
{
    return CreateItemObject(holder, type, id, owner, Item::kItemTypeTagProjectile);
}

Item::ItemEntry* FindEquipmentObject(const CharacterObject* character, int32_t equipId)
{
    if (character == nullptr)
        return nullptr;
    return Item::FindItemOfOwnerById(
        Item::ItemEntryKey{equipId, static_cast<uint16_t>(kItemKeyCategory), character->GetKey().id}, character);
}

Item::ItemEntry* CreateEquipmentForCharacter(CharacterObject* character, int32_t equipId)
{
    if (character == nullptr)
        return nullptr;
    ItemWorkHolder holder = MakeWork<Item::CharacterEquipment>();
    auto* equipment = static_cast<Item::CharacterEquipment*>(holder.work);
    Item::ItemEntry* item = CreateEquipmentObject(&holder, equipId, character->GetKey().id, character);
    if (item == nullptr)
        return nullptr;
    const auto* owner = static_cast<const ActOwnerRecord*>(character->blackboard.FindPointer(Act::Keys::OwnerRecord));
    if (owner != nullptr && owner->target.character != nullptr)
        equipment->SetHolder(owner->target.character, kHolderJoint);
    return item;
}

Item::ItemEntry* CreateProjectile(int32_t type, const CharacterObject* owner, const Math::Vector4& placement)
{
    if (owner == nullptr)
        return nullptr;
    const uint16_t first = static_cast<uint16_t>(owner->GetType() << 8);
    bool found = false;
    uint16_t id = first;
    for (uint32_t i = 0; i < kProjectileIdsPerOwner && !found; ++i) {
        id = static_cast<uint16_t>(first + i);
        found = Item::FindItemOfOwnerById(Item::ItemEntryKey{type, static_cast<uint16_t>(kItemKeyCategory), id},
                                          owner) == nullptr;
    }
    if (!found)
        return nullptr;
    ItemWorkHolder holder = MakeWork<Item::Projectile>();
    Item::ItemEntry* item = CreateProjectileObject(&holder, type, id, owner);
    if (item == nullptr)
        return nullptr;
    item->worldMatrix = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {placement.x, placement.y, placement.z, 1}}};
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
