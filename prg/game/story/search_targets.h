// Game::SearchTarget and the search object's list of registered targets, as
// far as the effects walk it: each entry's kind word and the key of the
// character it stands for. Until the story runtime registers its targets,
// callers (and tests) add and remove entries here; the search object's two
// answers (blocking, alerted) stay where the player reads them.
//
// Thread rules: update thread only. An entry stays registered until it is
// removed; the caller keeps it alive until then.
#pragma once
#include <cstdint>

#include "character/character_manager.h"

namespace Game {

class SearchTarget {
public:
    int32_t GetKind() const { return kind; }
    void GetCharacterKey(Character::CharacterKey* out) const { *out = characterKey; }

    int32_t kind = 0;
    int32_t state = 0;
    Character::CharacterKey characterKey;
};

namespace SearchObject {

// The registered entries in registration order; Begin() == End() when none.
SearchTarget* const* Begin();
SearchTarget* const* End();
// Adding an entry twice registers it once; removing an absent one does nothing.
void AddTarget(SearchTarget* target);
void RemoveTarget(SearchTarget* target);
void ClearTargets();

}  // namespace SearchObject
}  // namespace Game
