// Water optics shared by the water shaders and the passes that render their
// reflection and refraction: the Fresnel reflectance of water and the
// mirrored and refracted cameras.
//
// Each camera function calls Setup on `dest` with the source's up vector,
// clip planes and aspect, field of view = the source's x `fovFactor`, and
// the eye and target moved as its comment says (w copied). A plane is
// (unit normal xyz, distance w); a point p lies on it when n.p + d = 0.
// Thread rules: none beyond the cameras'.
#pragma once

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CCamera;

// Refractive index of water, and its square as the reflectance uses it.
constexpr float kWaterRefractiveIndex = 1.33299f;
constexpr float kWaterRefractiveIndexSquared = 1.7768625f;

// Unpolarised reflectance of water for the cosine c (0, 1] of the angle of incidence.
float WaterFresnelReflectance(float c);

// p - 2 (n.p.xyz + d p.w) n; the roll is negated.
void ReflectCameraInPlane(CCamera* dest, const CCamera& source, const Math::Vector4& plane, float fovFactor);
// y becomes 2h - y; the roll is negated.
void ReflectCameraAtHeight(CCamera* dest, const CCamera& source, float height, float fovFactor);
// p + 0.33299005 (n.p.xyz + d p.w) n; the roll is kept.
void RefractCameraInPlane(CCamera* dest, const CCamera& source, const Math::Vector4& plane, float fovFactor);
// y becomes (y - h) x 1.33299 + h; the roll is kept.
void RefractCameraAtHeight(CCamera* dest, const CCamera& source, float height, float fovFactor);

}  // namespace qmgl
