// NURE_MIKO's decision tree's shape. Its builder, BuildBehavior (types 42
// to 44, declared for the group C factory in group_c_builders.h), sets the
// host up over NURE_MIKO's two move-state lists and, with an act table,
// makes the four roots in the host's allocator (character arena), every
// other node in the behaviour arena, and assigns the mode and macro lists.
// A node that cannot be allocated is left out with its subtree and the
// build goes on.
//
// Thread rules: update thread only.
#pragma once

namespace CharacterAct::NURE_MIKO_ComBehavior {

class Root;
class COMBAT_MODE;

// Appends the decision tree's 19 top-level children to `root` (null does
// nothing).
void BuildRootTree(Root* root);
// Appends COMBAT_MODE's six children (null does nothing).
void BuildCombatModeTree(COMBAT_MODE* combat);

}  // namespace CharacterAct::NURE_MIKO_ComBehavior
