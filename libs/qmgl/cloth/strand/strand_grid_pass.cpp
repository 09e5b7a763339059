// A strand part's use of the volume grid: the grid fitted around its
// strands at set-up, and the per-step pass that splats every second node,
// averages, and applies friction and repulsion to the nodes.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/cloth/strand/strand_grid.h"
#include "qmgl/cloth/strand/strand_part.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr float kGridMarginShare = 0.1f;   // of the mean strand length, on every side
constexpr float kRepulsionShare = 0.25f;
// Cells along an axis past this make the grid unbuildable: counts are kept
// in 32 bits.
constexpr float kMaxAxisCells = 16777216.0f;

}  // namespace

void CStrandPart::ReleaseGrid()
{
    if (m_grid != nullptr)
        m_grid->ReleaseReference();
    m_grid = nullptr;
}

bool CStrandPart::BuildGrid()
{
    ReleaseGrid();
    if ((m_flags & StrandFlag::kGrid) == 0)
        return false;
    float lo[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float hi[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    float total = 0.0f;
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        const uint32_t root = WorkingBegin(s);
        const uint32_t end = std::min(WorkingEnd(s), m_nodeCount);
        if (root >= end)
            continue;
        float length = 0.0f;
        for (uint32_t i = root + 1; i < end; ++i)
            length += clothmath::Length3(m_nodes[i].restPosition - m_nodes[i - 1].restPosition);
        total += length;
        const float* r = &m_nodes[root].restPosition.x;
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], r[a] - length);
            hi[a] = std::max(hi[a], r[a] + length);
        }
    }
    const float margin = m_strandCount != 0 ? total / static_cast<float>(m_strandCount) * kGridMarginShare : 0.0f;
    float size[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] -= margin;
        hi[a] += margin;
        size[a] = hi[a] - lo[a];
    }
    int longest = 1;
    if (size[0] > size[1])
        longest = size[2] >= size[0] ? 2 : 0;
    else if (size[2] > size[1])
        longest = 2;
    // A resolution of 0 would give cells of infinite size.
    const uint32_t resolution = std::max<uint32_t>(1, m_parameters.gridResolution);
    const float cellSize = size[longest] / static_cast<float>(resolution);
    uint32_t cells[3];
    bool fits = cellSize > 0.0f && std::isfinite(cellSize);
    for (int a = 0; a < 3 && fits; ++a) {
        if (a == longest) {
            cells[a] = resolution;
            continue;
        }
        const float n = std::trunc(size[a] / cellSize) + 1.0f;
        fits = n >= 1.0f && n < kMaxAxisCells;
        cells[a] = fits ? static_cast<uint32_t>(n) : 0;
    }
    if (fits) {
        m_grid = CStrandVolumeGrid::Create(m_allocator);
        if (m_grid != nullptr &&
            !m_grid->Initialize(Vector4{lo[0], lo[1], lo[2], 0.0f}, cellSize, cells[0], cells[1], cells[2],
                                (m_flags & StrandFlag::kDebugGrid) != 0, m_debugDevice))
            ReleaseGrid();
    }
    if (m_grid == nullptr) {
        m_flags &= ~StrandFlag::kGrid;
        return false;
    }
    return true;
}

void CStrandPart::SplatRange(uint32_t strand, uint32_t* first, uint32_t* end) const
{
    *first = m_strandStart[strand] + ((m_flags & StrandFlag::kRootGhost) != 0 ? 2 : 1);
    *end = std::min(WorkingEnd(strand), m_nodeCount);
}

void CStrandPart::UpdateGrid(float dt)
{
    if ((m_flags & StrandFlag::kGrid) == 0 || m_grid == nullptr)
        return;
    const ProfileScope pass(m_profiler, 48);
    m_grid->SetTransform(m_partMatrix);
    {
        const ProfileScope stage(m_profiler, 304);
        m_grid->Clear(dt);
    }
    {
        const ProfileScope stage(m_profiler, 560);
        SplatInto(m_grid);
    }
    {
        const ProfileScope stage(m_profiler, 816);
        m_grid->Normalize();
    }
    const ProfileScope stage(m_profiler, 1072);
    ApplyGridForces(m_grid, dt);
}

void CStrandPart::SplatInto(CStrandVolumeGrid* grid) const
{
    if (grid == nullptr)
        return;
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        uint32_t first = 0;
        uint32_t end = 0;
        SplatRange(s, &first, &end);
        for (uint32_t i = first; i < end; i += 2)
            grid->Splat(m_nodes[i].position, m_nodes[i].velocity);
    }
}

void CStrandPart::ApplyGridForces(const CStrandVolumeGrid* grid, float dt)
{
    if (grid == nullptr)
        return;
    const StrandParameters& p = m_parameters;
    const bool friction = p.UseFriction != 0;
    // Repulsion divides by the step: none without one.
    const bool repulsion = p.UseRepulsion != 0 && dt > 0.0f && std::isfinite(dt);
    const float push = repulsion ? -1.0f / dt * p.repulsionCoef * kRepulsionShare : 0.0f;
    for (uint32_t s = 0; s < m_strandCount; ++s) {
        uint32_t first = 0;
        uint32_t end = 0;
        SplatRange(s, &first, &end);
        uint32_t counter = 0;
        Vector4 velocity{};
        Vector4 gradient{};
        for (uint32_t i = first; i < end; ++i) {
            StrandNode& n = m_nodes[i];
            if ((n.nodeFlags & StrandNodeFlag::kPinned) != 0)
                continue;
            if ((counter & 1u) == 0 && !grid->Sample(n.position, &velocity, &gradient))
                continue;
            if (friction)
                n.velocity = n.velocity * (1.0f - p.frictionCoef) + velocity * p.frictionCoef;
            if (repulsion)
                n.velocity = n.velocity + gradient * push;
            ++counter;
        }
    }
}

}  // namespace qmgl
