// The light view of a draw: the lights of each kind, the ambient colour, the
// fog block and the camera, as the draw context hands them to the shaders.
// Light records are rows of float4: directional 2 rows each, point 4, spot 6,
// hemisphere 3.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/model/fog_block.h"

namespace qmgl {

struct S_CAMERA;

// Light kinds in the order of every per-kind array: directional, point,
// spot, hemisphere.
constexpr uint32_t kLightKinds = 4;

struct S_LIGHT_VIEW {
    int32_t counts[kLightKinds];
    const Math::Vector4* records[kLightKinds];
    Math::Vector4 ambient;
    SFogBlock fog;
    const S_CAMERA* camera;
    void* shadowMapper;
    const float* scales[3];  // directional, point, spot
    void* further;
};

}  // namespace qmgl
