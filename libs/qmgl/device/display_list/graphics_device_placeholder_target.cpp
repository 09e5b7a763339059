// The placeholder render target: compute passes that read the scene's own
// targets (depth, normals) as shader inputs push it first, so that none of
// those targets stays bound as an output while the pass reads it.
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"

namespace qmgl {
namespace {

constexpr int32_t kPlaceholderTargetFormat = 1;  // four 8-bit channels

}  // namespace

bool CGraphicsDevice::PushPlaceholderTarget()
{
    if (m_placeholderTarget == nullptr) {
        m_placeholderTarget = CreateRenderTarget(1, 1, 1, kPlaceholderTargetFormat, 0, false);
        if (m_placeholderTarget == nullptr)
            return false;
    }
    CRenderTarget* target = m_placeholderTarget->GetRenderTarget(0);
    if (target == nullptr)
        return false;
    return PushRenderTargetSet(&target, nullptr, 1, true, 0, 0, 1.0f, 0);
}

void CGraphicsDevice::ReleasePlaceholderTarget()
{
    if (m_placeholderTarget != nullptr)
        m_placeholderTarget->ReleaseReference();
    m_placeholderTarget = nullptr;
}

}  // namespace qmgl
