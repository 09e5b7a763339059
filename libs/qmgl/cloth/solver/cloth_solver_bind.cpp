// Skeleton segments of mesh cloth: one record per stored segment between
// two joints, linked into chains, and every node bound to its nearest
// segment (and a second one of the same chain when nearly as close).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/solver/cloth_solver_segments.h"
#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr float kNearEndFactor = 1.3f;    // a node this many end radii from a joint is near it
constexpr float kBoundFactor = 1.3f;

struct SavedSegment {
    Matrix44 inverse, current, previous;
};

// The matrix of a joint table position, identity for a missing joint.
Matrix44 JointMatrix(const ClothJointSource& j, uint32_t index)
{
    const bool secondary = (index & kClothSegmentSecondaryBit) != 0;
    const uint32_t at = index & ~kClothSegmentSecondaryBit;
    const Matrix44* list = secondary ? j.secondaryMatrices : j.matrices;
    const uint32_t count = secondary ? j.secondaryCount : j.tableCount;
    return list != nullptr && at < count ? list[at] : Math::IdentityMatrix();
}

Matrix44 InverseOr(const Matrix44& m)
{
    Matrix44 out = Math::IdentityMatrix();
    if (!Matrix34InverseAffine(&out, m))
        out = Math::IdentityMatrix();
    return out;
}

void Store3(float* out, const Vector4& v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Start, end, length and matrices of a segment from the joints' pose.
void PlaceSegment(const CClothNuno3Part& part, ClothSegment& s, const ClothJointSource& joints,
                  const Matrix44& rootInverse)
{
    const Matrix44 a = JointMatrix(joints, s.jointAIndex);
    part.MeasureSegment(s, a, JointMatrix(joints, s.jointBIndex));
    s.current = Math::MatrixMultiply(a, rootInverse);
    s.inverse = InverseOr(s.current);
}

}  // namespace

float CClothNuno3Part::MeasureSegment(ClothSegment& s, const Matrix44& a, const Matrix44& b) const
{
    constexpr float kScaleLow = 0.9999881f;  // a root scale inside this band measures as 1
    constexpr float kScaleHigh = 1.0000119f;
    constexpr float kSmallestScale = 0.001f;
    Store3(s.start, a.r[3]);
    Store3(s.end, b.r[3]);
    float length = clothmath::Length3(Math::WithW(b.r[3] - a.r[3], 0.0f));
    const float scale = GetUniformScale();
    if (scale < kScaleLow || scale > kScaleHigh)
        length /= std::max(scale, kSmallestScale);
    s.length = length;
    return length;
}

bool CClothNuno3Part::SetSegmentProfile(uint32_t index, const uint8_t* record)
{
    if (m_mesh == nullptr || record == nullptr || static_cast<int32_t>(index) < 0 || index >= m_mesh->segmentCount)
        return false;
    ClothSegment& s = m_mesh->segments[index];
    std::memcpy(s.profile, record + 8, sizeof(s.profile));
    std::memcpy(s.extra, record + 24, sizeof(s.extra));
    return BindNodesToSegments(nullptr);
}

bool CClothNuno3Part::BuildSegments(const ClothMeshSource& source, const ClothJointSource* joints)
{
    ClothMeshState& mesh = *m_mesh;
    mesh.segmentCount = 0;
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        mesh.bindings[i].segmentHint = source.segmentHints != nullptr ? source.segmentHints[i] : -1;
    if (source.segmentCount == 0)
        return true;
    const Matrix44 root = joints != nullptr && joints->root != nullptr ? *joints->root : Math::IdentityMatrix();
    const Matrix44 rootInverse = InverseOr(root);
    for (uint32_t i = 0; i < source.segmentCount; ++i) {
        const uint8_t* record = source.segments + uint64_t{i} * kClothSegmentSourceBytes;
        ClothSegment& s = mesh.segments[i];
        s = ClothSegment{};
        std::memcpy(&s.jointA, record, 4);
        std::memcpy(&s.jointB, record + 4, 4);
        std::memcpy(s.profile, record + 8, sizeof(s.profile));
        std::memcpy(s.extra, record + 24, sizeof(s.extra));
        s.parent = s.child = -1;
        s.current = s.inverse = Math::IdentityMatrix();
        if (joints != nullptr && joints->table != nullptr) {
            const auto idA = static_cast<uint32_t>(s.jointA);
            const auto idB = static_cast<uint32_t>(s.jointB);
            const auto lookUp = [&](uint32_t id, uint32_t start) {
                const bool secondary = (id & kClothSegmentSecondaryBit) != 0;
                return ClothFindSegmentJoint(secondary ? joints->secondaryTable : joints->table,
                                             secondary ? joints->secondaryCount : joints->tableCount, id, start);
            };
            s.jointAIndex = lookUp(idA, 0);
            s.jointBIndex = lookUp(idB, s.jointAIndex);
            s.jointA = static_cast<int32_t>(idA & ~kClothSegmentSecondaryBit);
            s.jointB = static_cast<int32_t>(idB & ~kClothSegmentSecondaryBit);
            PlaceSegment(*this, s, *joints, rootInverse);
        }
        s.previous = s.current;
        Store3(s.rootUp, clothmath::Turn(Vector4{0.0f, 1.0f, 0.0f, 0.0f}, s.inverse));
    }
    mesh.segmentCount = source.segmentCount;
    return BindNodesToSegments(joints);
}

