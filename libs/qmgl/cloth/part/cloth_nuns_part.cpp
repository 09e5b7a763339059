// The joint sheet part: build and checks of its entry, the update, the
// placement of the fixed nodes, the node matrices and their write-back.
#include "qmgl/cloth/part/cloth_nuns_part.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/cloth/collision/cloth_contact.h"
#include "qmgl/cloth/cloth_scratch_stack.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/cloth/part/cloth_sheet_solver.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_attachment.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr uint32_t kNsNodeCount = 4;
constexpr uint32_t kNsGroupCount = 12;
constexpr uint32_t kNsFixedCount = 16;
constexpr uint32_t kNsExtensionCount = 20;
constexpr uint32_t kNsExtensionBytes = 24;
constexpr uint32_t kNsRangeCount = 28;
constexpr uint32_t kNsParameters = 48;
constexpr uint32_t kNsRest = 192;
constexpr uint32_t kNsLinks = 200;
constexpr uint32_t kNsJoints = 208;
constexpr uint32_t kNsGroups = 216;
constexpr uint32_t kNsFixed = 224;
constexpr uint32_t kNsExtensions = 232;
constexpr uint32_t kNsExtensionData = 240;
constexpr uint32_t kNsRanges = 248;
constexpr uint32_t kNsExtensionRecordBytes = 16;
constexpr uint32_t kNsTopBit = 0x80000000u;  // the id names the parent model's joints
constexpr uint32_t kNsFlagOffset = 24;       // the flags byte of a link record

// Without ranges in the file the reader made one from the default end.
uint32_t NsRangeCount(const uint8_t* entry)
{
    return std::max(clothmath::ReadField<uint32_t>(entry, kNsRangeCount), 1u);
}

// The motion weights of the last tagged extension; null without one, and
// `valid` false when a tagged one does not lie inside the extension data.
const float* NsMotionWeights(const uint8_t* entry, bool* valid)
{
    *valid = true;
    const uint32_t n = clothmath::ReadField<uint32_t>(entry, kNsNodeCount);
    const uint32_t count = clothmath::ReadField<uint32_t>(entry, kNsExtensionCount);
    const uint64_t bytes = clothmath::ReadField<uint32_t>(entry, kNsExtensionBytes);
    const auto* records = clothmath::ReadField<const uint8_t*>(entry, kNsExtensions);
    const auto* data = clothmath::ReadField<const uint8_t*>(entry, kNsExtensionData);
    const float* weights = nullptr;
    for (uint32_t k = 0; k < count && records != nullptr; ++k) {
        const uint8_t* record = records + uint64_t{k} * kNsExtensionRecordBytes;
        if (clothmath::ReadField<uint32_t>(record, 0) != CClothNunsPart::kMotionWeightTag)
            continue;
        const uint64_t offset = clothmath::ReadField<uint32_t>(record, 4);
        // The n weights must lie inside the extension data, on a float boundary.
        if (data == nullptr || offset + 4 * uint64_t{n} > bytes || offset % 4 != 0) {
            *valid = false;
            return nullptr;
        }
        weights = reinterpret_cast<const float*>(data + offset);
    }
    return weights;
}

bool NsEntryUsable(const uint8_t* entry)
{
    const uint32_t n = clothmath::ReadField<uint32_t>(entry, kNsNodeCount);
    const auto* rest = clothmath::ReadField<const Vector4*>(entry, kNsRest);
    const auto* links = clothmath::ReadField<const NunsNodeLinks*>(entry, kNsLinks);
    const auto* joints = clothmath::ReadField<const uint32_t*>(entry, kNsJoints);
    const uint32_t fixedCount = clothmath::ReadField<uint32_t>(entry, kNsFixedCount);
    const auto* fixed = clothmath::ReadField<const NunsFixedNode*>(entry, kNsFixed);
    const auto* ranges = clothmath::ReadField<const uint32_t*>(entry, kNsRanges);
    ClothParameters parameters;
    std::memcpy(&parameters, entry + kNsParameters, sizeof(parameters));
    if (n == 0 || n > CClothNunsPart::kMaximumNodes || rest == nullptr || links == nullptr || joints == nullptr ||
        ranges == nullptr || (fixedCount != 0 && fixed == nullptr) || !(parameters.stepsPerSecond > 0.0f) ||
        !std::isfinite(parameters.stepsPerSecond))
        return false;
    if (clothmath::ReadField<uint32_t>(entry, kNsGroupCount) != 0 &&
        clothmath::ReadField<const int32_t*>(entry, kNsGroups) == nullptr)
        return false;
    if (!ClothSheetLinksUsable(links, sizeof(NunsNodeLinks), n))
        return false;
    for (uint32_t k = 0; k < fixedCount; ++k) {
        const NunsFixedNode& record = fixed[k];
        if (record.node >= n || record.influenceCount > kClothSheetMaximumInfluences)
            return false;
        for (uint32_t j = 0; j < record.influenceCount; ++j) {
            if (!(record.weights[j] > 0.0f) && static_cast<uint32_t>(record.ids[j]) >= n)
                return false;
        }
    }
    for (uint32_t k = 0; k < NsRangeCount(entry); ++k) {
        if (ranges[2 * k] > ranges[2 * k + 1] || ranges[2 * k + 1] >= n)
            return false;
    }
    bool weightsValid = true;
    (void)NsMotionWeights(entry, &weightsValid);
    return weightsValid;
}

