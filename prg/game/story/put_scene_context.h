// Game::Story::SetPutSceneContext and GetPutOwner: what the in-game scene
// registers for the objects story events place. The scene registers its
// context (and the owner character of placed items) when it is built and
// clears both when it goes; until then nothing can be placed.
//
// Thread rules: update thread only.
#pragma once

namespace Character {
class CharacterObject;
}

namespace Game::Story {

// Null clears the context (and the owner with it). A null owner files put
// items under the event-script control's holder character.
void SetPutSceneContext(const void* context, Character::CharacterObject* owner);
const void* GetPutSceneContext();
// The character under which put items are filed; null without a scene. The
// control's holder is asked for at each call: the control makes it anew
// whenever its events are reset.
Character::CharacterObject* GetPutOwner();

}  // namespace Game::Story
