// The strand part object: parameters, the one block of arrays and the
// small operations on nodes, shapes and strands.
#include "qmgl/cloth/strand/strand_part.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/cloth/collision/cloth_collider_list.h"
#include "qmgl/cloth/debug/cloth_profiler.h"
#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/cloth/cloth_vector_math.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/math/gradient_noise.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr float kStrandEps = 1.1920929e-5f;
constexpr float kStrandGravityUnits = -480.0f;  // gravity per unit of the file's scale
constexpr float kStrandRightAngle = 1.5707964f;
// The block is refused past this size: its offsets are kept in 32 bits by
// the arrays' users, and nothing real comes near it.
constexpr uint64_t kStrandMaxBlock = uint64_t{1} << 31;

uint64_t StrandRoundUp16(uint64_t n)
{
    return (n + 15) & ~uint64_t{15};
}

}  // namespace

// --- Parameters ---

void StrandFileParameters::SetDefaults()
{
    std::memset(bytes, 0, sizeof(bytes));
    const auto put = [this](uint32_t offset, float v) { std::memcpy(bytes + offset, &v, 4); };
    put(80, 0.1f);
    put(84, 0.05f);
    bytes[88] = 3;
    const int32_t word = -1;
    std::memcpy(bytes + 112, &word, 4);
    put(116, 1.0f);
    put(120, 1.0f);
    put(124, 1.0f);
}

void StrandFileParameters::Assign(const void* data, uint32_t size)
{
    SetDefaults();
    if (data != nullptr)
        std::memcpy(bytes, data, std::min(size, kSize));
}

float StrandFileParameters::F32(uint32_t offset) const
{
    float v = 0.0f;
    std::memcpy(&v, bytes + offset, 4);
    return v;
}

uint32_t StrandFileParameters::U32(uint32_t offset) const
{
    uint32_t v = 0;
    std::memcpy(&v, bytes + offset, 4);
    return v;
}

void StrandParameters::FromFile(const StrandFileParameters& f)
{
    gravity = Vector4{0.0f, f.F32(0) * kStrandGravityUnits, 0.0f, 0.0f};
    UseBending = f.Flag(4);
    UseTorsion = f.Flag(5);
    UseFriction = f.Flag(6);
    UseRepulsion = f.Flag(7);
    damping = f.F32(8);
    followDamping = f.F32(12);
    frictionCoef = f.F32(16);
    repulsionCoef = f.F32(20);
    BendingCoef = f.F32(24);
    gridResolution = f.U32(28);
    RootBendingCoef = f.F32(32);
    windShielding = f.F32(36);
    windShieldingFactor = f.F32(40);
    for (uint32_t i = 0; i < 4; ++i)
        options[i] = f.Flag(64 + i);
    targetStiffnessRoot = f.F32(68);
    targetStiffnessTip = f.F32(72);
    rootWeightLength = f.F32(76);
    shapeBlendRoot = f.F32(80);
    shapeBlendTip = f.F32(84);
    shapeBlendCurve = f.bytes[88];
    rodFrameMode = f.Flag(89);
    collideAfterDistance = f.Flag(90);
    centrifugalScale = f.F32(92);
    windDrag = f.F32(96);
    windGust = f.F32(100);
    windFrequency = f.F32(104);
    windTimeScale = f.F32(108);
    rodFrameWord = static_cast<int32_t>(f.U32(112));
    bendAngleLimit = f.F32(116);
    bendTwist = f.F32(120);
    bendSpring = f.F32(124);
    dragSpeedThreshold = f.F32(128);
    // NaN clamps to 0, so a broken record cannot reach the solver.
    const auto unit = [](float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; };
    BendingCoef = unit(BendingCoef);
    if (std::fabs(RootBendingCoef) <= kStrandEps)
        RootBendingCoef = BendingCoef;
    RootBendingCoef = unit(RootBendingCoef);
}

// --- Object ---

CStrandPart* CStrandPart::Create(IMemoryAllocator* allocator)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
        if (allocator == nullptr)
            return nullptr;
    }
    void* memory = allocator->AllocateAligned(sizeof(CStrandPart), 16, &kClothTag);
    if (memory == nullptr)
        return nullptr;
    auto* part = new (memory) CStrandPart();
    part->m_allocator = allocator;
    part->SetReferenceCount(1);
    part->m_fileParameters.SetDefaults();
    part->m_parameters.FromFile(part->m_fileParameters);
    part->m_partMatrix = part->m_previousMatrix = part->m_earlierMatrix = Math::IdentityMatrix();
    return part;
}

void CStrandPart::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    ReleaseContents();
    this->~CStrandPart();
    allocator->Free(this);
}

