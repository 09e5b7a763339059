// Item::SetPutSceneContext and GetPutOwner: what the in-game scene
// registers for the objects story events place. The scene registers its
// context (and the owner character of placed items) when it is built and
// clears both when it goes; until then nothing can be placed.
//
// Without an owner of its own, put items are filed under the holder
// character of the story's event-script control, which the control hands in
// as the owner source when it is made (no source: no owner).
//
// Thread rules: update thread only.
#pragma once

namespace Character {
class CharacterObject;
}

namespace Item {

// Null clears the context (and the owner with it). A null owner files put
// items under the owner source's character.
void SetPutSceneContext(const void* context, Character::CharacterObject* owner);
const void* GetPutSceneContext();
// The character under which put items are filed; null without a scene. The
// source is asked at each call: the event-script control makes its holder
// anew whenever its events are reset.
Character::CharacterObject* GetPutOwner();

// Who answers for a scene registered without an owner; null: nobody.
using PutOwnerSource = Character::CharacterObject* (*)();
void SetPutOwnerSource(PutOwnerSource source);

}  // namespace Item
