// Older names of the character's per-step records, kept for the code that
// still says them: the face state and the facial request are one facial
// control record, and the move blend is the position glide.
#pragma once
#include "character/control/param_request.h"
#include "character/control/position_glide.h"

namespace Character {

using FaceState = ParamRequest;
using FacialRequest = ParamRequest;
using MoveBlend = PositionGlide;

}  // namespace Character
