// CharacterAct::ANTE_MORTEM_ComBehavior::BuildBehavior: the behaviour of
// the story actors of types 11 DIRU, 12 VEVEROZ, 13 ROVEDO, 15 VADEDA and
// 16 DIVOVURO, built by the story actors' builder protocol over the
// ante-mortem name lists.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Character {
class ActMacroDataBehavior;
class CharacterObject;
}

namespace CharacterAct::ANTE_MORTEM_ComBehavior {

// `memory` holds sizeof(Character::ActMacroDataBehavior) bytes.
Character::ActMacroDataBehavior* BuildBehavior(void* memory);

// Group A's ante-mortem row: builds and installs the behaviour.
bool CreateBehavior(int32_t type, Character::CharacterObject* character);

}  // namespace CharacterAct::ANTE_MORTEM_ComBehavior
