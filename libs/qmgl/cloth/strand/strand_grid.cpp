#include "qmgl/cloth/strand/strand_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr float kGridEps = 1.1920929e-5f;
// The node arrays are refused past this: the indices are 32-bit and no
// real grid comes near it.
constexpr uint64_t kGridMaxBytes = uint64_t{1} << 31;

}  // namespace

CStrandVolumeGrid::CStrandVolumeGrid()
    : m_matrix(Math::IdentityMatrix()), m_inverse(Math::IdentityMatrix()), m_previous(Math::IdentityMatrix())
{
}

CStrandVolumeGrid::~CStrandVolumeGrid()
{
    ReleaseBuffers();
}

CStrandVolumeGrid* CStrandVolumeGrid::Create(IMemoryAllocator* allocator)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
        if (allocator == nullptr)
            return nullptr;
    }
    void* memory = allocator->AllocateAligned(sizeof(CStrandVolumeGrid), 16, &kClothTag);
    if (memory == nullptr)
        return nullptr;
    auto* grid = new (memory) CStrandVolumeGrid();
    grid->m_allocator = allocator;
    grid->SetReferenceCount(1);
    return grid;
}

void CStrandVolumeGrid::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CStrandVolumeGrid();
    if (allocator != nullptr)
        allocator->Free(this);
}

void CStrandVolumeGrid::ReleaseBuffers()
{
    if (m_block != nullptr && m_allocator != nullptr)
        m_allocator->Free(m_block);
    m_block = nullptr;
    m_velocity = m_gradient = nullptr;
    m_weight = nullptr;
    m_nodeCount = 0;
    ReleaseDebugMesh();
}

bool CStrandVolumeGrid::Initialize(const Vector4& origin, float cellSize, uint32_t nx, uint32_t ny, uint32_t nz,
                                   bool debugMesh, CGraphicsDevice* device)
{
    ReleaseBuffers();
    if (m_allocator == nullptr || !(cellSize > 0.0f) || !std::isfinite(cellSize))
        return false;
    const uint64_t slice = (uint64_t{nx} + 1) * (uint64_t{ny} + 1);
    const uint64_t nodes = slice * (uint64_t{nz} + 1);
    const uint64_t vectors = nodes * sizeof(Vector4);
    const uint64_t bytes = 2 * vectors + (nodes * sizeof(float) + 15) / 16 * 16;
    if (nodes == 0 || nodes > UINT32_MAX || bytes > kGridMaxBytes)
        return false;
    void* block = m_allocator->AllocateAlignedCleared(bytes, 16, &kClothTag);
    if (block == nullptr)
        return false;
    m_block = block;
    auto* base = static_cast<uint8_t*>(block);
    m_velocity = reinterpret_cast<Vector4*>(base);
    m_gradient = reinterpret_cast<Vector4*>(base + vectors);
    m_weight = reinterpret_cast<float*>(base + 2 * vectors);
    m_origin = origin;
    m_cellSize = cellSize;
    m_cells[0] = nx;
    m_cells[1] = ny;
    m_cells[2] = nz;
    m_slice = static_cast<uint32_t>(slice);
    m_nodeCount = static_cast<uint32_t>(nodes);
    m_maxWeight = 1.0f;
    SetTransform(Math::IdentityMatrix());
    if (debugMesh && !CreateDebugMesh(device)) {
        ReleaseBuffers();
        return false;
    }
    return true;
}

void CStrandVolumeGrid::SetTransform(const Math::Matrix44& matrix)
{
    m_previous = m_matrix;
    m_matrix = matrix;
    // Matrix34InverseAffine leaves the inverse untouched for a singular matrix.
    (void)Matrix34InverseAffine(&m_inverse, matrix);
}

void CStrandVolumeGrid::Clear(float dt)
{
    if (m_nodeCount != 0) {
        std::memset(static_cast<void*>(m_velocity), 0, sizeof(Vector4) * uint64_t{m_nodeCount});
        std::memset(m_weight, 0, sizeof(float) * uint64_t{m_nodeCount});
    }
    if (std::fabs(dt) <= kGridEps || !std::isfinite(dt)) {
        m_gridVelocity = Vector4{};
        return;
    }
    m_gridVelocity = (m_matrix.r[3] - m_previous.r[3]) * (1.0f / dt);
}

