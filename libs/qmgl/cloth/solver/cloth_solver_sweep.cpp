// The capsule sweep of a solver part: a capsule that moved far in one step
// drags the nodes its motion passed through onto its surface, so that a
// fast limb does not tunnel through the cloth between two collision passes.
#include <algorithm>
#include <cmath>

#include "qmgl/cloth/collision/cloth_closest_point.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr float kSweepMovedSq = 1.1920929e-3f;  // smaller changes of a pose are no motion
constexpr float kSweepMargin = 0.8f;            // nodes this far beyond the radius are swept too
constexpr float kSweepAxisSq = 1e-12f;          // a node on the axis leaves along local x

float SweepChangeSq(const Vector4& a, const Vector4& b)
{
    const Vector4 d = Math::WithW(a - b, 0.0f);
    return clothmath::Dot3(d, d);
}

bool SweepMoved(const Matrix44& now, const Matrix44& before)
{
    const float turn = SweepChangeSq(now.r[0], before.r[0]) + SweepChangeSq(now.r[1], before.r[1]) +
                       SweepChangeSq(now.r[2], before.r[2]);
    return turn >= kSweepMovedSq || SweepChangeSq(now.r[3], before.r[3]) >= kSweepMovedSq;
}

float SweepDistanceSq(const Vector4& p, const Vector4& a, const Vector4& b, const Vector4& c)
{
    return SweepChangeSq(p, ClosestPointOnTriangle(p, a, b, c));
}

}  // namespace

void CClothNuno3Part::SweepCapsules(uint32_t count, const ClothSolverShapeRecord* records)
{
    if (records == nullptr)
        return;
    for (uint32_t s = 0; s < count; ++s) {
        const ClothSolverShapeRecord& now = records[s];
        const ClothSolverShapeRecord& before = records[count + s];
        if (now.type != ClothSolverShapeType::kCapsule || (now.flags & kClothSolverShapeEnabled) == 0 ||
            !SweepMoved(now.partMatrix, before.partMatrix))
            continue;
        const float radius = now.sizes[0];
        const float half = now.sizes[1];
        const Vector4 top{0.0f, half, 0.0f, 1.0f};
        const Vector4 bottom{0.0f, -half, 0.0f, 1.0f};
        const Vector4 a0 = clothmath::TransformPoint(top, before.partMatrix);
        const Vector4 b0 = clothmath::TransformPoint(bottom, before.partMatrix);
        const Vector4 a1 = clothmath::TransformPoint(top, now.partMatrix);
        const Vector4 b1 = clothmath::TransformPoint(bottom, now.partMatrix);
        const float reach = radius + kSweepMargin;
        const float reachSq = reach * reach;
        for (uint32_t range = 0; range < m_rangeCount; ++range) {
            const uint32_t last = std::min(m_ranges[2 * range + 1], m_nodeCount - 1);
            for (uint32_t j = m_ranges[2 * range]; j <= last && j < m_nodeCount; ++j) {
                if (!IsMovable(j))
                    continue;
                const Vector4& p = m_previous[j];
                if (!(SweepDistanceSq(p, a0, b0, b1) < reachSq) && !(SweepDistanceSq(p, a0, b1, a1) < reachSq))
                    continue;
                // Onto the surface in the previous frame, then along with
                // the capsule to where it is now.
                Vector4 local = clothmath::TransformPoint(m_positions[j], before.inversePartMatrix);
                const Vector4 axis{0.0f, std::clamp(local.y, -half, half), 0.0f, 1.0f};
                Vector4 out = Math::WithW(local - axis, 0.0f);
                const float lengthSq = clothmath::Dot3(out, out);
                out = lengthSq > kSweepAxisSq ? out * (1.0f / std::sqrt(lengthSq)) : Vector4{1.0f, 0.0f, 0.0f, 0.0f};
                local = Math::WithW(axis + out * radius, 1.0f);
                const Vector4 moved = clothmath::TransformPoint(local, now.partMatrix);
                m_positions[j] = Math::WithW(moved, m_positions[j].w);
            }
        }
    }
}

}  // namespace qmgl
