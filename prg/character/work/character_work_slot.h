// Character::ReplaceWork: puts a new work object into a character's owning
// and typed work slots and only then destroys the old one through the arena
// it came from, so that an old work being replaced never sees itself as the
// character's current one.
//
// Thread rules: update thread, like the character.
#pragma once

namespace qmgl {
class IMemoryAllocator;
}

namespace Character {

class CharacterObject;
class CharacterWork;

// `work` comes from `arena` (which frees it with the character); `tag` is
// the work's type descriptor for the typed slot (null: none).
void ReplaceWork(CharacterObject* character, CharacterWork* work, qmgl::IMemoryAllocator* arena, const void* tag);

}  // namespace Character
