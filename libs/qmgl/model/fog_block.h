// The fog block: a 96-byte description of a draw's fog that travels in the
// light view, filled per kind by the initialisers below. Kind 0 is no fog;
// kind 2 distance fog; kinds 4 and 7 carry the scattering terms; kind 6 the
// three-point fog. The fog constants of the render context read it.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct SFogBlock {
    Math::Vector4 colour;
    int32_t kind;
    float p1;  // start distance
    float p2;  // end distance
    float p3;  // scale
    float v1[3];  // Rayleigh coefficients
    float p4;     // sun intensity
    float v2[3];  // Mie coefficients
    float p5;     // Mie anisotropy
    float p6;     // middle distance, or density
    float p7;     // blend
    uint32_t unused[2];  // no initialiser writes these
    Math::Vector4 v3;    // second colour

    // Leaves the memory as it was, like the plain record it is.
    SFogBlock() = default;

    static void Copy(SFogBlock* destination, const SFogBlock* source);
    void SetDistance(int32_t fogKind, float start, float end, const Math::Vector4& fogColour);
    // P and Q are four floats each; their fourth goes under p4 and p5.
    void SetupKind4(float a, float b, const Math::Vector4& p, const Math::Vector4& q, float c, float d, float e);
    void SetupKind6(float a, float b, float c, float d, const Math::Vector4& p, const Math::Vector4& fogColour);
    void SetupKind7(const Math::Vector4& p, float a, const Math::Vector4& q, float b, float c, float d, float e,
                    float f, float g, const Math::Vector4& fogColour);
};
static_assert(sizeof(SFogBlock) == 96, "the fog block is 96 bytes");

}  // namespace qmgl
