// The light records of the two hand lights: the spot light that goes into
// the frame's hand-light slot and the small point light around the lamp,
// built from each light's constants, and the projector matrix that maps the
// spot's cone onto its projected texture.
//
// Spot record (24 floats): position, direction, colour, a zero vector, then
// {1 / (end - start), end, falloff exponent, end squared}, then the cone
// {k cos(outer / 2), inner, outer, k} with k = 1 / (cos(outer / 2) -
// cos(inner / 2)), angles in radians. Point record (16 floats): position,
// colour, a zero vector, {1 / (end - start), end, exponent, end squared}.
//
// Thread rules: constant data and pure functions; any thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Item {

struct HandLightConstants {
    Math::Vector4 spotColour;
    float innerConeDegrees;  // the outer cone is one degree wider
    float spotRangeStart;
    float spotRangeEnd;
    float spotFalloff;
    Math::Vector4 pointOffset;  // in the lamp joint's space
    Math::Vector4 pointColour;
    float pointRangeStart;
    float pointRangeEnd;
    float pointFalloff;
    int32_t projectorTextureIndex;  // in the common texture list
    float cameraUpOffset;           // along the camera's up axis in camera mode
    bool shadow;
    float shadowConstants[4];
};

extern const HandLightConstants kFlashLightConstants;
extern const HandLightConstants kSpiritualLightConstants;

struct HandLightRecords {
    Math::Vector4 spot[6];
    Math::Vector4 point[4];
    Math::Vector4 pointOffset;
};

// Both records from the constants; positions and directions zero.
HandLightRecords BuildHandLightRecords(const HandLightConstants& constants);

// V x P x T for a spot at `position` shining along `direction` (unit), a
// cone of `coneRadians` and a range end `rangeEnd`, onto a texture of
// width x height. False, `out` untouched, when the texture has no area or
// the direction runs along the up axis (no look-to frame exists).
bool ComputeProjectorMatrix(const Math::Vector4& position, const Math::Vector4& direction, float coneRadians,
                            float rangeEnd, uint32_t width, uint32_t height, Math::Matrix44* out);

}  // namespace Item
