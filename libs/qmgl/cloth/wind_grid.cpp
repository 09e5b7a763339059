#include "qmgl/cloth/wind_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {

namespace {

// Bytes of a data block's header in front of the parameter record.
constexpr size_t kDataHeaderBytes = 8;
// Floats per cell: six scalar arrays and the four-float curl.
constexpr uint64_t kFloatsPerCell = 10;
// Box sizes below this are raised to it.
constexpr float kMinimumBoxSize = 1.0f;

Math::Matrix44 WindIdentity()
{
    Math::Matrix44 m{};
    m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = 1.0f;
    return m;
}

Math::Vector4 TransformPoint(const Math::Matrix44& m, const Math::Vector4& p)
{
    return Math::Vector4{p.x * m.r[0].x + p.y * m.r[1].x + p.z * m.r[2].x + m.r[3].x,
                         p.x * m.r[0].y + p.y * m.r[1].y + p.z * m.r[2].y + m.r[3].y,
                         p.x * m.r[0].z + p.y * m.r[1].z + p.z * m.r[2].z + m.r[3].z, 1.0f};
}

Math::Vector4 Rotate(const Math::Matrix44& m, const Math::Vector4& v)
{
    return Math::Vector4{v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x,
                         v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y,
                         v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z, 0.0f};
}

float& Axis(Math::Vector4& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
float Axis(const Math::Vector4& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

}  // namespace

bool ReadWindGridParameters(const void* block, size_t size, WindGridParameters* out)
{
    *out = WindGridParameters{};
    if (block == nullptr || size < kDataHeaderBytes)
        return false;
    int32_t total = 0;
    std::memcpy(&total, block, sizeof(total));
    // Trust neither the block's claim nor the caller's size alone.
    const uint64_t available = std::min<uint64_t>(size, total < 0 ? 0 : static_cast<uint64_t>(total));
    if (available <= kDataHeaderBytes)
        return true;
    const uint64_t count = std::min<uint64_t>(available - kDataHeaderBytes, sizeof(WindGridParameters));
    std::memcpy(out, static_cast<const char*>(block) + kDataHeaderBytes, count);
    return true;
}

CWindGrid* CWindGrid::Create(IMemoryAllocator* allocator)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    if (allocator == nullptr)
        return nullptr;
    void* block = allocator->AllocateAligned(sizeof(CWindGrid), alignof(CWindGrid), &kClothTag);
    if (block == nullptr)
        return nullptr;
    auto* grid = new (block) CWindGrid(allocator);
    grid->m_placement = WindIdentity();
    grid->m_inverse = WindIdentity();
    grid->SetReferenceCount(1);
    return grid;
}

CWindGrid* CWindGrid::CreateFromData(IMemoryAllocator* allocator, const WindGridParameters& parameters,
                                     IWindGridPlacementProvider* provider)
{
    CWindGrid* grid = Create(allocator);
    if (grid != nullptr)
        grid->InitFromData(parameters, provider);
    return grid;
}

CWindGrid::~CWindGrid()
{
    ReleaseArrays();
    ReleaseDebugBuffers();
}

void CWindGrid::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CWindGrid();
    allocator->Free(this);
}

void CWindGrid::ReleaseArrays()
{
    if (m_arrays != nullptr)
        m_allocator->Free(m_arrays);
    m_arrays = nullptr;
}

bool CWindGrid::Allocate(CGraphicsDevice* debugDevice)
{
    ReleaseArrays();
    ReleaseDebugBuffers();
    m_active = false;
    // Three 32-bit counts can multiply past 64 bits and wrap to a small
    // count: the product is bounded a factor at a time, and a refused grid
    // keeps no count that its (absent) arrays do not have.
    const uint64_t slice = uint64_t{m_dimensions.nx} * m_dimensions.ny;
    if (slice > kMaximumCells || slice * m_dimensions.nz > kMaximumCells) {
        m_dimensions = WindGridDimensions{};
        return false;
    }
    const uint64_t cells = m_dimensions.CellCount();
    m_arrays = static_cast<float*>(m_allocator->AllocateCleared(cells * kFloatsPerCell * sizeof(float), &kClothTag));
    m_placement = WindIdentity();
    m_inverse = WindIdentity();
    if (m_arrays == nullptr)
        return false;
    if (debugDevice != nullptr && !CreateDebugBuffers(debugDevice)) {
        ReleaseArrays();
        return false;
    }
    return true;
}

