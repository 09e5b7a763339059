// TORIKO's decision tree's shape. Its builder, BuildBehavior (types 30 to
// 34, declared for the group B factory in group_b_builders.h), sets the
// host up over TORIKO's move-state and act lists and, with an act table,
// makes the four roots in the host's allocator (character arena), every
// other node in the behaviour arena, and assigns the mode and macro lists.
// A node that cannot be allocated is left out with its subtree and the
// build goes on.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace CharacterAct::TORIKO_ComBehavior {

// TORIKO's character types.
constexpr int32_t kFirstTorikoType = 30;
constexpr int32_t kLastTorikoType = 34;

class Root;

// Appends the decision tree's 21 top-level children to `root` (null does
// nothing).
void BuildRootTree(Root* root);

}  // namespace CharacterAct::TORIKO_ComBehavior
