// Character::CharacterHandle: a reference to a character that the manager
// nulls when the character is released.
#pragma once

namespace Character {

class CharacterObject;

// A reference to a character that the manager nulls when the character is
// released. Owned by whoever embeds it; linked while it points somewhere.
struct CharacterHandle {
    CharacterObject* character = nullptr;
    CharacterHandle* previous = nullptr;
    CharacterHandle* next = nullptr;

    // The handle's character must be set: inserts it at the head of that
    // character's handle list.
    static void Link(CharacterHandle* handle);
    // Takes the handle off its character's list; returns the character.
    static CharacterObject* Unlink(CharacterHandle* handle);
};

}  // namespace Character