bool CStrandVolumeGrid::Locate(const Vector4& position, uint32_t cell[3], float f[3]) const
{
    if (m_nodeCount == 0)
        return false;
    const Vector4 g = clothmath::Transform4(Math::WithW(position, 1.0f), m_inverse);
    const float r[3] = {g.x - m_origin.x, g.y - m_origin.y, g.z - m_origin.z};
    for (int a = 0; a < 3; ++a) {
        const float q = r[a] / m_cellSize;
        // Truncation toward zero: a point less than a cell below the
        // origin still falls in cell 0. Not a number fails both tests.
        if (!(q > -1.0f) || !(q < static_cast<float>(m_cells[a])))
            return false;
        const float i = std::trunc(q);
        cell[a] = static_cast<uint32_t>(i);
        if (cell[a] >= m_cells[a])
            return false;
        f[a] = (r[a] - i * m_cellSize) / m_cellSize;
    }
    return true;
}

void CStrandVolumeGrid::Splat(const Vector4& position, const Vector4& value)
{
    uint32_t c[3];
    float f[3];
    if (!Locate(position, c, f))
        return;
    for (uint32_t corner = 0; corner < 8; ++corner) {
        const uint32_t dx = corner & 1u, dy = (corner >> 1) & 1u, dz = (corner >> 2) & 1u;
        const float w = (dx != 0 ? f[0] : 1.0f - f[0]) * (dy != 0 ? f[1] : 1.0f - f[1]) *
                        (dz != 0 ? f[2] : 1.0f - f[2]);
        const uint32_t n = NodeIndex(c[0] + dx, c[1] + dy, c[2] + dz);
        m_weight[n] += w;
        m_velocity[n] = m_velocity[n] + value * w;
    }
}

void CStrandVolumeGrid::Normalize()
{
    float largest = 0.0f;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        const float w = m_weight[i];
        if (std::fabs(w) <= kGridEps)
            continue;
        m_velocity[i] = m_velocity[i] * (1.0f / w);
        largest = std::max(largest, w);
    }
    m_maxWeight = std::fabs(largest) <= kGridEps ? 1.0f : largest;
    const float k = 0.5f / m_cellSize;
    for (uint32_t z = 1; z < m_cells[2]; ++z) {
        for (uint32_t y = 1; y < m_cells[1]; ++y) {
            for (uint32_t x = 1; x < m_cells[0]; ++x) {
                const uint32_t n = NodeIndex(x, y, z);
                m_gradient[n] = Vector4{(m_weight[NodeIndex(x + 1, y, z)] - m_weight[NodeIndex(x - 1, y, z)]) * k,
                                        (m_weight[NodeIndex(x, y + 1, z)] - m_weight[NodeIndex(x, y - 1, z)]) * k,
                                        (m_weight[NodeIndex(x, y, z + 1)] - m_weight[NodeIndex(x, y, z - 1)]) * k,
                                        0.0f};
            }
        }
    }
}

bool CStrandVolumeGrid::Sample(const Vector4& position, Vector4* velocity, Vector4* gradient) const
{
    uint32_t c[3];
    float f[3];
    if (!Locate(position, c, f))
        return false;
    Vector4 v{};
    Vector4 g{};
    for (uint32_t corner = 0; corner < 8; ++corner) {
        const uint32_t dx = corner & 1u, dy = (corner >> 1) & 1u, dz = (corner >> 2) & 1u;
        const float w = (dx != 0 ? f[0] : 1.0f - f[0]) * (dy != 0 ? f[1] : 1.0f - f[1]) *
                        (dz != 0 ? f[2] : 1.0f - f[2]);
        const uint32_t n = NodeIndex(c[0] + dx, c[1] + dy, c[2] + dz);
        v = v + m_velocity[n] * w;
        g = g + m_gradient[n] * w;
    }
    *velocity = v;
    *gradient = g;
    return true;
}

}  // namespace qmgl
