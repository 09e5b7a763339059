// The interface of anything that exposes numbered 4x4 matrices to which other
// things attach: the joints of a model, the camera, a layout pane. Effects,
// cloth and cutscene attachment points read matrices through it.
//
// Matrices are row-major with row vectors (translation in row 3). What an
// index means is the implementer's (a joint id for a model; ignored by
// implementers that have one matrix).
//
// Thread rules: the implementer's; callers read on the thread that updates
// the matrices.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class IModelAttachment {
public:
    virtual ~IModelAttachment() = default;

    // The current world matrix at the index.
    virtual void GetMatrix(int32_t index, Math::Matrix44* out) const = 0;
    // Its inverse.
    virtual void GetInverseMatrix(int32_t index, Math::Matrix44* out) const = 0;
    // out = in x the matrix of GetMatrix.
    virtual void MultiplyMatrix(int32_t index, Math::Matrix44* out, const Math::Matrix44& in) const = 0;
    // The reference transform at the index (a model's rest pose).
    virtual void GetTransform(int32_t index, Math::Matrix44* out) const = 0;
    // The stored matrix, or null where nothing is stored.
    virtual const Math::Matrix44* GetMatrixPointer(int32_t index) const = 0;
    // Lets go of whatever the implementer holds for drawing; nothing by
    // default (cameras and effect instances hold nothing).
    virtual void ReleaseResources() {}
};

}  // namespace qmgl
