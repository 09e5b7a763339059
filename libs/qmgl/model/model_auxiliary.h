// The auxiliary resource of a model object: something that swaps the model
// data for a copy of its own (with another texture list) and animates that
// copy's textures frame by frame. The model object only forwards to it; the
// kinds that fill it in derive from this base.
//
// Reference rules: Apply and Revert hand back one reference for the caller
// (or null, when they have nothing to give); Revert consumes the caller's
// reference on the copy it is given.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CG1MModel;

class CModelAuxiliary : public CResource {
public:
    // A copy of `model` carrying the auxiliary's texture list; null when
    // the auxiliary has no source or `model` is already a copy.
    virtual CG1MModel* Apply(CG1MModel* model, int32_t argument) = 0;
    // The model the copy was made from, the copy being released.
    virtual CG1MModel* Revert(CG1MModel* copy) = 0;
    // Brings the model's animated textures to `frame` (cycling).
    virtual void UpdateFrame(CG1MModel* model, int32_t frame) = 0;
};

}  // namespace qmgl
