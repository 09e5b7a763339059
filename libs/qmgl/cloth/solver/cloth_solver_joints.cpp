// The joint outputs of the solver part (a joint matrix from a node and its
// grid neighbours, written to the joints the outputs name), the node
// normals from the same neighbours, and the pose-blend snapshot.
#include <cmath>
#include <cstring>

#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/part/cloth_sheet_nodes.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr float kAxisTolerance = 1.1920929e-05f;  // squared lengths this small give the fallback axis
constexpr uint32_t kSecondJointArray = 0x80000000u;
constexpr float kNormalEpsilon = 1e-6f;            // shorter cross products give the up normal

// v over its three-lane length, or `fallback` when it is too short.
Vector4 UnitOr(const Vector4& v, const Vector4& fallback)
{
    const float length2 = Math::Dot3(v, v);
    if (length2 <= kAxisTolerance)
        return fallback;
    return Math::WithW(v * (1.0f / std::sqrt(length2)), 0.0f);
}

}  // namespace

Math::Matrix44 CClothNuno3Part::JointMatrixOfNode(uint32_t e) const
{
    const NunvNodeLinks& l = m_links[e];
    const Vector4* p = m_positions;
    const Vector4 unitX{1.0f, 0.0f, 0.0f, 0.0f};
    const Vector4 unitZ{0.0f, 0.0f, 1.0f, 0.0f};
    // A node without either neighbour of an axis takes the fallback axis
    // instead of reading node -1.
    Vector4 x = l.down >= 0 ? p[l.down] - p[e] : (l.up >= 0 ? p[e] - p[l.up] : Vector4{});
    Vector4 z = l.left >= 0 ? p[l.left] - p[e] : (l.right >= 0 ? p[e] - p[l.right] : Vector4{});
    x = UnitOr(x, unitX);
    z = UnitOr(z, unitZ);
    Vector4 y = Math::WithW(Math::Cross3(z, x), 0.0f);
    if (Math::Dot3(y, y) <= kAxisTolerance) {
        Math::PerpendicularPair(&y, &z, x);
    } else {
        y = clothmath::Normalize3OrZero(y);
        z = clothmath::Normalize3OrZero(Math::Cross3(x, y));
        x = clothmath::Normalize3OrZero(Math::Cross3(y, z));
    }
    Math::Matrix44 m{};
    m.r[0] = x;
    m.r[1] = y;
    m.r[2] = z;
    m.r[3] = Math::WithW(p[e], 1.0f);
    m = Math::MatrixMultiply(m, GetRootMatrix());
    m.r[3].w = 1.0f;
    return m;
}

void CClothNuno3Part::WriteJointMatrices(Math::Matrix44* joints, uint32_t count, Math::Matrix44* secondJoints,
                                         uint32_t secondCount) const
{
    ProfileScope scope(m_profiler, ClothSolverScope::kJointOutput);
    // Node frames come from the grid links; mesh parts write theirs apart.
    if (m_links == nullptr)
        return;
    for (uint32_t k = 0; k < m_attachPairCount; ++k) {
        const auto node = static_cast<uint32_t>(m_attachPairs[k].node);
        const auto joint = static_cast<uint32_t>(m_attachPairs[k].target);
        const uint32_t index = joint & ~kSecondJointArray;
        // The joint index comes from the model file: outputs past the
        // array are skipped.
        if ((joint & kSecondJointArray) != 0 && secondJoints != nullptr) {
            if (index < secondCount)
                secondJoints[index] = JointMatrixOfNode(node);
        } else if (joints != nullptr && index < count) {
            joints[index] = JointMatrixOfNode(node);
        }
    }
}

}  // namespace qmgl

namespace qmgl {

void CClothNuno3Part::UpdateNodeNormals()
{
    NormalsFrom(m_positions);
}

void CClothNuno3Part::NormalsFrom(const Math::Vector4* positions)
{
    // The grid links give the neighbours; mesh parts skin their normals.
    if (m_links == nullptr || positions == nullptr)
        return;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        if (!IsMovable(i))
            continue;
        const NunvNodeLinks& l = m_links[i];
        const auto at = [&](int32_t link) { return positions[link >= 0 ? static_cast<uint32_t>(link) : i]; };
        const Math::Vector4 n = Math::Cross3(at(l.down) - at(l.up), at(l.right) - at(l.left));
        const float length2 = Math::Dot3(n, n);
        m_normals[i] = length2 > kNormalEpsilon ? Math::WithW(n * (1.0f / std::sqrt(length2)), 0.0f)
                                                : Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    }
}

void CClothNuno3Part::SnapshotOrRestore()
{
    const uint64_t bytes = sizeof(Math::Vector4) * uint64_t{m_nodeCount};
    if ((m_partFlags & ClothSolverFlag::kBlendRequested) != 0) {
        std::memcpy(static_cast<void*>(m_blendSource), m_positions, bytes);
        m_partFlags = (m_partFlags & ~ClothSolverFlag::kBlendRequested) | ClothSolverFlag::kBlendRunning;
    } else if ((m_partFlags & ClothSolverFlag::kBlendRunning) != 0) {
        std::memcpy(static_cast<void*>(m_positions), m_blendSaved, bytes);
    }
}

}  // namespace qmgl