bool StrandJointWorldMatrix(IStrandSkeleton* skeleton, uint32_t joint, Math::Matrix44* out)
{
    return skeleton != nullptr && out != nullptr && skeleton->GetJointWorldMatrix(joint, out);
}

bool StrandJointModelMatrix(IStrandSkeleton* skeleton, uint32_t joint, Math::Matrix44* out)
{
    return skeleton != nullptr && out != nullptr && skeleton->GetJointMatrix(joint, out);
}

bool CStrandPart::StartProfiling(uint32_t index)
{
    StopProfiling();
    m_profiler = CClothProfiler::Create(m_allocator);
    if (m_profiler == nullptr)
        return false;
    if (!m_profiler->Start(1, 1, index)) {
        StopProfiling();
        return false;
    }
    return true;
}

void CStrandPart::StopProfiling()
{
    if (m_profiler != nullptr)
        m_profiler->ReleaseReference();
    m_profiler = nullptr;
}

void CStrandPart::CallUserForce(Vector4* accumulator, const void* nodeArgument, Vector4* force, uint8_t* onceFlag)
{
    bool call = false;
    if (m_userForceMode == 0) {
        call = true;
    } else if (m_userForceMode == 1 || m_userForceMode == 2) {
        call = onceFlag == nullptr || *onceFlag == 0;
        if (call && onceFlag != nullptr)
            *onceFlag = 1;
    }
    if (call && m_userForce != nullptr)
        m_userForce(m_userForceData, nodeArgument, force, this);
    accumulator->x += force->x;
    accumulator->y += force->y;
    accumulator->z += force->z;
}

void CStrandPart::ApplyWindNoise(Vector4* v, uint32_t node, bool recompute, float strength, const Vector4& a,
                                 const Vector4& b, float* nA, float* nB, Vector4* w) const
{
    if (node >= m_nodeCount)
        return;
    const StrandNode& n = m_nodes[node];
    const float strand = static_cast<float>(n.strand);
    if (recompute) {
        const float t = (strand * m_parameters.windFrequency + m_windClock) * 0.01f;
        *nA = GradientNoise3(t * v->x + 0.01f * n.position.x, t * v->y + 0.01f * n.position.y,
                             t * v->z + 0.01f * n.position.z);
    }
    *v = *v * (1.0f - m_parameters.windDrag * *nA);
    if (strength > 0.0f) {
        if (recompute) {
            *nB = GradientNoise1(strand * m_parameters.windFrequency + m_windClock + n.strandParam);
            const float angle = Math::kTwoPi * *nA;
            *w = Math::WithW(a * std::cos(angle) + b * std::sin(angle), 1.0f);
        }
        *v = *v + *w * (strength * *nB * m_parameters.windGust);
    }
}

void CStrandPart::SetColliderList(CClothColliderList* list)
{
    if (list == m_collisionWorld)
        return;
    if (list != nullptr)
        list->AddReference();
    if (m_collisionWorld != nullptr)
        m_collisionWorld->ReleaseReference();
    m_collisionWorld = list;
}

bool CStrandPart::AllocateRestFrames()
{
    if (m_restFrames != nullptr)
        m_allocator->Free(m_restFrames);
    m_restFrames = m_restRelativeFrames = nullptr;
    if (m_nodeCount == 0)
        return true;
    auto* frames = static_cast<Math::Matrix44*>(
        m_allocator->AllocateAlignedCleared(2 * sizeof(Math::Matrix44) * uint64_t{m_nodeCount}, 16, &kClothTag));
    if (frames == nullptr)
        return false;
    m_restFrames = frames;
    m_restRelativeFrames = frames + m_nodeCount;
    return true;
}

void CStrandPart::ReleaseArrays()
{
    if (m_restFrames != nullptr)
        m_allocator->Free(m_restFrames);
    m_restFrames = m_restRelativeFrames = nullptr;
    if (m_block != nullptr)
        m_allocator->Free(m_block);
    m_block = nullptr;
    m_blockSize = 0;
    m_nodes = nullptr;
    m_strandStart = m_segmentStart = m_bendTwistStart = m_strandFlags = nullptr;
    m_tipConstraints = nullptr;
    m_longRange = nullptr;
    m_jointBindings = nullptr;
    m_attachments = nullptr;
    m_attachmentItems = nullptr;
    m_shapes = nullptr;
    m_segments = nullptr;
    m_bendTwist = nullptr;
    m_strandMatrices = m_nodeMatrices = nullptr;
    m_nodeCount = m_strandCount = m_segmentCount = m_bendTwistCount = 0;
    m_jointBindingCount = m_attachmentCount = m_attachmentItemCount = m_longRangeCount = m_shapeCount = 0;
}

