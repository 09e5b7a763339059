// MUSUBIME's decision tree's shape. Its builder, BuildBehavior (type 48,
// declared for the group C factory in group_c_builders.h), sets the host
// up over MUSUBIME's two move-state lists and, with an act table, makes the
// four roots in the host's allocator (character arena), every other node
// in the behaviour arena, and assigns the mode and macro lists. A node
// that cannot be allocated is left out with its subtree and the build
// goes on.
//
// Thread rules: update thread only.
#pragma once

namespace CharacterAct::MUSUBIME_ComBehavior {

class Root;
class NORMAL_MODE;
class GUARD_MODE;

// Appends the decision tree's 17 top-level children to `root` (null does
// nothing).
void BuildRootTree(Root* root);
// Append the mode subtrees' children (null does nothing).
void BuildNormalModeTree(NORMAL_MODE* mode);
void BuildGuardModeTree(GUARD_MODE* mode);

}  // namespace CharacterAct::MUSUBIME_ComBehavior
