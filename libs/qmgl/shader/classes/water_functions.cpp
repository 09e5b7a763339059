#include "qmgl/shader/classes/water_functions.h"

#include <cmath>

#include "qmgl/model/camera.h"

namespace qmgl {
namespace {

// How far past the plane a refracted point moves, per unit of its distance.
constexpr float kRefractionPlaneShift = 0.33299005f;
// Setup's additional value; no camera operation reads it.
constexpr float kWaterCameraAdditional = 1.0f;


Math::Vector4 MovedAlongPlane(const Math::Vector4& p, const Math::Vector4& plane, float scale)
{
    const float distance = plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w * p.w;
    return {p.x + scale * distance * plane.x, p.y + scale * distance * plane.y, p.z + scale * distance * plane.z,
            p.w};
}

void SetUpWaterCamera(CCamera* dest, const CCamera& source, const Math::Vector4& eye, const Math::Vector4& target,
                      float roll, float fovFactor)
{
    dest->Setup(eye, target, source.up, roll, source.fieldOfView * fovFactor, source.nearPlane, source.farPlane,
                source.aspect, kWaterCameraAdditional);
}

}  // namespace

float WaterFresnelReflectance(float c)
{
    const float g = std::sqrt(kWaterRefractiveIndexSquared + c * c - 1.0f);
    const float gmc = g - c;
    const float gpc = g + c;
    const float ratio = (c * gpc - 1.0f) / (c * gmc + 1.0f);
    return gmc * gmc / (2.0f * gpc * gpc) * (1.0f + ratio * ratio);
}

void ReflectCameraInPlane(CCamera* dest, const CCamera& source, const Math::Vector4& plane, float fovFactor)
{
    SetUpWaterCamera(dest, source, MovedAlongPlane(source.eye, plane, -2.0f),
                     MovedAlongPlane(source.target, plane, -2.0f), -source.roll, fovFactor);
}

void ReflectCameraAtHeight(CCamera* dest, const CCamera& source, float height, float fovFactor)
{
    Math::Vector4 eye = source.eye;
    Math::Vector4 target = source.target;
    eye.y = 2.0f * height - eye.y;
    target.y = 2.0f * height - target.y;
    SetUpWaterCamera(dest, source, eye, target, -source.roll, fovFactor);
}

void RefractCameraInPlane(CCamera* dest, const CCamera& source, const Math::Vector4& plane, float fovFactor)
{
    SetUpWaterCamera(dest, source, MovedAlongPlane(source.eye, plane, kRefractionPlaneShift),
                     MovedAlongPlane(source.target, plane, kRefractionPlaneShift), source.roll, fovFactor);
}

void RefractCameraAtHeight(CCamera* dest, const CCamera& source, float height, float fovFactor)
{
    Math::Vector4 eye = source.eye;
    Math::Vector4 target = source.target;
    eye.y = (eye.y - height) * kWaterRefractiveIndex + height;
    target.y = (target.y - height) * kWaterRefractiveIndex + height;
    SetUpWaterCamera(dest, source, eye, target, source.roll, fovFactor);
}

}  // namespace qmgl
