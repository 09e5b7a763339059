// The wind grid's debug lines: buffers made on the graphics device, and the
// vertices rewritten from the velocities.
#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/cloth/wind_grid.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/buffer/vertex_format.h"

namespace qmgl {

namespace {

// Usage 1: written by the CPU every time the lines are shown.
constexpr int32_t kDynamicAccess = 1;
// Index format code of 32-bit indices.
constexpr int32_t kDebugIndexFormat32 = 2;
// Lock mode: write, discarding the old contents.
// Element types and semantic codes of the device's vertex-element table.
constexpr uint8_t kTypeFloat4 = 3;
constexpr uint8_t kTypeColour = 13;
constexpr uint8_t kLineSemanticPosition = 0;
constexpr uint8_t kLineSemanticNormal = 3;
constexpr uint8_t kSemanticColour = 10;
// The speed that draws at full brightness.
constexpr float kFullBrightSpeed = 40.0f;
// Colours of the velocity end: rising and falling air.
constexpr uint32_t kRisingColour = 0xff0000ffu;
constexpr uint32_t kFallingColour = 0xff00ffffu;

void WriteVertex(uint8_t* at, float x, float y, float z, uint32_t colour)
{
    const float vertex[8] = {x, y, z, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};  // position, normal (0, 1, 0, 0)
    std::memcpy(at, vertex, sizeof(vertex));
    std::memcpy(at + sizeof(vertex), &colour, sizeof(colour));
}

}  // namespace

bool CWindGrid::CreateDebugBuffers(CGraphicsDevice* device)
{
    const uint64_t cells = m_dimensions.CellCount();
    std::vector<uint32_t> indices(2 * cells);
    for (uint64_t i = 0; i < cells; ++i) {
        indices[2 * i] = static_cast<uint32_t>(i);
        indices[2 * i + 1] = static_cast<uint32_t>(i + cells);
    }
    const S_VERTEX_ELEMENT elements[3] = {
        {0, 0, kTypeFloat4, 0, kLineSemanticPosition, 0},
        {0, 16, kTypeFloat4, 0, kLineSemanticNormal, 0},
        {0, 32, kTypeColour, 0, kSemanticColour, 0},
    };
    m_debugVertices = device->CreateVertexBuffer(nullptr, 2 * kDebugVertexStride * cells, kDynamicAccess);
    m_debugIndices = device->CreateIndexBuffer(indices.data(), indices.size() * sizeof(uint32_t), kDebugIndexFormat32,
                                               kDynamicAccess);
    m_debugFormat = device->AcquireVertexFormat(elements, 3);
    if (m_debugVertices == nullptr || m_debugIndices == nullptr || m_debugFormat == nullptr) {
        ReleaseDebugBuffers();
        return false;
    }
    return true;
}

void CWindGrid::ReleaseDebugBuffers()
{
    if (m_debugFormat != nullptr)
        CSafeResource::Release(m_debugFormat);
    if (m_debugIndices != nullptr)
        m_debugIndices->ReleaseReference();
    if (m_debugVertices != nullptr)
        m_debugVertices->ReleaseReference();
    m_debugFormat = nullptr;
    m_debugIndices = nullptr;
    m_debugVertices = nullptr;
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
                WriteVertex(out + uint64_t{kDebugVertexStride} * i, px, py, pz, b | (b << 24));
                WriteVertex(out + uint64_t{kDebugVertexStride} * (cells + i), px + u[i], py + v[i], pz + w[i],
                            w[i] > 0.0f ? kRisingColour : kFallingColour);
            }
        }
    }
    m_debugVertices->Unlock();
}

}  // namespace qmgl