// v normalised, or `fallback` when v has no direction.
Vector4 NsDirection(const Vector4& v, const Vector4& fallback)
{
    const Vector4 unit = clothmath::Normalize3OrZero(v);
    return clothmath::Dot3(unit, unit) > 0.0f ? unit : Math::WithW(fallback, 0.0f);
}

}  // namespace

CClothPart* CClothNunsPart::Create(CClothSet* set, const uint8_t* entry, CG1MModel* modelData,
                                   IModelAttachment* attachment, CG1MModel* parentModelData, int32_t extraShapeSlots,
                                   bool doubleBuffering)
{
    if (set == nullptr || entry == nullptr || modelData == nullptr || !NsEntryUsable(entry))
        return nullptr;
    const uint32_t n = clothmath::ReadField<uint32_t>(entry, kNsNodeCount);
    return CreateSheet(set, entry, modelData, attachment, parentModelData, extraShapeSlots, doubleBuffering,
                       AlignBlock(sizeof(CClothNunsPart)) + NodeArrayBytes(n, doubleBuffering) +
                           uint64_t{n} * sizeof(Matrix44),
                       clothmath::ReadField<uint32_t>(entry, kNsGroupCount),
                       clothmath::ReadField<const int32_t*>(entry, kNsGroups), &Make);
}

CClothSheetPart* CClothNunsPart::Make(void* block)
{
    return new (block) CClothNunsPart();
}

bool CClothNunsPart::Build(CClothSet* set, const uint8_t* entry, bool doubleBuffering)
{
    std::memcpy(&m_parameters, entry + kNsParameters, sizeof(m_parameters));
    DeriveClothParameters(m_parameters, &m_derived);
    SetGravity(m_derived.gravity);
    m_accumulator = 0.0f;
    m_elapsed = 0.0f;
    const uint32_t n = clothmath::ReadField<uint32_t>(entry, kNsNodeCount);
    m_fixedRecordCount = clothmath::ReadField<uint32_t>(entry, kNsFixedCount);
    m_rangeCount = NsRangeCount(entry);
    m_ranges = clothmath::ReadField<const uint32_t*>(entry, kNsRanges);
    m_links = clothmath::ReadField<const NunsNodeLinks*>(entry, kNsLinks);
    m_jointIds = clothmath::ReadField<const uint32_t*>(entry, kNsJoints);
    m_fixed = clothmath::ReadField<const NunsFixedNode*>(entry, kNsFixed);

    m_previous = LayOutNodes(AlignBlock(sizeof(CClothNunsPart)), n,
                             clothmath::ReadField<const Vector4*>(entry, kNsRest), doubleBuffering);
    m_matrices = reinterpret_cast<Matrix44*>(reinterpret_cast<uint8_t*>(this) + AlignBlock(sizeof(CClothNunsPart)) +
                                             NodeArrayBytes(n, doubleBuffering));
    for (uint32_t i = 0; i < n; ++i) {
        m_previous[i] = m_current[i];
        m_matrices[i] = Math::IdentityMatrix();
    }
    SetFreeSpans(m_ranges, m_rangeCount);
    SetListedGroups(clothmath::ReadField<uint32_t>(entry, kNsGroupCount),
                    clothmath::ReadField<const int32_t*>(entry, kNsGroups));
    bool weightsValid = true;
    m_motionWeights = NsMotionWeights(entry, &weightsValid);
    ClothSheetRestBasis(View(), &m_restBasis, &m_restInverse);

    // Scratch: normals, then the shape and contact blocks of a step.
    const uint64_t bytes = ClothScratchStack::PushBytes(uint64_t{n} * sizeof(Vector4)) +
                           ClothScratchStack::PushBytes(uint64_t{GetShapeCapacity()} * sizeof(ClothShapeStep)) +
                           ClothScratchStack::PushBytes(uint64_t{n} * sizeof(ClothContact));
    if (bytes > UINT32_MAX)
        return false;
    return set->RequestScratch(static_cast<uint32_t>(bytes));
}

