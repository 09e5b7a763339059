#include "qmgl/shader/shadow/fit/shadow_view.h"

#include <cmath>

#include "qmgl/shader/shadow/fit/shadow_projection.h"
#include "qmgl/shader/shadow/fit/view_volume.h"

namespace qmgl {

void BuildShadowCameraBasis(const S_SHADOW_VIEW& view, Math::Matrix44* basis)
{
    Math::Vector4 d{view.target.x - view.eye.x, view.target.y - view.eye.y, view.target.z - view.eye.z,
                    view.target.w - view.eye.w};
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len > 0.0f) {
        d.x /= len;
        d.y /= len;
        d.z /= len;
    }
    BuildBasisMatrix(basis, d, view.up, view.eye);
}

void BuildShadowCameraVolume(const S_SHADOW_VIEW& view, const Math::Matrix44& basis, CConvexVolume* volume)
{
    const float tanY = std::tan(view.fov * 0.5f);
    BuildPerspectiveVolume(volume, basis.r[3], basis.r[2], basis.r[1], basis.r[0], view.nearZ, view.farZ,
                           tanY * view.aspect, tanY);
    volume->Close();
}

}  // namespace qmgl
