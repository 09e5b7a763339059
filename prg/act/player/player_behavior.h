// CharacterAct::PLAYER_ComBehavior::BuildBehavior: the behaviour of the
// characters the user steers (types 1, 3, 4 and 5), an act machine over
// PlayerActNames. The builder constructs the host in the given memory,
// sets it up with the act list against itself and, when its act table is
// not empty, builds the four roots in this order: the ComBehavior root, the
// MoveBehavior root, the Initialize leaf and the PadControl tree; then it
// assigns the decision modes and the macros. A node that cannot be had is
// left out (a root stays null) and the build goes on.
//
// The roots come from the host's allocator (the character arena), their
// children from the behaviour arena.
//
// Thread rules: update thread only.
#pragma once

namespace Act {
class CompositeBehaviorNode;
}
namespace Character {
class ActMacroDataBehavior;
}

namespace CharacterAct::PLAYER_ComBehavior {

class PLAYER_MAIN_EventCheck;
class PLAYER_MAIN_ActCheckEvent;

// `memory` holds sizeof(Character::ActMacroDataBehavior) bytes.
Character::ActMacroDataBehavior* BuildBehavior(void* memory);

// The six children of the ComBehavior root.
void BuildRoot(Act::CompositeBehaviorNode* root);
// The eight checkers of PLAYER_MAIN_ActCheckState.
void BuildActCheckState(Act::CompositeBehaviorNode* selector);
// One node appended to `parent` (null, nothing appended, without memory).
PLAYER_MAIN_EventCheck* AddEventCheck(Act::CompositeBehaviorNode* parent);
PLAYER_MAIN_ActCheckEvent* AddActCheckEvent(Act::CompositeBehaviorNode* parent);

}  // namespace CharacterAct::PLAYER_ComBehavior

namespace CharacterAct::PLAYER_MoveBehavior {

// The nine movers of the MoveBehavior root.
void BuildRoot(Act::CompositeBehaviorNode* root);

}  // namespace CharacterAct::PLAYER_MoveBehavior
