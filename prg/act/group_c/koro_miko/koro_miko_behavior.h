// KORO_MIKO's decision tree's shape. Its builder, BuildBehavior (types 45
// to 47, declared for the group C factory in group_c_builders.h), sets the
// host up over KORO_MIKO's move-state and act lists and, with an act table,
// makes the four roots in the host's allocator (character arena), every
// other node in the behaviour arena, and assigns the mode and macro lists.
// A node that cannot be allocated is left out with its subtree and the
// build goes on.
//
// Thread rules: update thread only.
#pragma once

namespace Act {
class CompositeBehaviorNode;
}

namespace CharacterAct::KORO_MIKO_ComBehavior {

class Root;
class FREE_MODE;
class COMBAT_MODE;
class MIDDLE_RANGE_ACTION;

// Appends the decision tree's 21 top-level children to `root` (null does
// nothing).
void BuildRootTree(Root* root);
// The free mode's three children and the notice mode's seven (null does
// nothing).
void BuildFreeModeTree(FREE_MODE* mode);
void BuildCombatModeTree(COMBAT_MODE* mode);
// Appends MIDDLE_RANGE_ACTION with its five children to `parent`; the node,
// or null when it could not be had.
MIDDLE_RANGE_ACTION* MakeMiddleRangeAction(Act::CompositeBehaviorNode* parent);

}  // namespace CharacterAct::KORO_MIKO_ComBehavior
