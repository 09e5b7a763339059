// Parameter changes of a solver part at run time: the core fields, the
// three derived groups re-applied only when their values move, and the
// node weight curve of mesh parts.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmgl/cloth/cloth_global_overrides.h"
#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/world_up_vector.h"

namespace qmgl {
namespace {

constexpr float kParameterChange = 1.1920929e-5f;  // smaller moves keep the derived state
constexpr uint32_t kCoreParameterBytes = 176;      // the fields every apply copies
constexpr float kSegmentWeightScale = 1.3f;        // a node at the bound radius weighs 1.3 / 1.3

bool Moved(const float* a, const float* b, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (std::fabs(a[i] - b[i]) > kParameterChange)
            return true;
    }
    return false;
}

}  // namespace

void CClothNuno3Part::ApplyCoreParameters(const ClothSolverParameters& record)
{
    if (&record != &m_parameters)
        std::memcpy(static_cast<void*>(&m_parameters), &record, kCoreParameterBytes);
    m_stepRate = kDefaultStepRate;
    m_settleTime = record.settleTime;
    m_settleStep = 1.0f / kDefaultStepRate;
    SetGravity(Math::WithW(*GetWorldUpVector() * (record.gravityScale * kClothGravity), 0.0f));
    if (record.alwaysLimitDisplacement == 1)
        m_partFlags |= ClothSolverFlag::kAlwaysLimitDisplacement;
    else
        m_partFlags &= ~ClothSolverFlag::kAlwaysLimitDisplacement;
    if ((m_partFlags & ClothSolverFlag::kBuilt) != 0) {
        if (record.orderListMode == 1 && m_entry != nullptr) {
            BuildOrderList(GridSourceOf(m_entry));
        } else {
            FreeOrderList();
            m_partFlags &= ~ClothSolverFlag::kOwnsOrderList;
        }
    }
    if ((record.optionBits & 2u) != 0)
        m_partFlags |= ClothSolverFlag::kOptionBit1;
    else
        m_partFlags &= ~ClothSolverFlag::kOptionBit1;
}

void CClothNuno3Part::ApplyParameters(const ClothSolverParameters& record)
{
    ApplyCoreParameters(record);
    const ClothSolverParameters& now = m_parameters;
    if (Moved(record.angleLimits, now.angleLimits, 4) || Moved(&record.angleLimitScale, &now.angleLimitScale, 1))
        SetAngleLimits(record.angleLimits, record.angleLimitScale);
    if (Moved(record.weightCurve, now.weightCurve, 4) || Moved(&record.weightCurveBlend, &now.weightCurveBlend, 1))
        SetWeightCurve(record.weightCurve[0], record.weightCurve[1], record.weightCurve[2], record.weightCurve[3],
                       record.weightCurveBlend);
    if (Moved(record.chainRanges, now.chainRanges, 4))
        SetChainRanges(record.chainRanges[0], record.chainRanges[1], record.chainRanges[2], record.chainRanges[3]);
    m_parameters = record;
    // Children take the same record; a part already applying (a list that
    // loops back) is skipped.
    if (m_lod == nullptr || m_lod->applying)
        return;
    m_lod->applying = true;
    for (uint32_t i = 0; i < m_lod->count; ++i) {
        if (m_lod->children[i] != nullptr)
            m_lod->children[i]->ApplyParameters(record);
    }
    m_lod->applying = false;
}

void CClothNuno3Part::SetWeightCurve(float x1, float y1, float x2, float y2, float blend)
{
    if (m_mesh == nullptr)
        return;
    ClothMeshState& mesh = *m_mesh;
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        mesh.nodeRecords[i].weight = 0.0f;
    float largest = 0.0f;
    for (uint32_t k = 0; k < mesh.weightCount; ++k)
        largest = std::max(largest, mesh.weights[k].maxDistance);
    const float f = std::fabs(largest) <= kParameterChange ? 1.0f : 1.0f / largest;
    for (uint32_t k = 0; k < mesh.weightCount; ++k)
        mesh.nodeRecords[mesh.weights[k].node].weight = mesh.weights[k].maxDistance * f;
    if (mesh.segmentCount != 0) {
        const float v = std::clamp(blend, 0.0f, 1.0f);
        for (uint32_t i = 0; i < m_nodeCount; ++i) {
            const ClothBindingEntry& e = mesh.bindings[i].entry[0];
            const float bound = mesh.segments[e.segment].boundRadius;
            const float w = bound != 0.0f ? kSegmentWeightScale * e.radialDistance / bound : 0.0f;
            float& weight = mesh.nodeRecords[i].weight;
            weight = (1.0f - v) * weight + v * std::clamp(w, 0.0f, 1.0f);
        }
    }
    ClothWeightCurve curve;
    curve.Build(x1, y1, x2, y2);
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        float& weight = mesh.nodeRecords[i].weight;
        weight = m_depth[i] != 0 ? curve.Map(weight) : 0.0f;
    }
}

}  // namespace qmgl
