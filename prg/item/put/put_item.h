// Item::PutItem: the work of an item that story events and the ghost battle
// place in the world, and the placing service. The work keeps its age and
// gives its item the model of its kind's load set when it is filed (kind
// 30 stays without one).
//
// Put places a character (kind 1) or an item (kind 4, filed under the put
// owner) once the in-game scene has registered its context and the load
// sets it needs are ready (a character's is its costume's when the worn
// costume swaps it); a character takes its motions and animations from that
// set's chain and gets its behaviour once it stands where it was put. A
// character created before a later step fails stays registered with the
// character manager.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "item/item_object.h"
#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}

namespace Item {

// The item kind of a character.
constexpr int32_t kPutKindCharacter = 1;
// The put item kind that never gets a model.
constexpr int32_t kItemKindPutNoModel = 30;
// The item kinds of placed objects.
constexpr int32_t kPutKindItem = 4;
// Placed items of this kind carry no effect.
constexpr int32_t kItemKindPutHozuki = 32;
// The effect every other placed item carries.
constexpr int32_t kPutItemEffect = 33;

// Where and how a placed object stands.
struct PutPlacement {
    int32_t reserved0 = 0;
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 rotation{0.0f, 0.0f, 0.0f, 0.0f};  // angle about X, yaw about Y, angle about Z
    int32_t reserved1 = 0;
};

// What a placement made: a character or an item (both null: nothing).
struct PutObject {
    Character::CharacterObject* character = nullptr;
    ItemObject* item = nullptr;
};

class PutItem : public ItemWork {
public:
    static const WorkTypeTag kTypeTag;

    // The model of the kind's ready load set (instance 0), unless the item
    // has one already or is of kind 30.
    bool Attach(Character::CharacterObject* owner, ItemObject* item) override;
    void Detach(Character::CharacterObject*, ItemObject*) override {}
    // Age, then the standard item update; true.
    bool Update(float dt, ItemObject* item) override;

    float age = 0.0f;

    // A character of `type` (kind 1) or an item of kind `type` (kind 4).
    static PutObject Put(int32_t kind, int32_t type, uint16_t id, const PutPlacement& placement,
                         int32_t resourceInstance);
    // The in-game scene's spawn context (and the owner of placed items);
    // null clears both. SetPutSceneContext under this class's
    // name: one setter, so Put sees what either name set.
    static void SetSpawnContext(const void* context, Character::CharacterObject* owner);
    // Put with only the position and the yaw.
    static PutObject PutAtPosition(int32_t kind, int32_t type, uint16_t id, const Math::Vector4& position, float yaw,
                                   int32_t resourceInstance);
    // Makes PutAtPosition of a character the characters' own put
    // (Character::PutCharacterAt), through which the act command queue
    // spawns; the item manager's creation installs it.
    static void InstallCharacterPut();
};

}  // namespace Item