bool CStrandPart::AllocateArrays(uint32_t strands, uint32_t nodes, uint32_t shapes, uint32_t jointBindings,
                                 uint32_t attachments, uint32_t attachmentItems)
{
    ReleaseArrays();
    const bool rod = (m_flags & StrandFlag::kRod) != 0;
    const bool tips = (m_flags & StrandFlag::kTipGhosts) != 0;
    // Rod mode: one segment per pair of consecutive nodes of a strand, one
    // bend-twist record per pair of consecutive segments.
    if (rod && uint64_t{nodes} < 2 * uint64_t{strands})
        return false;
    const uint64_t segments = rod ? uint64_t{nodes} - strands : 0;
    const uint64_t bendTwist = rod ? uint64_t{nodes} - 2 * uint64_t{strands} : 0;
    const uint64_t longRange = rod && (m_flags & StrandFlag::kLongRange) != 0 ? segments : 0;
    const uint64_t starts = uint64_t{strands} + 1;

    // Front arrays forwards, each on a 16-byte boundary.
    uint64_t front = 0;
    const auto take = [&front](uint64_t bytes) {
        const uint64_t at = front;
        front += StrandRoundUp16(bytes);
        return at;
    };
    const uint64_t oNodes = take(sizeof(StrandNode) * uint64_t{nodes});
    const uint64_t oStrandStart = take(4 * starts);
    const uint64_t oSegmentStart = take(rod ? 4 * starts : 0);
    const uint64_t oBendTwistStart = take(rod ? 4 * starts : 0);
    const uint64_t oStrandFlags = take(4 * uint64_t{strands});
    const uint64_t oTips = take(tips ? sizeof(StrandTipConstraint) * 5 * uint64_t{strands} : 0);
    const uint64_t oLongRange = take(sizeof(StrandLongRange) * longRange);
    const uint64_t oBindings = take(sizeof(StrandJointBinding) * uint64_t{jointBindings});
    const uint64_t oAttachments = take(sizeof(StrandAttachment) * uint64_t{attachments});
    const uint64_t oItems = take(sizeof(StrandAttachmentItem) * uint64_t{attachmentItems});
    // Back arrays from the end of the block, so that they stay aligned.
    const uint64_t back = StrandRoundUp16(sizeof(StrandCollisionShape) * uint64_t{shapes}) +
                          StrandRoundUp16(sizeof(StrandSegment) * segments) +
                          StrandRoundUp16(sizeof(StrandBendTwist) * bendTwist) +
                          StrandRoundUp16(sizeof(Math::Matrix44) * uint64_t{strands}) +
                          StrandRoundUp16(sizeof(Math::Matrix44) * uint64_t{nodes});
    const uint64_t total = front + back;
    if (total > kStrandMaxBlock)
        return false;
    void* block = m_allocator->AllocateAlignedCleared(std::max<uint64_t>(total, 16), 16, &kClothTag);
    if (block == nullptr)
        return false;
    auto* base = static_cast<uint8_t*>(block);
    uint64_t end = total;
    const auto place = [&end](uint64_t bytes) {
        end -= StrandRoundUp16(bytes);
        return end;
    };
    const uint64_t oShapes = place(sizeof(StrandCollisionShape) * uint64_t{shapes});
    const uint64_t oSegments = place(sizeof(StrandSegment) * segments);
    const uint64_t oBendTwist = place(sizeof(StrandBendTwist) * bendTwist);
    const uint64_t oStrandMatrices = place(sizeof(Math::Matrix44) * uint64_t{strands});
    const uint64_t oNodeMatrices = place(sizeof(Math::Matrix44) * uint64_t{nodes});
    if (oNodeMatrices < front) {
        m_allocator->Free(block);
        return false;
    }
    m_block = block;
    m_blockSize = total;
    m_nodeCount = nodes;
    m_strandCount = strands;
    m_segmentCount = static_cast<uint32_t>(segments);
    m_bendTwistCount = static_cast<uint32_t>(bendTwist);
    m_longRangeCount = static_cast<uint32_t>(longRange);
    m_shapeCount = shapes;
    m_jointBindingCount = jointBindings;
    m_attachmentCount = attachments;
    m_attachmentItemCount = attachmentItems;
    m_nodes = reinterpret_cast<StrandNode*>(base + oNodes);
    m_strandStart = reinterpret_cast<uint32_t*>(base + oStrandStart);
    m_segmentStart = rod ? reinterpret_cast<uint32_t*>(base + oSegmentStart) : nullptr;
    m_bendTwistStart = rod ? reinterpret_cast<uint32_t*>(base + oBendTwistStart) : nullptr;
    m_strandFlags = reinterpret_cast<uint32_t*>(base + oStrandFlags);
    m_tipConstraints = tips ? reinterpret_cast<StrandTipConstraint*>(base + oTips) : nullptr;
    m_longRange = longRange != 0 ? reinterpret_cast<StrandLongRange*>(base + oLongRange) : nullptr;
    m_jointBindings = reinterpret_cast<StrandJointBinding*>(base + oBindings);
    m_attachments = reinterpret_cast<StrandAttachment*>(base + oAttachments);
    m_attachmentItems = reinterpret_cast<StrandAttachmentItem*>(base + oItems);
    m_shapes = reinterpret_cast<StrandCollisionShape*>(base + oShapes);
    m_segments = rod ? reinterpret_cast<StrandSegment*>(base + oSegments) : nullptr;
    m_bendTwist = rod ? reinterpret_cast<StrandBendTwist*>(base + oBendTwist) : nullptr;
    m_strandMatrices = reinterpret_cast<Math::Matrix44*>(base + oStrandMatrices);
    m_nodeMatrices = reinterpret_cast<Math::Matrix44*>(base + oNodeMatrices);
    return true;
}

