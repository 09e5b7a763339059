// The wind grid's debug lines: buffers made on the graphics device, and the
// vertices rewritten from the velocities.
#include <cmath>
#include <cstring>

#include "qmgl/cloth/debug/cloth_debug_lines.h"
#include "qmgl/cloth/wind_grid.h"
#include "qmgl/device/buffer/buffers.h"

namespace qmgl {

namespace {

// The speed that draws at full brightness.
constexpr float kFullBrightSpeed = 40.0f;
// Colours of the velocity end: rising and falling air.
constexpr uint32_t kRisingColour = 0xff0000ffu;
constexpr uint32_t kFallingColour = 0xff00ffffu;

}  // namespace

bool CWindGrid::CreateDebugBuffers(CGraphicsDevice* device)
{
    return CreateClothDebugLines(device, m_dimensions.CellCount(), &m_debugVertices, &m_debugIndices, &m_debugFormat);
}

void CWindGrid::ReleaseDebugBuffers()
{
    ReleaseClothDebugLines(&m_debugVertices, &m_debugIndices, &m_debugFormat);
}

void CWindGrid::UpdateDebugLines()
{
    if (m_debugVertices == nullptr || m_arrays == nullptr)
        return;
    uint8_t* out = m_debugVertices->Lock(kLockWriteDiscard);
    if (out == nullptr)
        return;
    const WindGridDimensions& d = m_dimensions;
    const uint64_t cells = d.CellCount();
    const float* u = m_arrays;
    const float* v = m_arrays + 2 * cells;
    const float* w = m_arrays + 4 * cells;
    const Math::Matrix44& m = m_placement;
    for (uint32_t z = 0; z < d.nz; ++z) {
        for (uint32_t y = 0; y < d.ny; ++y) {
            for (uint32_t x = 0; x < d.nx; ++x) {
                const uint32_t i = d.Index(x, y, z);
                const float gx = m_origin.x + static_cast<float>(x) * m_cellSize.x;
                const float gy = m_origin.y + static_cast<float>(y) * m_cellSize.y;
                const float gz = m_origin.z + static_cast<float>(z) * m_cellSize.z;
                const float px = gx * m.r[0].x + gy * m.r[1].x + gz * m.r[2].x + m.r[3].x;
                const float py = gx * m.r[0].y + gy * m.r[1].y + gz * m.r[2].y + m.r[3].y;
                const float pz = gx * m.r[0].z + gy * m.r[1].z + gz * m.r[2].z + m.r[3].z;
                const float speed = std::sqrt(u[i] * u[i] + v[i] * v[i] + w[i] * w[i]);
                // Clamped: above the full-bright speed (or NaN) the byte would overflow.
                float level = std::sqrt(speed / kFullBrightSpeed) * 255.0f;
                level = level >= 0.0f ? (level < 255.0f ? level : 255.0f) : 0.0f;
                const uint32_t b = static_cast<uint8_t>(level);
                WriteClothDebugLineVertex(out + uint64_t{kDebugVertexStride} * i, px, py, pz, b | (b << 24));
                WriteClothDebugLineVertex(out + uint64_t{kDebugVertexStride} * (cells + i), px + u[i], py + v[i], pz + w[i],
                            w[i] > 0.0f ? kRisingColour : kFallingColour);
            }
        }
    }
    m_debugVertices->Unlock();
}

}  // namespace qmgl
