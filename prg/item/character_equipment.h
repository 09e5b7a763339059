// Item::CharacterEquipment: the work of an item a character carries (the
// Finder camera, the hand lights, a ghost's prop). Attached to its owner
// when filed, it takes its model (when it has none) and its script from the
// item's load set of the owner's instance; once equipped it hangs on one of
// the owner's model joints, follows it every update and is drawn only in
// the passes its owner is drawn in.
//
// The script (an item script from the load set's script data) gets the
// entry "EQUIP" when the item is equipped and "UNEQUIP" when it is taken
// off, each after the joint has changed, and one step every update with the
// target position; once it is no longer active the update ends the item.
// Every call into the script is in character_equipment_script.cpp.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/character_handle.h"
#include "item/item_object.h"
#include "qmgl/core/math/math_types.h"

class LoadSet;

namespace Item {

class ItemScript;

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

    // Hangs the item on the owner's joint with `local` relative to it, then
    // starts the script entry "EQUIP".
    void Equip(int32_t joint, const Math::Matrix44& local);
    // Takes the item off its joint (-1), then starts "UNEQUIP".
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
    ItemScript* GetScript() const { return m_script; }

private:
    // The script calls (character_equipment_script.cpp).
    // A new script from the chain's script data for `item` (replacing any).
    void CreateScript(const LoadSet& set, ItemObject* item);
    void DestroyScript();
    // Pulls the script's pose, gives it the target position and starts
    // `entry` with argument 0; nothing without a script.
    void StartScript(const char* entry);
    // One script step (the pose pulled first when the joint placed the
    // item); false when the script has ended and the item should go.
    bool StepScript(float dt, bool followedJoint);

    Character::CharacterObject* m_owner = nullptr;
    int32_t m_joint = -1;  // -1: not equipped
    ItemScript* m_script = nullptr;
    qmgl::IMemoryAllocator* m_scriptAllocator = nullptr;  // where the script came from
    Character::CharacterHandle m_target;
    int32_t m_targetJoint = -1;
    Math::Matrix44 m_local{};
};

}  // namespace Item
