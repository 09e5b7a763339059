// KAGOME's decision tree's shape. Its builder, BuildBehavior (types 28 and
// 29, declared for the group B factory in group_b_builders.h), sets the
// host up over KAGOME's move-state and act lists and, with an act table,
// makes the four roots in the host's allocator (character arena), every
// other node in the behaviour arena, and assigns the mode and macro lists.
// A node that cannot be allocated is left out with its subtree and the
// build goes on.
//
// Thread rules: update thread only.
#pragma once

namespace CharacterAct::KAGOME_ComBehavior {

class Root;

// Appends the decision tree's 22 top-level children to `root` (null does
// nothing).
void BuildRootTree(Root* root);

}  // namespace CharacterAct::KAGOME_ComBehavior
