// Anything that exposes numbered 4x4 matrices that other things attach to:
// the joints of a model object, a camera, effect and cutscene attachment
// points. Indices are joint ids; an index with bit 31 set addresses the
// model this one is attached to (an attach point). Matrices are row-major,
// row vectors on the left.
//
// Implementations decide their thread rules; the cloth code calls them on
// the thread that owns the model object.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class IModelAttachment {
public:
    virtual ~IModelAttachment() = default;
    // The current world matrix at the index.
    virtual void GetMatrix(int32_t index, Math::Matrix44* out) = 0;
    // Its inverse; out untouched when the matrix is singular.
    virtual void GetInverseMatrix(int32_t index, Math::Matrix44* out) = 0;
    // out = in x GetMatrix(index).
    virtual void MultiplyMatrix(int32_t index, Math::Matrix44* out, const Math::Matrix44& in) = 0;
    // The reference transform at the index (for a model, its rest pose).
    virtual void GetTransform(int32_t index, Math::Matrix44* out) = 0;
    // The stored matrix at the index, or null where nothing is stored.
    virtual Math::Matrix44* GetMatrixPointer(int32_t index) = 0;
};

}  // namespace qmgl