ClothSheetView CClothNunsPart::View()
{
    ClothSheetView view;
    view.current = m_current;
    view.previous = m_previous;
    view.rest = m_rest;
    view.links = reinterpret_cast<const uint8_t*>(m_links);
    view.stride = sizeof(NunsNodeLinks);
    view.nodeCount = m_nodeCount;
    view.fixedByFlag = true;
    view.fixedFlagOffset = kNsFlagOffset;
    view.parameters = &m_parameters;
    view.derived = &m_derived;
    view.restBasis = &m_restBasis;
    view.restInverse = &m_restInverse;
    return view;
}

void CClothNunsPart::SetAccelerationProfile(uint32_t count, const float* values)
{
    m_profileCount = values != nullptr ? count : 0;
    m_profile = values;
}

void CClothNunsPart::UpdateVariantMask()
{
    CClothPart::UpdateVariantMask();
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        MarkVariantsLackingJoint(m_jointIds[i]);
}

void CClothNunsPart::ClearMotion()
{
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        m_previous[i] = m_current[i];
}

void CClothNunsPart::Advance(Vector4* normals, const ClothPartSnapshot* snapshot, float dt)
{
    PlaceFixedNodes(m_current, normals, snapshot);
    CopyPublishedFreeNodes();
    if (GetKindWord() != 0)
        Simulate(normals, snapshot, dt);
    else
        FollowRoot(dt, snapshot);
}

bool CClothNunsPart::JointMatrix(int32_t id, const ClothPartSnapshot* snapshot, Matrix44* out) const
{
    const auto word = static_cast<uint32_t>(id);
    if (snapshot == nullptr) {
        if (GetAttachment() == nullptr)
            return false;
        GetAttachment()->GetMatrix(id, out);
        return true;
    }
    const bool parent = (word & kNsTopBit) != 0;
    const int16_t* map = parent ? snapshot->parentMap : snapshot->ownerMap;
    const int32_t count = parent ? snapshot->parentMapCount : snapshot->ownerMapCount;
    const int32_t joints = parent ? snapshot->parentJointCount : snapshot->ownerJointCount;
    const Matrix44* source = parent ? snapshot->parentJoints : snapshot->ownerJoints;
    const uint32_t joint = word & ~kNsTopBit;
    if (map == nullptr || source == nullptr || joint >= static_cast<uint32_t>(std::max(count, 0)) || map[joint] < 0 ||
        map[joint] >= joints)
        return false;
    *out = source[map[joint]];
    return true;
}

void CClothNunsPart::PlaceFixedNodes(Vector4* positions, Vector4* normals, const ClothPartSnapshot* snapshot)
{
    Matrix44 inverse = Math::IdentityMatrix();
    if (snapshot != nullptr && snapshot->root != nullptr) {
        Matrix44 root = *snapshot->root;
        root.r[0].w = root.r[1].w = root.r[2].w = 0.0f;
        root.r[3].w = 1.0f;
        (void)Matrix34InverseAffine(&inverse, root);
    } else if (GetAttachment() != nullptr) {
        GetAttachment()->GetInverseMatrix(GetRootJoint(), &inverse);
    }
    for (uint32_t k = 0; k < m_fixedRecordCount; ++k) {
        const NunsFixedNode& record = m_fixed[k];
        Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
        Vector4 normal{0.0f, 0.0f, 0.0f, 1.0f};
        for (uint32_t j = 0; j < record.influenceCount; ++j) {
            const float w = record.weights[j];
            Vector4 p, nrm;
            if (w > 0.0f) {
                Matrix44 joint;
                if (!JointMatrix(record.ids[j], snapshot, &joint))
                    continue;
                p = clothmath::TransformPoint(joint.r[3], inverse) * w;
                nrm = clothmath::Turn(joint.r[2], inverse) * w;
            } else {
                const auto node = static_cast<uint32_t>(record.ids[j]);
                p = positions[node] * -w;
                nrm = normals[node] * -w;
            }
            position = Vector4{position.x + p.x, position.y + p.y, position.z + p.z, 1.0f};
            normal = Vector4{normal.x + nrm.x, normal.y + nrm.y, normal.z + nrm.z, 1.0f};
        }
        // A normal that sums to nothing stays zero (its node then feels no
        // normal drag) rather than becoming NaN.
        positions[record.node] = position;
        normals[record.node] = Math::WithW(clothmath::Normalize3OrZero(normal), 1.0f);
    }
}

