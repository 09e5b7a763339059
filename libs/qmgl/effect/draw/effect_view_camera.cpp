#include "qmgl/effect/draw/effect_view_camera.h"

#include <cmath>
#include <cstring>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/effect/particle/particle_draw.h"

namespace qmgl {

Math::Matrix44 FarNormalisedPerspective(float n, float f, float fieldOfView, float a)
{
    const float t = std::tan(fieldOfView / 2.0f);
    Math::Matrix44 p{};
    p.r[0].x = 1.0f / (t * f * a);
    p.r[1].y = 1.0f / (t * f);
    p.r[2].z = -(n + f) / ((f - n) * f);
    p.r[2].w = -1.0f / f;
    p.r[3].z = -2.0f * n / (f - n);
    return p;
}

void CEffectViewCamera::SetFromView(const CCamera* view)
{
    if (view == nullptr)
        return;
    static_cast<S_CAMERA&>(*this) = view->Parameters();
    Update(true, true);
    projection = FarNormalisedPerspective(nearPlane, farPlane, fieldOfView, aspect);
    viewProjection = Math::MatrixMultiply(rolledView, projection);
}

void FillEffectViewRecord(const CCamera& camera, EffectViewRecord* record)
{
    std::memset(record, 0, sizeof(*record));
    std::memcpy(record->cameraPosition, &camera.eye, sizeof(record->cameraPosition));
    Math::Matrix44 world;
    camera.GetMatrix(0, &world);
    std::memcpy(record->cameraRows, &world, sizeof(record->cameraRows));
    record->nearDistance = camera.nearPlane;
    record->farDistance = camera.farPlane;
    std::memcpy(record->projection, &camera.projection, sizeof(record->projection));
    std::memcpy(record->viewProjection, &camera.viewProjection, sizeof(record->viewProjection));
}

}  // namespace qmgl
