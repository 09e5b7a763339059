// Item::CharacterEquipment: the work of an item a character carries (the
// Finder camera, the hand lights, a ghost's prop). Attached to its owner
// when filed, it takes its model (when it has none) and its script from the
// item's load set of the owner's instance; once equipped it hangs on one of
// the owner's model joints, follows it every update and is drawn only in
// the passes its owner is drawn in. When its item load set carries a
// script, the script (Item::EquipmentScript) runs with the entries "EQUIP"
// and "UNEQUIP", each started after the joint changed, takes one step every
// update toward the target position, and its end ends the item.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/character_handle.h"
#include "item/equipment/equipment_script.h"
#include "item/item_object.h"
#include "qmgl/core/math/math_types.h"

namespace Item {

class CharacterEquipment : public ItemWork {
public:
    static const WorkTypeTag kTypeTag;

    CharacterEquipment() = default;
    ~CharacterEquipment() override;
    CharacterEquipment(const CharacterEquipment&) = delete;
    CharacterEquipment& operator=(const CharacterEquipment&) = delete;

    bool Attach(Character::CharacterObject* owner, ItemObject* item) override;
    void Detach(Character::CharacterObject* owner, ItemObject* item) override;
    void Draw(Graphics::RenderFrame* frame, ItemObject* item) override;
    bool Update(float dt, ItemObject* item) override;

    // Hangs the item on the owner's joint with `local` relative to it,
    // then starts the script's "EQUIP".
    void Equip(int32_t joint, const Math::Matrix44& local);
    // Off the joint, then the script's "UNEQUIP" from where the item is.
    void Unequip();
    int32_t GetJoint() const { return m_joint; }
    const Math::Matrix44& GetLocal() const { return m_local; }
    // Points the target at the handle's character (the equipment's own
    // handle: only the joint changes) and keeps `joint` (-1: the
    // character's position).
    void SetTarget(const Character::CharacterHandle* handle, int32_t joint);
    Character::CharacterObject* GetTarget() const { return m_target.character; }
    const Character::CharacterHandle* GetTargetHandle() const { return &m_target; }
    int32_t GetTargetJoint() const { return m_targetJoint; }
    // (0, 0, 0, 0) without a target; its position for joint -1; else the
    // translation of that joint of the target (through its attachment).
    Math::Vector4 GetTargetPosition() const;
    Character::CharacterObject* GetOwner() const { return m_owner; }
    // The script from the item's load set; null without one.
    ItemScript* GetScript() const { return m_script.Get(); }

private:
    Character::CharacterObject* m_owner = nullptr;
    int32_t m_joint = -1;  // -1: not equipped
    EquipmentScript m_script;
    Character::CharacterHandle m_target;
    int32_t m_targetJoint = -1;
    Math::Matrix44 m_local{};
};

}  // namespace Item
