// How the game's motion code reaches a model: through a model reference
// and the operation table of the model's kind
// (graphics/model/model_operation_table.h), with motions that are loaded
// animations.
//
// Thread rules: those of the operation table.
#pragma once
#include <cstdint>

#include "graphics/model/model_operation_table.h"

namespace qmgl {
class CG1AAnimation;
}

namespace Animation {

// An engine motion: a loaded animation, whose duration is the motion's
// length in seconds and whose kind byte tells shape motions apart.
using Motion = qmgl::CG1AAnimation;

// Kind byte of a shape (facial) motion (morph weights): applied off the
// update thread.
constexpr uint8_t kShapeMotionKind = 4;

// Bytes of a joint mask, one per skeleton-wide joint id.
constexpr int32_t kJointMaskSize = 500;

}  // namespace Animation
