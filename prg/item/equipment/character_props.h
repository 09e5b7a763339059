// The props and projectiles of characters: items of the item manager,
// filed under their owner character with the key {type, 4, id},
// whose work is an Item::CharacterEquipment (held props) or an
// Item::Projectile (thrown objects). The behaviour trees, the photo mode
// and the item spawner make them here; the services below equip, fade,
// take off and launch them. They keep the characters' namespace: they are
// what a character does with its props, on the floor of the items.
//
// A prop's id under its owner is the owner's own id; a projectile takes the
// first free id of its owner's range, 255 ids from (owner type << 8).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/services/party_hit_services.h"
#include "qmgl/core/math/math_types.h"

namespace Act {
class Blackboard;
}
namespace Item {
class ItemObject;
class WorkHolder;
}

namespace Character {

class CharacterObject;

// Projectile ids of one owner.
constexpr uint32_t kProjectileIdsPerOwner = 255;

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

// Props the character holds. EquipAt makes the prop when the character has
// none (nothing when that fails) and equips it at the joint, placed by the
// position and the angles (radians), when its work is a held prop;
// EquipAtPosition with no rotation. Unequip does nothing for an absent prop.
void EquipAt(CharacterObject* character, int32_t equipId, int32_t joint, const Math::Vector4& position,
             const Math::Vector4& angles);
void EquipAtPosition(CharacterObject* character, int32_t equipId, int32_t joint, const Math::Vector4& position);
void UnequipObject(CharacterObject* character, int32_t equipId);
// The prop exists and its fade weight is above 0.
bool IsEquipmentVisible(const CharacterObject* character, int32_t equipId);
// The prop's position, or the character's own without one.
Math::Vector4 GetEquipmentPosition(const CharacterObject* character, int32_t equipId);
// The projectile hit test of `object`; on a hit the object's type id
// goes into the character's HitObjectType key (when a character is given).
bool TestEquipmentHit(CharacterObject* character, const Item::ItemObject* object, const EquipmentHit* hit);
// Fades the character's prop in (show) or out over `length` seconds; the
// prop, or null when it has none.
Item::ItemObject* FadeEquipmentObject(CharacterObject* character, int32_t equipId, bool show, float length);
// A projectile of the type for the blackboard's owner at the placement,
// aimed at the player's joint `targetJoint` and launched with `argument`;
// nothing when it cannot be made.
void LaunchProjectileAtPlayer(const Act::Blackboard* blackboard, int32_t type, const Math::Vector4& placement,
                              int32_t targetJoint, int32_t argument);

// The held-prop transform: rotations about x, y and z by the angles
// (radians), then the translation of `position` (w 1).
Math::Matrix44 MakeEquipTransform(const Math::Vector4& position, const Math::Vector4& angles);

}  // namespace Character

namespace Act {

// IsEquipmentVisible of the owner's acting character, or of the owner
// while none acts (the decision pass); false without either.
bool IsEquipmentVisible(const Blackboard& blackboard, int32_t equipId);

}  // namespace Act
