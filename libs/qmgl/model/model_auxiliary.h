// The auxiliary resource of a model object: something that swaps the model
// data for a copy of its own (with another texture list) and animates that
// copy's textures frame by frame, and that takes animated values for the
// model, target by target. The model object only
// forwards to it; the kinds that fill it in derive from this base.
//
// Reference rules: Apply and Revert hand back one reference for the caller
// (or null, when they have nothing to give); Revert consumes the caller's
// reference on the copy it is given.
//
// The value operations receive the model object's model data as it stands
// (null when it has none); what an index means and how many values an index
// takes is the resource's. An auxiliary that drives no values keeps the
// defaults: no target is found (-1) and the rest do nothing.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CG1MModel;

// One thing that animated values drive: the key the auxiliary resolves to an
// index, and how many consecutive values of a sampled set it takes.
struct S_AUXILIARY_TARGET {
    uint32_t key = 0;
    uint32_t valueCount = 0;
};

// At most this many values are sampled from one animation for the targets;
// channels past it are not sampled.
constexpr uint32_t kAuxiliaryMaxValues = 1024;

class CModelAuxiliary : public CResource {
public:
    // A copy of `model` carrying the auxiliary's texture list; null when
    // the auxiliary has no source or `model` is already a copy.
    virtual CG1MModel* Apply(CG1MModel* model, int32_t argument) = 0;
    // The model the copy was made from, the copy being released.
    virtual CG1MModel* Revert(CG1MModel* copy) = 0;
    // Brings the model's animated textures to `frame` (cycling).
    virtual void UpdateFrame(CG1MModel* model, int32_t frame) = 0;

    // The index the target's values go to, negative when there is none.
    virtual int32_t LookupTarget(const S_AUXILIARY_TARGET& /*target*/) const { return -1; }
    // `count` values for the target at `index`.
    virtual void ApplyValues(CG1MModel* /*model*/, int32_t /*index*/, const float* /*values*/, uint32_t /*count*/) {}
    // The values of the entry at `index`, set directly.
    virtual void SetValue(CG1MModel* /*model*/, const float* /*values*/, int32_t /*index*/) {}
    // The resource's own animation (of a format it knows) at a time in
    // seconds; two forms, for the two kinds of animation it plays.
    virtual void ApplyAnimation(CG1MModel* /*model*/, const CResource* /*animation*/, float /*time*/) {}
    virtual void ApplyAnimation2(CG1MModel* /*model*/, const CResource* /*animation*/, float /*time*/) {}
};

}  // namespace qmgl