void CClothNunsPart::Simulate(Vector4* normals, const ClothPartSnapshot* snapshot, float dt)
{
    ClothSheetStep settings;
    settings.forceCallback = false;
    settings.profile = m_profile;
    settings.profileCount = m_profileCount;
    if (!VerletStep(normals, snapshot, dt, View(), settings))
        return;
    if (m_motionWeights != nullptr) {
        for (uint32_t i = 0; i < m_nodeCount; ++i) {
            if (IsFixed(i))
                continue;
            const float u = m_motionWeights[i];
            const Vector4 blended = m_previous[i] * (1.0f - u) + m_current[i] * u;
            m_current[i] = Math::WithW(blended, m_previous[i].w);
        }
    }
    UpdateNodeMatrices();
}

void CClothNunsPart::UpdateNodeMatrices()
{
    // Nodes lacking both links of an axis, or whose neighbours coincide with
    // them, keep the rest basis's axis there instead of a NaN matrix.
    const Vector4* p = m_current;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        const NunvNodeLinks& l = m_links[i].links;
        Vector4 d{}, s{};
        if (l.down >= 0)
            d = p[l.down] - p[i];
        else if (l.up >= 0)
            d = p[i] - p[l.up];
        if (l.left >= 0)
            s = p[l.left] - p[i];
        else if (l.right >= 0)
            s = p[i] - p[l.right];
        const Vector4 down = NsDirection(d, m_restBasis.r[1]);
        const Vector4 side = NsDirection(s, m_restBasis.r[0]);
        const Vector4 normal = NsDirection(clothmath::Cross3(side, down), m_restBasis.r[2]);
        const Vector4 tangent = NsDirection(clothmath::Cross3(down, normal), m_restBasis.r[0]);
        Matrix44& m = m_matrices[i];
        m.r[0] = NsDirection(clothmath::Cross3(normal, tangent), m_restBasis.r[1]);
        m.r[1] = normal;
        m.r[2] = tangent;
        m.r[3] = Vector4{p[i].x, p[i].y, p[i].z, m.r[3].w};
    }
}

void CClothNunsPart::WriteJoints(Matrix44* jointMatrices, uint32_t variant)
{
    if (jointMatrices == nullptr)
        return;
    int32_t count = 0;
    const int16_t* map = GetModelData()->GetVariantJointMap(variant, &count);
    const int32_t joints = GetModelData()->GetVariantJointCount(variant);
    if (map == nullptr)
        return;
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        const uint32_t id = m_jointIds[i];
        // Joints the variant does not map (or maps past its joints) stay.
        if (id >= static_cast<uint32_t>(std::max(count, 0)) || map[id] < 0 || map[id] >= joints)
            continue;
        jointMatrices[map[id]] = Math::MatrixMultiply(m_matrices[i], GetRootMatrix());
    }
}

void CClothNunsPart::Reset(Vector4* normals, const ClothPartSnapshot* snapshot, bool scaled, float)
{
    if (!BeginReset(snapshot))
        return;
    PlaceFixedNodes(m_current, normals, snapshot);
    for (uint32_t k = 0; k < m_rangeCount; ++k) {
        for (uint32_t i = m_ranges[2 * k]; i <= m_ranges[2 * k + 1]; ++i)
            m_current[i] = m_rest[i];
    }
    for (uint32_t i = 0; i < m_nodeCount; ++i)
        m_previous[i] = m_current[i];
    FreeNodeNormals(normals, m_links, sizeof(NunsNodeLinks));
    PushOutFreeNodes(normals, snapshot);
    const uint32_t calls = WarmUpCalls(m_derived.warmUpTime, m_derived.warmUpStep, scaled, kMaximumWarmUpCalls);
    for (uint32_t k = 0; k < calls; ++k)
        Simulate(normals, snapshot, m_derived.warmUpStep);
    Simulate(normals, snapshot, 1.0f / m_derived.stepsPerSecond);
    EndReset(snapshot);
}

}  // namespace qmgl
