// Construction, teardown, flags, root capture and the variant mask of the
// cloth part base; the shape list is in cloth_part_shapes.cpp.
#include "qmgl/cloth/cloth_part.h"

#include <algorithm>
#include <new>

#include "qmgl/cloth/cloth_global_overrides.h"
#include "qmgl/cloth/cloth_part_layout.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/collision/cloth_shape_source.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/native_critical_section.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_attachment.h"
#include "qmgl/model/world_up_vector.h"

namespace qmgl {
namespace {

constexpr float kStepDisplacementUnits = 1000.0f; // SetStepDisplacementLimit stores value x 1000
constexpr uint32_t kTopBit = 0x80000000u;         // joint ids of the parent model

}  // namespace

uint64_t CClothPart::ShapeBlockBytes(uint32_t shapes, uint32_t buffers)
{
    return cloth_layout::ShapeBlockBytes(shapes, buffers);
}

uint64_t CClothPart::ComputeShapeBlockSize(const CG1MModel* modelData, uint32_t groupCount, const int32_t* groups,
                                           uint32_t extraSlots, bool doubleBuffering)
{
    uint64_t shapes = extraSlots;
    const uint8_t* table = modelData != nullptr ? modelData->GetCollisionShapeGroups() : nullptr;
    for (uint32_t i = 0; i < groupCount && groups != nullptr; ++i) {
        ClothShapeGroupView group;
        if (GetClothShapeGroup(table, groups[i], &group))
            shapes += group.count;
    }
    if (shapes > cloth_layout::kMaximumShapes)
        shapes = cloth_layout::kMaximumShapes;
    return cloth_layout::ShapeBlockBytes(static_cast<uint32_t>(shapes), doubleBuffering ? 2 : 1);
}

void CClothPart::Construct(uint32_t totalSize, uint32_t objectSize, CClothSet* set, CG1MModel* modelData,
                           IModelAttachment* attachment, int32_t rootJoint, CG1MModel* parentModelData,
                           bool doubleBuffering)
{
    m_totalSize = totalSize;
    m_variantMask = 0;
    m_rootMatrix = Math::IdentityMatrix();
    m_rootInverse = Math::IdentityMatrix();
    m_rootVelocity = Math::Vector4{};
    m_rootAngularVelocity = Math::Vector4{};
    m_flags = ClothPartFlag::kResetRequest;
    if (kClothTeleportCheckDefault)
        m_flags |= ClothPartFlag::kTeleportCheck;
    if (kClothAccelerationLimitDefault)
        m_flags |= ClothPartFlag::kAccelerationLimit;
    m_rootJoint = rootJoint;
    m_kindWord = 2;
    m_collisionSwitch = 1;
    m_gravity = *GetWorldUpVector() * kClothGravity;
    m_externalForce = Math::Vector4{};
    m_attachment = attachment;
    m_modelData = modelData;
    if (modelData != nullptr)
        modelData->AddReference();
    m_parentModelData = parentModelData;
    if (parentModelData != nullptr)
        parentModelData->AddReference();
    m_teleportLimits[0] = kClothTeleportLinearLimitSq;
    m_teleportLimits[1] = kClothTeleportAngularLimitSq;
    m_accelerationScales[0] = kClothAccelerationLinearScaleSq;
    m_accelerationScales[1] = kClothAccelerationAngularScaleSq;
    m_motionScale = 1.0f;
    m_warmUpFactor = -1.0f;
    m_stepDisplacementLimit = kClothStepDisplacementLimit;
    m_accelerationScale = 0.0f;
    m_set = set;
    m_listedGroupCount = 0;
    m_listedGroups = nullptr;
    m_forceCallback = ClothForceCallback{};
    m_shapeCount = 0;

    // The trailing block: as many shape slots as fit with the lock and the
    // snapshot buffers sized for them.
    m_snapshotBuffers = doubleBuffering ? 2 : 1;
    const uint64_t start = cloth_layout::AlignUp(objectSize);
    const uint64_t usable = totalSize > start ? totalSize - start : 0;
    uint8_t* block = reinterpret_cast<uint8_t*>(this) + start;
    m_shapes = nullptr;
    m_shapeCapacity = 0;
    m_lock = nullptr;
    m_snapshots[0] = m_snapshots[1] = nullptr;
    if (cloth_layout::ShapeBlockBytes(0, m_snapshotBuffers) <= usable) {
        const uint32_t capacity = cloth_layout::CapacityFor(usable, m_snapshotBuffers);
        const cloth_layout::Offsets at = cloth_layout::Layout(capacity, m_snapshotBuffers);
        m_shapes = reinterpret_cast<ClothShapeInstance*>(block);
        m_shapeCapacity = capacity;
        if (doubleBuffering)
            m_lock = new (block + at.lock) NativeCriticalSection();
        m_snapshots[0] = block + at.snapshot[0];
        m_snapshots[1] = doubleBuffering ? block + at.snapshot[1] : m_snapshots[0];
    }
    m_snapshotIndex = 0;
}

CClothPart::~CClothPart()
{
    Lock();
    if (!IsShapeStorageInside() && m_shapes != nullptr && m_set != nullptr)
        m_set->GetAllocator()->Free(m_shapes);
    m_shapes = nullptr;
    m_shapeCount = 0;
    m_shapeCapacity = 0;
    Unlock();
    if (m_modelData != nullptr)
        m_modelData->ReleaseReference();
    if (m_parentModelData != nullptr)
        m_parentModelData->ReleaseReference();
    m_modelData = nullptr;
    m_parentModelData = nullptr;
    if (m_lock != nullptr)
        m_lock->~NativeCriticalSection();
    m_lock = nullptr;
}

void CClothPart::Destroy()
{
    CClothSet* set = m_set;
    IMemoryAllocator* allocator = set->GetAllocator();
    set->ReleaseScratch();
    this->~CClothPart();
    allocator->Free(this);
}

bool CClothPart::IsShapeStorageInside() const
{
    const auto* begin = reinterpret_cast<const uint8_t*>(this);
    const auto* shapes = reinterpret_cast<const uint8_t*>(m_shapes);
    return shapes >= begin && shapes < begin + m_totalSize;
}

void CClothPart::Lock() const
{
    if (m_lock != nullptr)
        m_lock->Enter();
}

void CClothPart::Unlock() const
{
    if (m_lock != nullptr)
        m_lock->Leave();
}

bool CClothPart::GetBounds(Math::Vector4*, Math::Vector4*, bool)
{
    return false;
}

void CClothPart::Update(float) {}

bool CClothPart::GetOutputNode(uint32_t, int32_t*, Math::Matrix44*) const
{
    return false;
}

void CClothPart::WriteJoints(Math::Matrix44*, uint32_t) {}

void CClothPart::SolverStep(float, Math::Matrix44*, uint32_t, Math::Matrix44*, uint32_t) {}

void CClothPart::CopyLinkedNodeRanges(CClothPart* const*, uint32_t) {}

void CClothPart::SetColliderList(CClothColliderList*) {}

void CClothPart::ResetMotion()
{
    CaptureRootMatrix();
}

void CClothPart::UpdateFromSnapshot(float dt, const ClothPartSnapshot*)
{
    Update(dt);
}

void CClothPart::SolverStepFromSnapshot(float dt, const ClothPartSnapshot* snapshot)
{
    if (snapshot == nullptr) {
        SolverStep(dt, nullptr, 0, nullptr, 0);
        return;
    }
    SolverStep(dt, snapshot->ownerJoints, static_cast<uint32_t>(std::max(snapshot->ownerJointCount, 0)),
               snapshot->parentJoints, static_cast<uint32_t>(std::max(snapshot->parentJointCount, 0)));
}

void CClothPart::SwapBuffers(int32_t) {}

void CClothPart::WriteDebugText(IClothDebugWriter*) {}

bool CClothPart::TakeSnapshot(const ClothModelLink& link)
{
    if (m_snapshotBuffers != 2 || m_snapshots[0] == nullptr)
        return false;
    Lock();
    auto* snapshot = static_cast<ClothPartSnapshot*>(m_snapshots[m_snapshotIndex & 1]);
    m_snapshotIndex ^= 1;
    auto mapOf = [](const ClothModelLink* l, int32_t* mapCount, const int16_t** map, int32_t* joints) {
        *mapCount = 0;
        *map = nullptr;
        *joints = 0;
        if (l == nullptr || l->modelData == nullptr)
            return;
        *map = l->modelData->GetVariantJointMap(l->variant, mapCount);
        *joints = l->modelData->GetVariantJointCount(l->variant);
    };
    snapshot->ownerJoints = link.jointMatrices;
    snapshot->parentJoints = link.parent != nullptr ? link.parent->jointMatrices : nullptr;
    mapOf(&link, &snapshot->ownerMapCount, &snapshot->ownerMap, &snapshot->ownerJointCount);
    mapOf(link.parent, &snapshot->parentMapCount, &snapshot->parentMap, &snapshot->parentJointCount);
    snapshot->root = m_attachment != nullptr ? m_attachment->GetMatrixPointer(m_rootJoint) : nullptr;
    const Math::Matrix44** shapes = snapshot->ShapeMatrices();
    for (uint32_t i = 0; i < m_shapeCount; ++i) {
        const ClothShapeInstance& shape = m_shapes[i];
        shapes[i] = shape.attachment != nullptr ? shape.attachment->GetMatrixPointer(ClothShapeJoint(shape.source))
                                                : nullptr;
    }
    Unlock();
    return true;
}

void CClothPart::MarkVariantsLackingJoint(uint32_t joint)
{
    const CG1MModel* model = (joint & kTopBit) != 0 ? m_parentModelData : m_modelData;
    if (model == nullptr)
        return;
    const uint32_t index = joint & ~kTopBit;
    for (uint32_t v = 0; v < model->GetVariantCount(); ++v) {
        int32_t count = 0;
        const int16_t* map = model->GetVariantJointMap(v, &count);
        if (map == nullptr || index >= static_cast<uint32_t>(count) || map[index] < 0)
            m_variantMask |= 1u << (v % 32);
    }
}

void CClothPart::UpdateVariantMask()
{
    MarkVariantsLackingJoint(static_cast<uint32_t>(m_rootJoint));
    for (uint32_t g = 0; g < m_listedGroupCount; ++g) {
        ClothShapeGroupView group;
        if (!ListedGroup(g, &group) || group.id != kClothDefaultCollisionGroup)
            continue;
        for (uint32_t s = 0; s < group.count; ++s)
            MarkVariantsLackingJoint(static_cast<uint32_t>(ClothShapeJoint(group.Shape(s))));
    }
}

void CClothPart::CaptureRootMatrix(const ClothPartSnapshot* snapshot)
{
    Math::Matrix44 m = Math::IdentityMatrix();
    if (snapshot != nullptr && snapshot->root != nullptr) {
        m = *snapshot->root;
        m.r[0].w = 0.0f;
        m.r[1].w = 0.0f;
        m.r[2].w = 0.0f;
        m.r[3].w = 1.0f;
    } else if (m_attachment != nullptr) {
        m_attachment->GetMatrix(m_rootJoint, &m);
    }
    m_rootMatrix = m;
    m_rootVelocity = Math::Vector4{};
    m_rootAngularVelocity = Math::Vector4{};
    (void)Matrix34InverseAffine(&m_rootInverse, m);
    SetFlags(ClothPartFlag::kRootCaptured, true);
}

void CClothPart::SetParentModel(CG1MModel* parentModelData)
{
    if (parentModelData != nullptr)
        parentModelData->AddReference();
    if (m_parentModelData != nullptr)
        m_parentModelData->ReleaseReference();
    m_parentModelData = parentModelData;
    SetFlags(ClothPartFlag::kResetRequest, true);
    UpdateVariantMask();
}

void CClothPart::ClearParentModel()
{
    if (m_parentModelData != nullptr)
        m_parentModelData->ReleaseReference();
    m_parentModelData = nullptr;
}

void CClothPart::SetFlags(uint32_t bits, bool on)
{
    Lock();
    m_flags = on ? (m_flags | bits) : (m_flags & ~bits);
    Unlock();
}

void CClothPart::RequestScaledReset(float factor)
{
    Lock();
    m_flags |= ClothPartFlag::kScaledReset;
    m_warmUpFactor = factor;
    Unlock();
}

void CClothPart::RequestRootHistoryReset(float factor)
{
    Lock();
    m_flags |= ClothPartFlag::kRestartRootHistory;
    m_warmUpFactor = factor;
    Unlock();
}

void CClothPart::SetExternalForce(const Math::Vector4& force)
{
    m_externalForce = Math::WithW(force, 0.0f);
}

void CClothPart::SetTeleportLimits(float linear, float angular)
{
    m_teleportLimits[0] = linear * linear;
    m_teleportLimits[1] = angular * angular;
}

void CClothPart::SetAccelerationScales(float linear, float angular)
{
    m_accelerationScales[0] = linear * linear;
    m_accelerationScales[1] = angular * angular;
}

void CClothPart::SetStepDisplacementLimit(float value)
{
    m_stepDisplacementLimit = value * kStepDisplacementUnits;
}

void CClothPart::SetForceCallback(const ClothForceCallback& callback)
{
    m_forceCallback = callback;
    SetFlags(ClothPartFlag::kForceCallback, callback.callback != nullptr);
}

ClothPartSnapshot* CClothPart::FlipSnapshot()
{
    Lock();
    auto* previous = static_cast<ClothPartSnapshot*>(m_snapshots[(m_snapshotIndex >> 1) & 1]);
    m_snapshotIndex ^= 2;
    Unlock();
    return previous;
}

float CClothPart::WarmUpTime(float time) const
{
    if ((m_flags & ClothPartFlag::kScaledReset) != 0 && m_warmUpFactor >= 0.0f)
        return time * m_warmUpFactor;
    return time;
}

bool CClothPart::ListedGroup(uint32_t i, ClothShapeGroupView* out) const
{
    if (i >= m_listedGroupCount || m_listedGroups == nullptr || m_modelData == nullptr)
        return false;
    return GetClothShapeGroup(m_modelData->GetCollisionShapeGroups(), m_listedGroups[i], out);
}

}  // namespace qmgl
