// What the behaviour trees do with a character's props: equip, take off,
// fade and locate them.
#include "character/act/blackboard.h"
#include "character/act/act_behavior.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "item/equipment/character_props.h"
#include "item/equipment/character_equipment.h"
#include "item/item_object.h"

namespace Character {
namespace {

Item::CharacterEquipment* HeldPropOf(Item::ItemObject* item)
{
    return Item::GetTypedWork<Item::CharacterEquipment>(item);
}

}  // namespace

void EquipAt(CharacterObject* character, int32_t equipId, int32_t joint, const Math::Vector4& position,
             const Math::Vector4& angles)
{
    Item::ItemObject* item = FindEquipmentObject(character, equipId);
    if (item == nullptr)
        item = CreateEquipmentForCharacter(character, equipId);
    if (Item::CharacterEquipment* prop = HeldPropOf(item))
        prop->Equip(joint, MakeEquipTransform(position, angles));
}

void EquipAtPosition(CharacterObject* character, int32_t equipId, int32_t joint, const Math::Vector4& position)
{
    EquipAt(character, equipId, joint, position, Math::Vector4{});
}

void UnequipObject(CharacterObject* character, int32_t equipId)
{
    if (Item::CharacterEquipment* prop = HeldPropOf(FindEquipmentObject(character, equipId)))
        prop->Unequip();
}

bool IsEquipmentVisible(const CharacterObject* character, int32_t equipId)
{
    const Item::ItemObject* item = FindEquipmentObject(character, equipId);
    return item != nullptr && item->fade.GetWeight() > 0.0f;
}

Math::Vector4 GetEquipmentPosition(const CharacterObject* character, int32_t equipId)
{
    if (const Item::ItemObject* item = FindEquipmentObject(character, equipId))
        return item->world.r[3];
    return character != nullptr ? character->GetWorldMatrix().r[3] : Math::Vector4{};
}

bool TestEquipmentHit(CharacterObject* character, const Item::ItemObject* object, const EquipmentHit* hit)
{
    if (!TestProjectileHit(object, hit))
        return false;
    if (character != nullptr)
        character->blackboard.GetInt(Act::Keys::HitObjectType) = object->key.kind;
    return true;
}

Item::ItemObject* FadeEquipmentObject(CharacterObject* character, int32_t equipId, bool show, float length)
{
    Item::ItemObject* item = FindEquipmentObject(character, equipId);
    if (item == nullptr)
        return nullptr;
    if (show)
        item->fade.StartFadeIn(length, 0.0f);
    else
        item->fade.StartFadeOut(length, 0.0f);
    return item;
}

}  // namespace Character

namespace Act {

// The decision pass has no acting character yet, so the owner answers
// there: asking only the acting one made every decision see no prop.
bool IsEquipmentVisible(const Blackboard& blackboard, int32_t equipId)
{
    Character::ActContext context;
    Character::ActContext::FromBlackboard(&context, &blackboard);
    const Character::CharacterObject* character = context.character;
    if (character == nullptr && context.owner != nullptr)
        character = context.owner->owner;
    return character != nullptr && Character::IsEquipmentVisible(character, equipId);
}

}  // namespace Act
