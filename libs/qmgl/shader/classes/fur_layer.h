// The per-layer values of the fur shell shaders: the layer curve and the
// colours, offsets and specular factor of one shell.
// Thread rules: none (pure functions).
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

// b ^ exp(5.5 r |r|) for a layer fraction b in [0, 1]: r = 0 is linear,
// a positive rate starts slowly, a negative one starts fast.
float FurCurve(float rate, float b);

struct S_FUR_LAYER_INPUTS {
    Math::Vector4 rootDiffuse;  // the material's diffuse colour ("cDiff")
    Math::Vector4 rootAmbient;  // its ambient colour ("cAmb")
    Math::Vector4 specular;     // its specular colour ("cSpec")
    Math::Vector4 endDiffuse;   // "EndDif"
    Math::Vector4 endAmbient;   // "EndAmb"
    Math::Vector4 offset;       // "Offset"
    float length;               // "lLen"
    int32_t layers;             // "nLayer"
    float rate[2];              // "RoC"
};
struct S_FUR_LAYER {
    Math::Vector4 diffuse;   // "curDif"
    Math::Vector4 ambient;   // "curAmb"
    Math::Vector4 specular;  // "curSpc"
    Math::Vector4 offset;    // "vOfSc"
};

// The shell of protocol pass `pass` (base passes included): b = (pass + 1) / layers.
void ComputeFurLayer(S_FUR_LAYER* out, int32_t pass, const S_FUR_LAYER_INPUTS& inputs);

}  // namespace qmgl
