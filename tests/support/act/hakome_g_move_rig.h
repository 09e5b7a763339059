// HAKOME_G's movement root run step by step on a fake-world character
// (group_f_move_rig.h): the player at the origin facing +z, the ghost (type
// 51) 1000 ahead of her facing her, in the flying posture (mode 0).
//
// Header-only; for the game's test program.
#pragma once

#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/group_f_numbers.h"
#include "support/act/group_f_move_rig.h"

namespace testsupport {

class HakomeGMoveRig : public GroupFMoveRig<CharacterAct::HAKOME_G_MoveBehavior::Root, 51> {};

}  // namespace testsupport
