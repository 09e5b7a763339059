// HAKOME_G's whole combat tree built in the behaviour arena over a bare
// blackboard (group_f_tree_rig.h): hit points left, no timer, no hit, no
// request, mode 0. The node finders and weight readers are
// kagome_tree_rig.h's.
//
// Header-only; for test programs that link the game.
#pragma once

#include "act/group_f/hakome_g_shared_nodes.h"
#include "support/act/group_f_tree_rig.h"

namespace testsupport {

class HakomeGTreeRig : public GroupFTreeRig<CharacterAct::HAKOME_G_ComBehavior::Root> {};

}  // namespace testsupport
