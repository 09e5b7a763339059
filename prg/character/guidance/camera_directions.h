// Directions taken from the active camera view for the player's turning and
// the guide, and the player's move keys taken from her stick through it.
//
// Thread rules: update thread only.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Character {

// The active view's unit direction from its eye to its target (w: the
// difference of the w components); (0, 0, 1, 0) without a view.
Math::Vector4 GetCameraForward();
// `distance` from the active view's eye along its view direction turned by
// `angle` (radians) about the vertical; the origin without a view.
Math::Vector4 GetCameraRelativePoint(float angle, float distance);
// The player character's TargetDistance := the length of her move stick;
// when that exceeds 0.1 and a view is active, MoveDirection := the stick
// through the view's inverse rotation, on the ground (normalised when its
// squared length exceeds 0.01). Nothing without a player.
void UpdateMoveKeysFromCamera();

}  // namespace Character