void CStrandPart::SetFileParameters(const void* data, uint32_t size)
{
    m_fileParameters.Assign(data, size);
    m_parameters.FromFile(m_fileParameters);
    const StrandParameters& p = m_parameters;
    const auto set = [this](uint32_t bits, bool on) { SetFlags(bits, on); };
    set(StrandFlag::kRootGhost | StrandFlag::kBending, p.UseBending != 0);
    set(StrandFlag::kTipGhosts, p.UseTorsion != 0);
    set(StrandFlag::kGrid, p.UseFriction != 0 || p.UseRepulsion != 0);
    set(StrandFlag::kGravityAlignment, p.options[0] != 0);
    set(StrandFlag::kRootWeights, p.options[1] != 0);
    set(StrandFlag::kCentrifugal, p.options[2] != 0);
    set(StrandFlag::kRotateRoot, p.options[3] != 0);
    set(StrandFlag::kRodFrames, p.rodFrameMode != 0);
    set(StrandFlag::kCollideAfterDistance, p.collideAfterDistance != 0);
    set(StrandFlag::kRod | StrandFlag::kLongRange, p.rodMode != 0);
}

// --- Small operations ---

void CStrandPart::SetEnabled(bool on)
{
    SetFlags(StrandFlag::kDisabled, !on);
}

void CStrandPart::PinNode(uint32_t node, const Vector4& position)
{
    if (node >= m_nodeCount)
        return;
    StrandNode& n = m_nodes[node];
    if ((n.nodeFlags & (StrandNodeFlag::kRootGhost | StrandNodeFlag::kTipGhost)) != 0)
        return;
    n.position = position;
    n.nodeFlags |= StrandNodeFlag::kPinned;
    if (n.strand < m_strandCount)
        m_strandFlags[n.strand] |= kStrandHasPinned;
}

void CStrandPart::UnpinAll()
{
    for (uint32_t i = 0; i < m_nodeCount; ++i) {
        m_nodes[i].nodeFlags &= ~StrandNodeFlag::kPinned;
        if (m_nodes[i].strand < m_strandCount)
            m_strandFlags[m_nodes[i].strand] &= ~kStrandHasPinned;
    }
}

void CStrandPart::SetShapeEnabled(int32_t tag, bool enabled)
{
    for (uint32_t i = 0; i < m_shapeCount; ++i) {
        if (m_shapes[i].groupTag == tag)
            m_shapes[i].shapeFlags = enabled ? (m_shapes[i].shapeFlags | 1u) : (m_shapes[i].shapeFlags & ~1u);
    }
}

void CStrandPart::BindShapeObject(CCollisionObject* object, int32_t tag)
{
    for (uint32_t i = 0; i < m_shapeCount; ++i) {
        if (m_shapes[i].groupTag == tag) {
            m_shapes[i].shapeFlags |= 1u;
            m_shapes[i].object = object;
        }
    }
}

void CStrandPart::UnbindShapeObject(CCollisionObject* object)
{
    if (object == nullptr)
        return;
    for (uint32_t i = 0; i < m_shapeCount; ++i) {
        if (m_shapes[i].object == object) {
            m_shapes[i].shapeFlags &= ~1u;
            m_shapes[i].object = nullptr;
        }
    }
}

void CStrandPart::DisableShapes(int32_t tag)
{
    SetShapeEnabled(tag, false);
}

