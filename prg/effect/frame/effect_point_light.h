// The point light an effect object adds to the frame: an 80-byte record of
// five vectors, queued by value and merged into the frame's point lights at
// the end of its update.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Graphics {

class RenderFrame;

struct PointLightRecord {
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 colour{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 reserved{0.0f, 0.0f, 0.0f, 0.0f};
    // {1 / (outer - inner), outer, intensity, outer squared}
    Math::Vector4 range{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 tail{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Graphics

namespace Effect {

void SetPointLightRange(Graphics::PointLightRecord* light, float inner, float outer, float intensity);
// The point (x, y, z, 1) carried by the matrix.
Math::Vector4 TransformLightOffset(const Math::Matrix44& matrix, const Math::Vector4& offset);
// Appends the record to the frame's effect record queue.
void PushPointLight(Graphics::RenderFrame* frame, const Graphics::PointLightRecord& light);

}  // namespace Effect
