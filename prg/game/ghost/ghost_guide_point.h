// The point the guide turns to when nothing else offers one: the ghost
// trace's next point ahead of the player (GhostManager::GetTracePoint).
// Asking never builds the ghost manager.
//
// Thread rules: update thread only.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Game::Ghost {

// False, `out` untouched, without a ghost manager or a trace point.
bool GetGuidePoint(Math::Vector4* out);

}  // namespace Game::Ghost
