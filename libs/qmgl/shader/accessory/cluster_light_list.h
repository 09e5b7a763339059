// What the clustered light list offers the code that adds lights to it:
// one insertion per light kind. The owner of the list (the game's light
// pass, which sorts the lights into clusters) implements it; effect lights
// reach it through InsertEffectLight.
//
// `index` is the light's slot in the frame's light arrays; `a` and `b` are
// the light's two points (for a box light its centre and its full size),
// `matrix` its orientation (unit axes as rows, translation row 0, 0, 0, 1).
//
// Thread rules: the owner's; the effect light conversion calls it on the
// render thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class IClusterLightList {
public:
    virtual ~IClusterLightList() = default;
    // Kind 0 and kind 1 lights.
    virtual void InsertLight(uint32_t index, const Math::Vector4& a, const Math::Vector4& b,
                             const Math::Matrix44& matrix) = 0;
    virtual void InsertSecondKindLight(uint32_t index, const Math::Vector4& a, const Math::Vector4& b,
                                       const Math::Matrix44& matrix) = 0;
};

}  // namespace qmgl
