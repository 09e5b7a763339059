// HAKOME_G's whole combat tree on the group F tree rig (group_f_tree_rig.h).
//
// Header-only; for test programs that link the game.
#pragma once
#include "act/group_f/hakome_g_shared_nodes.h"
#include "support/group_f_tree_rig.h"

namespace testsupport {

using HakomeGTreeRig = GroupFTreeRig<CharacterAct::HAKOME_G_ComBehavior::Root>;

}  // namespace testsupport