bool CWindGrid::InitFromData(const WindGridParameters& parameters, IWindGridPlacementProvider* provider,
                             CGraphicsDevice* debugDevice)
{
    m_provider = provider;
    m_providerIndex = parameters.providerIndex;
    // A count of 0 is raised to 1 everywhere, not only for the arrays, so no
    // n - 1 wraps below 0 and no cell size divides by 0.
    uint32_t counts[3];
    for (int a = 0; a < 3; ++a) {
        counts[a] = std::max<uint32_t>(parameters.cellCount[a], 1);
        const float size = parameters.boxSize[a] >= kMinimumBoxSize ? parameters.boxSize[a] : kMinimumBoxSize;
        Axis(m_origin, a) = -size / 2.0f;
        Axis(m_farCorner, a) = size / 2.0f;
        Axis(m_cellSize, a) = size / static_cast<float>(std::max<uint32_t>(counts[a] - 1, 1));
    }
    m_origin.w = m_farCorner.w = 1.0f;
    m_dimensions = WindGridDimensions{counts[0], counts[1], counts[2]};
    m_viscosity = parameters.viscosity;
    m_vorticity = parameters.vorticity;
    return Allocate(debugDevice);
}

bool CWindGrid::InitFromBox(const Math::Vector4& cornerA, const Math::Vector4& cornerB, CGraphicsDevice* debugDevice)
{
    float edge = 0.0f;
    Math::Vector4 centre{};
    for (int a = 0; a < 3; ++a) {
        const float lo = Axis(cornerA, a) * kBoxMargin;
        const float hi = Axis(cornerB, a) * kBoxMargin;
        edge = std::max(edge, std::fabs(hi - lo));
        Axis(centre, a) = (lo + hi) / 2.0f;
    }
    const float cell = edge / static_cast<float>(kBoxCells - 1);
    for (int a = 0; a < 3; ++a) {
        Axis(m_origin, a) = Axis(centre, a) - edge / 2.0f;
        Axis(m_cellSize, a) = cell;
        Axis(m_farCorner, a) = Axis(m_origin, a) + static_cast<float>(kBoxCells) * cell;
    }
    m_origin.w = m_farCorner.w = 1.0f;
    m_dimensions = WindGridDimensions{kBoxCells, kBoxCells, kBoxCells};
    return Allocate(debugDevice);
}

void CWindGrid::AddSource(const Math::Vector4& position, const Math::Vector4& velocity)
{
    if (m_sourceCount >= kMaximumSources)
        return;
    m_sourcePosition[m_sourceCount] = position;
    m_sourceVelocity[m_sourceCount] = velocity;
    ++m_sourceCount;
}

void CWindGrid::SetPlacement(const Math::Matrix44& matrix)
{
    m_placement = matrix;
    Math::Matrix44 inverse;
    if (Matrix34InverseAffine(&inverse, matrix))
        m_inverse = inverse;
}

void CWindGrid::UpdatePlacement()
{
    if (m_provider != nullptr)
        SetPlacement(m_provider->GetPlacementMatrix(m_providerIndex));
}

bool CWindGrid::CellOf(const Math::Vector4& point, uint32_t cell[3], float fraction[3]) const
{
    // Fewer than three cells on an axis leave no interior: nothing to sample.
    if (m_arrays == nullptr || !m_dimensions.HasInterior())
        return false;
    const uint32_t n[3] = {m_dimensions.nx, m_dimensions.ny, m_dimensions.nz};
    for (int a = 0; a < 3; ++a) {
        const float q = (Axis(point, a) - Axis(m_origin, a)) / Axis(m_cellSize, a);
        // Points below the origin are outside (no negative fractions); NaN fails too.
        if (!(q >= 0.0f && q < static_cast<float>(n[a] - 1)))
            return false;
        cell[a] = static_cast<uint32_t>(q);
        if (cell[a] >= n[a] - 1)
            return false;
        fraction[a] = q - static_cast<float>(cell[a]);
    }
    return true;
}

void CWindGrid::SplatSource(const Math::Vector4& position, const Math::Vector4& velocity)
{
    uint32_t cell[3];
    float fraction[3];
    if (!CellOf(TransformPoint(m_inverse, position), cell, fraction))
        return;
    const Math::Vector4 v = Rotate(m_inverse, velocity);
    for (uint32_t corner = 0; corner < 8; ++corner) {
        const uint32_t i = m_dimensions.Index(cell[0] + (corner & 1), cell[1] + ((corner >> 1) & 1),
                                              cell[2] + ((corner >> 2) & 1));
        Source(0)[i] += v.x * 0.5f;
        Source(1)[i] += v.y * 0.5f;
        Source(2)[i] += v.z * 0.5f;
    }
}

