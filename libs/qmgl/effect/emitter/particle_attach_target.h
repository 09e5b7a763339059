// qmgl::ParticleAttachTarget: a reference-counted frame that new particles
// are attached to. The placement step of a spawn takes a reference and the
// particle's release gives it back.
//
// Layout: 8 bytes of its owner's, the int32 reference count at 8, the 4x4
// matrix of the frame at 16, and a second 3x4 frame (three rows of four
// floats, the axes used normalised when a spawner asks) at 80.
//
// Thread rules: the count is a plain integer; every particle of one emitter
// is spawned and released on the emitter's thread.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ParticleAttachTarget {
    uint64_t owner;
    int32_t referenceCount;
    int32_t reserved12;
    Math::Matrix44 matrix;
    Math::Vector4 frame[3];
};
static_assert(offsetof(ParticleAttachTarget, referenceCount) == 8, "count at 8");
static_assert(offsetof(ParticleAttachTarget, matrix) == 16, "matrix at 16");
static_assert(offsetof(ParticleAttachTarget, frame) == 80, "second frame at 80");
static_assert(sizeof(ParticleAttachTarget) == 128, "an attach target is 128 bytes");

}  // namespace qmgl
