// The character manager's events: raised after a character was created and
// linked, and before one is destroyed (already unlinked, still complete).
#pragma once

namespace Character {

class CharacterObject;

struct CharacterCreatedEvent {
    CharacterObject* character;
};
struct CharacterReleaseEvent {
    CharacterObject* character;
};

}  // namespace Character
