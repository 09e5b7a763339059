// Character::SimpleCharacterWork: a reduced update for characters that need
// motion and placement but none of the face, look-at or layered animation
// of the default step (placed items, menu scenes). It draws by default.
//
// Thread rules: update thread only.
#pragma once
#include "character/character_manager.h"

namespace Character {

class SimpleCharacterWork : public CharacterWork {
public:
    void Update(const CharacterUpdateContext& context, CharacterObject* character) override;
};

}  // namespace Character
