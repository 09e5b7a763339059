// The props and projectiles of characters: items of the item manager,
// filed under their owner character with the key {type, 4, id},
// whose work is an Item::CharacterEquipment (held props) or an
// Item::Projectile (thrown objects). The behaviour trees, the photo mode
// and the item spawner make them here; the services on CharacterObject
// and ActContext equip, fade, take off and launch them.
//
// A prop's id under its owner is the owner's own id; a projectile takes the
// first free id of its owner's range, 255 ids from (owner type << 8).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Item {
class ItemObject;
class WorkHolder;
}

namespace Character {

class CharacterObject;

// Projectile ids of one owner.
constexpr uint32_t kProjectileIdsPerOwner = 255;

// What a thrown object does to the character it hits.
struct EquipmentHit {
    uint32_t flags = 0;
    int32_t damage = 0;
    float push = 0.0f;  // the victim's wetness change
};

// The item object of the holder's work, made from the holder's arena and
// filed under the owner (Item::AddItem). Null when the holder is empty; null
// with the work destroyed (and the holder emptied) when the object cannot
// be allocated.
Item::ItemObject* CreateEquipmentObject(Item::WorkHolder* holder, int32_t type, uint16_t id,
                                        CharacterObject* owner);
Item::ItemObject* CreateProjectileObject(Item::WorkHolder* holder, int32_t type, uint16_t id,
                                         CharacterObject* owner);
Item::ItemObject* FindEquipmentObject(const CharacterObject* character, int32_t equipId);
// A new Item::CharacterEquipment (character arena) in an object with the
// character's own id; a target in the character's owner record holds it
// at joint 2.
Item::ItemObject* CreateEquipmentForCharacter(CharacterObject* character, int32_t equipId);
// A projectile of the type for the owner at the placement (identity
// rotation); null when the owner's range is full or memory is short.
Item::ItemObject* CreateProjectile(int32_t type, CharacterObject* owner, const Math::Vector4& placement);
inline Item::ItemObject* CreateProjectileItem(int32_t type, CharacterObject* owner,
                                             const Math::Vector4& placement)
{
    return CreateProjectile(type, owner, placement);
}
// Whether a projectile at its position strikes the player or the
// companion, applying `hit` (when given) to each one struck. Props and
// items without work never hit.
bool TestProjectileHit(const Item::ItemObject* item, const EquipmentHit* hit);

// The held-prop transform: rotations about x, y and z by the angles
// (radians), then the translation of `position` (w 1).
Math::Matrix44 MakeEquipTransform(const Math::Vector4& position, const Math::Vector4& angles);

}  // namespace Character
