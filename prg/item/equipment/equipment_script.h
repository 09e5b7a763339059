// Item::EquipmentScript: the script of an equipment item, when its item load
// set carries one. Made on Attach from the load set of the item's kind and
// the owner's load-set instance, started with "EQUIP" and "UNEQUIP" from
// the pose the item has, stepped once per update toward the target
// position, and destroyed on Detach or with the equipment. Once the script
// has stopped and its effects are gone the step asks for the item's end.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
struct CharacterHandle;
}
namespace qmgl {
class CSafeResource;
class IMemoryAllocator;
}

namespace Item {

class ItemObject;
class ItemScript;

class EquipmentScript {
public:
    EquipmentScript() = default;
    ~EquipmentScript() { Destroy(); }
    EquipmentScript(const EquipmentScript&) = delete;
    EquipmentScript& operator=(const EquipmentScript&) = delete;

    // The script of the item's load set (or the nearest parent's); none
    // when neither the set nor a script exists.
    void Create(const Character::CharacterObject* owner, ItemObject* item);
    // A script over `image` (held by `resource`) from the item's allocator,
    // driving the item; replaces the one there is.
    void CreateFrom(qmgl::CSafeResource* resource, const void* image, uint64_t size, ItemObject* item);
    void Destroy();

    // Starts the entry from the item's current pose.
    void Start(const char* entry, uint64_t length, const Math::Vector4& targetPosition);
    // One update step (from the pose just followed when `followed`);
    // false once the script is no longer active: the item ends.
    bool Step(float dt, bool followed, const Math::Vector4& targetPosition);

    ItemScript* Get() const { return m_script; }

private:
    ItemScript* m_script = nullptr;
    qmgl::IMemoryAllocator* m_allocator = nullptr;  // the script came from it
};

// Where an equipment's target is: the null vector without a character, its
// position for joint -1, else that joint's translation.
Math::Vector4 GetEquipmentTargetPosition(const Character::CharacterHandle& target, int32_t joint);

}  // namespace Item
