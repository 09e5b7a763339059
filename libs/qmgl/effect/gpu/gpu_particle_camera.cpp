// The GPU particle manager's frame camera: the matrices the depth collision
// takes and the terms with which the shaders turn a depth texel back into a
// view distance, per encoding of the depth image.
#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/camera_parameters.h"

namespace qmgl {
namespace {

constexpr uint32_t kGpuCameraReversedDepth = 2;

Math::Vector4 DepthDecode(uint32_t format, float a, float b)
{
    const float l = 1.0f / b - 1.0f / a;
    const float e = b - a;
    switch (format) {
    case 1:
    case 2: return {l * 255.0f / 256.0f, l * 255.0f / 65536.0f, l / 65536.0f, 1.0f / a};
    case 3:
    case 4: return {l, 0.0f, 0.0f, 1.0f / a};
    case 5:
    case 6: return {e * 255.0f / 256.0f, e * 255.0f / 65536.0f, e / 65536.0f, 1.0f / b};
    case 7:
    case 8: return {e, 0.0f, 0.0f, 1.0f / b};
    default: return {};
    }
}

}  // namespace

void CGpuParticleManager::SetCamera(const S_CAMERA* camera)
{
    if (m_depth == nullptr || camera == nullptr)
        return;
    m_matW2V = camera->view;
    m_matV2W = Math::RigidInverse(camera->view);
    m_matW2C = camera->viewProjection;
    float a = camera->nearPlane;
    float b = camera->farPlane;
    if ((camera->flags & kGpuCameraReversedDepth) != 0) {
        const float near = a;
        a = b;
        b = near;
    }
    m_vDDot = DepthDecode(m_depthFormat, a, b);
}

}  // namespace qmgl