bool CClothNuno3Part::BindNodesToSegments(const ClothJointSource* joints)
{
    ClothMeshState& mesh = *m_mesh;
    const uint32_t count = mesh.segmentCount;
    if (count == 0)
        return true;
    IMemoryAllocator* allocator = GetSet()->GetAllocator();
    auto* saved = static_cast<SavedSegment*>(
        allocator->AllocateAligned(sizeof(SavedSegment) * uint64_t{count}, 16, &kClothTag));
    if (saved == nullptr)
        return false;
    const bool posed = joints != nullptr && joints->table != nullptr;
    const Matrix44 rootInverse =
        InverseOr(joints != nullptr && joints->root != nullptr ? *joints->root : Math::IdentityMatrix());
    // Until the sums are closed below, boundRadius, meanRadial and minAxis
    // hold each segment's largest squared distance, radial sum and node count.
    for (uint32_t k = 0; k < count; ++k) {
        ClothSegment& s = mesh.segments[k];
        saved[k] = {s.inverse, s.current, s.previous};
        if (posed)
            PlaceSegment(*this, s, *joints, rootInverse);
        s.parent = s.child = -1;
        s.boundRadius = 0.0f;
        s.meanRadial = 0.0f;
        s.minAxis = 0.0f;
    }
    for (uint32_t j = 0; j < count; ++j) {
        for (uint32_t k = 0; k < j; ++k) {
            if (mesh.segments[k].jointB == mesh.segments[j].jointA) {
                mesh.segments[j].parent = static_cast<int32_t>(k);
                mesh.segments[k].child = static_cast<int32_t>(j);
                break;
            }
        }
    }
    mesh.segmentChainCount = 0;
    for (uint32_t j = 0; j < count; ++j) {
        ClothSegment& s = mesh.segments[j];
        if (s.parent < 0) {
            s.chain = static_cast<int32_t>(mesh.segmentChainCount);
            mesh.segmentChains[mesh.segmentChainCount++] = {static_cast<int32_t>(j), s.length};
        } else {
            // The length goes to the chain the segment joins, not to
            // whichever chain was started last.
            s.chain = mesh.segments[s.parent].chain;
            mesh.segmentChains[s.chain].totalLength += s.length;
        }
    }

    constexpr uint32_t kBindFlags = ClothMeshNodeFlag::kNearSegmentEnd | ClothMeshNodeFlag::kAboveRootStart |
                                    ClothMeshNodeFlag::kNearSegmentEndNeighbour;
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        mesh.nodeRecords[i].flags &= ~kBindFlags;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        ClothNodeBinding& b = mesh.bindings[i];
        const Vector4 p = Math::WithW(mesh.restPositions[i], 1.0f);
        const auto measure = [&](uint32_t k, Vector4* q) {
            *q = clothmath::TransformPoint(p, mesh.segments[k].inverse);
            return ClothSegmentDistanceSq(q->x, q->y, q->z, mesh.segments[k].length);
        };
        Vector4 q{};
        uint32_t nearest = 0;
        float best = FLT_MAX;
        for (uint32_t k = 0; k < count; ++k) {
            const float d = measure(k, &q);
            if (d < best) {
                best = d;
                nearest = k;
            }
        }
        if (b.segmentHint >= 0 && static_cast<uint32_t>(b.segmentHint) < count)
            nearest = static_cast<uint32_t>(b.segmentHint);
        const float d0 = measure(nearest, &q);
        int32_t second = -1;
        float d1 = FLT_MAX;
        for (uint32_t k = 0; k < count; ++k) {
            Vector4 qk{};
            if (k == nearest || mesh.segments[k].chain != mesh.segments[nearest].chain)
                continue;
            const float d = measure(k, &qk);
            if (d < d1) {
                d1 = d;
                second = static_cast<int32_t>(k);
            }
        }
        const auto fill = [&](ClothBindingEntry& e, uint32_t k) {
            Vector4 qk{};
            measure(k, &qk);
            const ClothSegment& s = mesh.segments[k];
            e.segment = static_cast<int32_t>(k);
            e.axisCoord = qk.x;
            e.radialA = qk.y;
            e.radialC = qk.z;
            e.radialDistance = std::sqrt(qk.y * qk.y + qk.z * qk.z);
            // A segment of no length has no axis to place the node along.
            e.axisPosition = s.length > kClothShortSegment ? qk.x / s.length : 0.0f;
            e.direction[0] = e.radialDistance > 0.0f ? qk.y / e.radialDistance : 1.0f;
            e.direction[1] = e.radialDistance > 0.0f ? qk.z / e.radialDistance : 0.0f;
        };
        fill(b.entry[0], nearest);
        if (second >= 0)
            fill(b.entry[1], static_cast<uint32_t>(second));
        else
            b.entry[1] = ClothBindingEntry{-1, 0, 0, 0, {1.0f, 0.0f}, 0, 0, 0};
        ClothSegment& s0 = mesh.segments[nearest];
        s0.boundRadius = std::max(s0.boundRadius, d0);
        s0.meanRadial += b.entry[0].radialDistance;
        s0.minAxis += 1.0f;

        uint32_t& flags = mesh.nodeRecords[i].flags;
        const float axis = q.x;
        if (s0.parent < 0 && axis < -s0.profile[0])
            flags |= ClothMeshNodeFlag::kAboveRootStart;
        const float nearStart = kNearEndFactor * s0.profile[0];
        const float nearEnd = kNearEndFactor * s0.profile[1];
        const float beyond = axis - s0.length;
        if (b.entry[0].axisPosition < 0.5f) {
            if (s0.parent >= 0 && nearStart * nearStart > Math::Dot3(q, q))
                flags |= ClothMeshNodeFlag::kNearSegmentEnd;
        } else if (s0.child >= 0 && nearEnd * nearEnd > q.y * q.y + beyond * beyond + q.z * q.z) {
            flags |= ClothMeshNodeFlag::kNearSegmentEnd;
        }
        b.entryCount = 1;
        b.weight[0] = 1.0f;
        b.weight[1] = 0.0f;
        if (count > 1 && second >= 0)
            b.entryCount = static_cast<int32_t>(ClothSegmentWeights(d0, d1, &b.weight[0], &b.weight[1]));
    }
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        const ClothNodeRecord& r = mesh.nodeRecords[i];
        if ((r.flags & ClothMeshNodeFlag::kNearSegmentEnd) == 0)
            continue;
        for (const int32_t other : {r.word0, r.right, r.up, r.parent}) {
            if (other < 0)
                continue;
            uint32_t& flags = mesh.nodeRecords[other].flags;
            if ((flags & ClothMeshNodeFlag::kNearSegmentEnd) == 0)
                flags |= ClothMeshNodeFlag::kNearSegmentEndNeighbour;
        }
    }
    for (uint32_t k = 0; k < count; ++k) {
        ClothSegment& s = mesh.segments[k];
        const float nodes = s.minAxis;
        s.boundRadius = std::sqrt(s.boundRadius) * kBoundFactor;
        s.meanRadial = nodes > 0.0f ? s.meanRadial / nodes : 1.0f;
        s.minAxis = FLT_MAX;
    }
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        ClothNodeBinding& b = mesh.bindings[i];
        for (int32_t e = 0; e < 2; ++e) {
            ClothBindingEntry& entry = b.entry[e];
            if (entry.segment < 0)
                continue;
            ClothSegment& s = mesh.segments[entry.segment];
            s.minAxis = std::min(s.minAxis, entry.axisCoord);
            entry.localRadius = ClothSegmentLocalRadius(s.profile, entry.axisPosition);
        }
    }
    const float* curve = m_parameters.weightCurve;
    SetWeightCurve(curve[0], curve[1], curve[2], curve[3], m_parameters.weightCurveBlend);
    for (uint32_t k = 0; k < count; ++k) {
        mesh.segments[k].inverse = saved[k].inverse;
        mesh.segments[k].current = saved[k].current;
        mesh.segments[k].previous = saved[k].previous;
    }
    allocator->Free(saved);
    return true;
}

}  // namespace qmgl