Math::Vector4 CWindGrid::Sample(const Math::Vector4& point) const
{
    uint32_t cell[3];
    float f[3];
    if (!CellOf(point, cell, f))
        return Math::Vector4{};
    const WindGridDimensions& d = m_dimensions;
    const uint32_t b = d.Index(cell[0], cell[1], cell[2]);
    const uint32_t sy = d.nx;
    const uint32_t sz = d.nx * d.ny;
    const auto trilinear = [&](const float* a) {
        const float c00 = a[b] + (a[b + 1] - a[b]) * f[0];
        const float c10 = a[b + sy] + (a[b + sy + 1] - a[b + sy]) * f[0];
        const float c01 = a[b + sz] + (a[b + sz + 1] - a[b + sz]) * f[0];
        const float c11 = a[b + sy + sz] + (a[b + sy + sz + 1] - a[b + sy + sz]) * f[0];
        const float c0 = c00 + (c10 - c00) * f[1];
        const float c1 = c01 + (c11 - c01) * f[1];
        return (c0 + (c1 - c0) * f[2]) * kSampleScale;
    };
    const float* arrays = m_arrays;
    const uint64_t n = d.CellCount();
    return Math::Vector4{trilinear(arrays), trilinear(arrays + 2 * n), trilinear(arrays + 4 * n), 0.0f};
}

Math::Vector4 CWindGrid::SampleWorld(const Math::Vector4& point) const
{
    return Rotate(m_placement, Sample(TransformPoint(m_inverse, point)));
}

void CWindGrid::ClearSources()
{
    if (m_arrays == nullptr)
        return;
    const uint64_t n = m_dimensions.CellCount();
    for (int a = 0; a < 3; ++a)
        std::fill(m_arrays + Offset(2 * a + 1), m_arrays + Offset(2 * a + 1) + n, 0.0f);
}

void CWindGrid::Fluid(float dt)
{
    const WindGridDimensions& d = m_dimensions;
    const uint64_t n = d.CellCount();
    float* a[7];
    for (int i = 0; i < 7; ++i)
        a[i] = m_arrays + n * static_cast<uint64_t>(i);
    for (uint64_t i = 0; i < n; ++i) {
        a[0][i] += dt * a[1][i];
        a[2][i] += dt * a[3][i];
        a[4][i] += dt * a[5][i];
    }
    const float k = static_cast<float>(d.nx - 2) * static_cast<float>(d.ny - 2) * static_cast<float>(d.nz - 2) *
                    dt * m_viscosity;
    const float c = 1.0f / (6.0f * k + 1.0f);
    WindGaussSeidel(d, a[1], a[0], k, c, kRelaxationSweeps);
    WindGaussSeidel(d, a[3], a[2], k, c, kRelaxationSweeps);
    WindGaussSeidel(d, a[5], a[4], k, c, kRelaxationSweeps);
    RemoveWindDivergence(d, a[1], a[3], a[5], a[0], a[2], kRelaxationSweeps);
    AdvectWind(d, a[0], a[2], a[4], a[1], a[3], a[5], dt);
    RemoveWindDivergence(d, a[0], a[2], a[4], a[1], a[3], kRelaxationSweeps);
}

void CWindGrid::Step(float dt)
{
    // A grid without an interior cell has nothing to simulate.
    if (!m_active || m_arrays == nullptr || !m_dimensions.HasInterior())
        return;
    UpdatePlacement();
    for (uint32_t s = 0; s < m_sourceCount; ++s)
        SplatSource(m_sourcePosition[s], m_sourceVelocity[s]);
    m_sourceCount = 0;
    if (m_vorticity > 0.0f) {
        const uint64_t n = m_dimensions.CellCount();
        ConfineWindVorticity(m_dimensions, m_arrays, m_arrays + 2 * n, m_arrays + 4 * n, m_arrays + n,
                             m_arrays + 3 * n, m_arrays + 5 * n, m_arrays + 6 * n, m_vorticity);
    }
    Fluid(dt);
    ClearSources();
}

void CWindGrid::StepWithoutSources(float dt)
{
    if (m_arrays == nullptr || !m_dimensions.HasInterior())
        return;
    Fluid(dt);
}

}  // namespace qmgl
