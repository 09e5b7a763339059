// TORIKO_EX's decision tree's shape. Its builder, BuildBehavior (type
// 35, declared for the group B factory in group_b_builders.h), sets the
// host up over TORIKO_EX's move-state and act lists and, with an act table,
// makes the four roots in the host's allocator (character arena), every
// other node in the behaviour arena, and assigns the mode and macro lists.
// A node that cannot be allocated is left out with its subtree and the
// build goes on.
//
// Thread rules: update thread only.
#pragma once

namespace CharacterAct::TORIKO_EX_ComBehavior {

class Root;

// Appends the decision tree's 19 top-level children to `root` (null does
// nothing).
void BuildRootTree(Root* root);

}  // namespace CharacterAct::TORIKO_EX_ComBehavior
