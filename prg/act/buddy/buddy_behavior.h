// CharacterAct::BUDDY_ComBehavior::BuildBehavior: the behaviour of the
// companion types (2, 6, 7, 8, 9, 10, 14, 17, 18 and 27). The builder
// constructs the host in the given memory and sets it up with the decision
// acts against the movement acts; when the act table is not empty it makes
// the ComBehavior root (BuildRootTree), the MoveBehavior root, the
// Initialize leaf and the PadControl root (DAMAGE_REACTION, PAD_CONTROL) in
// the host's allocator, their children in the behaviour arena, and assigns
// the decision modes, the movement modes and the macros last. A node that
// cannot be had is left out with its children and the build goes on.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Act {
class CompositeBehaviorNode;
}
namespace Character {
class ActMacroDataBehavior;
class CharacterObject;
}

namespace CharacterAct::BUDDY_ComBehavior {

// `memory` holds sizeof(Character::ActMacroDataBehavior) bytes.
Character::ActMacroDataBehavior* BuildBehavior(void* memory);

// The seventeen children of the ComBehavior root, BATTLE_MODE's four and
// NOMAL_MODE's eight.
void BuildRootTree(Act::CompositeBehaviorNode* root);
void BuildBattleModeTree(Act::CompositeBehaviorNode* battleMode);
void BuildNomalModeTree(Act::CompositeBehaviorNode* nomalMode);

// Group A's companion row: builds and installs the behaviour.
bool CreateBehavior(int32_t type, Character::CharacterObject* character);

}  // namespace CharacterAct::BUDDY_ComBehavior
