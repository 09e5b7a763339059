// The layout's earlier name of the animation record; kept so that callers
// written against it read on unchanged.
#pragma once
#include "qmgl/scl/animation/animation_data.h"

namespace qmgl::scl {

using CAnimationResource = CAnimationData;

}  // namespace qmgl::scl
