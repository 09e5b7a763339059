// CharacterAct::SLEEP_ComBehavior::BuildBehavior: the behaviour of the
// sleeping story actors of types 19 VOZI_SLEEP, 20 ZIDIZE_SLEEP,
// 21 DIZ_SLEEP, 22 DAVI_SLEEP and 23 ZUVEDO_SLEEP, built by the story
// actors' builder protocol over the sleep name lists (one act list for
// deciding and movement).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Character {
class ActMacroDataBehavior;
class CharacterObject;
}

namespace CharacterAct::SLEEP_ComBehavior {

// `memory` holds sizeof(Character::ActMacroDataBehavior) bytes.
Character::ActMacroDataBehavior* BuildBehavior(void* memory);

// Group A's sleep row: builds and installs the behaviour.
bool CreateBehavior(int32_t type, Character::CharacterObject* character);

}  // namespace CharacterAct::SLEEP_ComBehavior