void CStrandPart::CopyStateFrom(const CStrandPart& other)
{
    if (other.m_nodeCount != m_nodeCount || &other == this)
        return;
    m_flags = other.m_flags;
    const uint32_t strands = std::min(m_strandCount, other.m_strandCount);
    if (m_nodeCount != 0) {
        std::memcpy(static_cast<void*>(m_nodes), other.m_nodes, sizeof(StrandNode) * uint64_t{m_nodeCount});
        std::memcpy(static_cast<void*>(m_nodeMatrices), other.m_nodeMatrices,
                    sizeof(Math::Matrix44) * uint64_t{m_nodeCount});
    }
    if (strands != 0)
        std::memcpy(m_strandFlags, other.m_strandFlags, 4 * uint64_t{strands});
}

uint32_t CStrandPart::FileNodeToPartNode(const uint32_t* fileStarts, uint32_t fileNode) const
{
    if (m_strandCount == 0 || fileStarts == nullptr)
        return fileNode;
    uint32_t strand = m_strandCount - 1;
    for (uint32_t s = 0; s + 1 < m_strandCount; ++s) {
        if (fileStarts[s + 1] > fileNode) {
            strand = s;
            break;
        }
    }
    const uint32_t ghost = (m_flags & StrandFlag::kRootGhost) != 0 ? 1 : 0;
    return fileNode + ghost + m_strandStart[strand] - fileStarts[strand];
}

uint32_t CStrandPart::WorkingBegin(uint32_t strand) const
{
    return m_strandStart[strand] + ((m_flags & StrandFlag::kRootGhost) != 0 ? 1 : 0);
}

uint32_t CStrandPart::WorkingEnd(uint32_t strand) const
{
    const uint32_t end = m_strandStart[strand + 1];
    const uint32_t tips = (m_flags & StrandFlag::kTipGhosts) != 0 ? 2 : 0;
    return end >= tips ? end - tips : 0;
}

float CStrandPart::SegmentDirection(uint32_t strand, uint32_t k, Vector4* out) const
{
    const uint32_t i = WorkingBegin(strand) + k;
    if (strand >= m_strandCount || i + 1 >= m_nodeCount) {
        *out = Vector4{};
        return 0.0f;
    }
    const Vector4 d = m_nodes[i].position - m_nodes[i + 1].position;
    const float length = clothmath::Length3(d);
    *out = length > 0.0f ? Vector4{d.x / length, d.y / length, d.z / length, d.w} : Vector4{0.0f, 0.0f, 0.0f, d.w};
    return length;
}

float CStrandPart::SegmentRestLength(uint32_t strand, uint32_t k) const
{
    const uint32_t i = WorkingBegin(strand) + k;
    return strand < m_strandCount && i + 1 < m_nodeCount ? m_nodes[i + 1].restLength : 0.0f;
}

void CStrandPart::SegmentMidpoint(uint32_t strand, uint32_t k, Vector4* out) const
{
    const uint32_t i = WorkingBegin(strand) + k;
    if (strand >= m_strandCount || i + 1 >= m_nodeCount) {
        *out = Vector4{};
        return;
    }
    *out = (m_nodes[i].position + m_nodes[i + 1].position) * 0.5f;
}

Math::Matrix44 CStrandPart::ParentJointMatrix() const
{
    Math::Matrix44 m = Math::IdentityMatrix();
    if (m_skeleton != nullptr && !m_skeleton->GetJointMatrix(m_parentJoint, &m))
        m = Math::IdentityMatrix();
    return m;
}

float CStrandPart::GravityAlignment() const
{
    const Vector4 g = clothmath::Normalize3OrZero(m_parameters.gravity);
    const Vector4 d = clothmath::Normalize3OrZero(clothmath::Turn(m_gravityDirection, m_partMatrix));
    const float c = std::clamp(Math::Dot3(g, d), -1.0f, 1.0f);
    const float a = std::acos(c);
    return a > kStrandRightAngle ? 1.0f : a / kStrandRightAngle;
}

void CStrandPart::BeginFadeStep()
{
    if ((m_flags & StrandFlag::kFadeRequested) != 0) {
        for (uint32_t i = 0; i < m_nodeCount; ++i)
            m_nodes[i].fadeSource = m_nodes[i].position;
        m_flags &= ~StrandFlag::kFadeRequested;
        m_flags |= StrandFlag::kFading;
    } else if ((m_flags & StrandFlag::kFading) != 0) {
        for (uint32_t i = 0; i < m_nodeCount; ++i)
            m_nodes[i].position = m_nodes[i].fadeSaved;
    }
}

}  // namespace qmgl
