// The strand grid's debug line mesh: device buffers made once, and the
// vertices rewritten from the weights and velocities.
#include <cmath>

#include "qmgl/cloth/debug/cloth_debug_lines.h"
#include "qmgl/cloth/strand/strand_grid.h"
#include "qmgl/device/buffer/buffers.h"

namespace qmgl {
namespace {

constexpr float kStrandVelocityShown = 0.25f;            // the velocity end lies a quarter of the velocity away
constexpr uint32_t kStrandVelocityColour = 0xff0000ffu;  // bytes (255, 0, 0, 255)

}  // namespace

bool CStrandVolumeGrid::CreateDebugMesh(CGraphicsDevice* device)
{
    ReleaseDebugMesh();
    if (m_nodeCount == 0 || !CreateClothDebugLines(device, m_nodeCount, &m_debugVertices, &m_debugIndices, &m_debugFormat))
        return false;
    m_debugStride = kDebugStride;
    m_gridFlags |= kFlagDebugMesh;
    UpdateDebugMesh();
    return true;
}

void CStrandVolumeGrid::ReleaseDebugMesh()
{
    ReleaseClothDebugLines(&m_debugVertices, &m_debugIndices, &m_debugFormat);
    m_debugStride = 0;
    m_gridFlags &= ~kFlagDebugMesh;
}

void CStrandVolumeGrid::UpdateDebugMesh()
{
    if ((m_gridFlags & kFlagDebugMesh) == 0 || m_debugVertices == nullptr || m_nodeCount == 0)
        return;
    uint8_t* out = m_debugVertices->Lock(kLockWriteDiscard);
    if (out == nullptr)
        return;
    const uint64_t n = m_nodeCount;
    const Math::Matrix44& m = m_matrix;
    for (uint32_t iz = 0; iz <= m_cells[2]; ++iz) {
        for (uint32_t iy = 0; iy <= m_cells[1]; ++iy) {
            for (uint32_t ix = 0; ix <= m_cells[0]; ++ix) {
                const uint32_t i = NodeIndex(ix, iy, iz);
                const float gx = m_origin.x + static_cast<float>(ix) * m_cellSize;
                const float gy = m_origin.y + static_cast<float>(iy) * m_cellSize;
                const float gz = m_origin.z + static_cast<float>(iz) * m_cellSize;
                const Math::Vector4 p{gx * m.r[0].x + gy * m.r[1].x + gz * m.r[2].x + m.r[3].x,
                                      gx * m.r[0].y + gy * m.r[1].y + gz * m.r[2].y + m.r[3].y,
                                      gx * m.r[0].z + gy * m.r[1].z + gz * m.r[2].z + m.r[3].z, 1.0f};
                // Clamped: a weight splatted after the last average (or NaN)
                // would overflow the byte.
                float level = std::sqrt(m_weight[i] / m_maxWeight) * 255.0f;
                level = level >= 0.0f ? (level < 255.0f ? level : 255.0f) : 0.0f;
                const uint32_t v = static_cast<uint8_t>(level);
                WriteClothDebugLineVertex(out + uint64_t{kDebugStride} * i, p.x, p.y, p.z, v | (v << 24));
                const Math::Vector4& u = m_velocity[i];
                const Math::Vector4 end{p.x + kStrandVelocityShown * u.x, p.y + kStrandVelocityShown * u.y,
                                        p.z + kStrandVelocityShown * u.z, 1.0f};
                WriteClothDebugLineVertex(out + uint64_t{kDebugStride} * (n + i), end.x, end.y, end.z, kStrandVelocityColour);
            }
        }
    }
    m_debugVertices->Unlock();
}

}  // namespace qmgl
