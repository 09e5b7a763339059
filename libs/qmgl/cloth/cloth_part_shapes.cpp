// The collision shape instances of a cloth part: adding (with duplicate
// check and growth), removing runs in order, enabling by group, and the
// part-space matrices of the shapes.
#include <cstring>
#include <new>

#include "qmgl/cloth/cloth_part.h"
#include "qmgl/cloth/cloth_part_layout.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/collision/cloth_shape_source.h"
#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_attachment.h"

namespace qmgl {
namespace {

constexpr uint32_t kFirstGrowth = 16;       // slots of the first outside storage
constexpr uint32_t kDoublingThreshold = 18; // below it, growth goes to at least kFirstGrowth
constexpr uint32_t kOrthonormalShapeType = 3;

}  // namespace

bool CClothPart::GrowStorage(uint32_t slots)
{
    if (slots > cloth_layout::kMaximumShapes)
        return false;
    const uint64_t bytes = cloth_layout::ShapeBlockBytes(slots, m_snapshotBuffers);
    auto* block = static_cast<uint8_t*>(
        m_set->GetAllocator()->AllocateAligned(bytes, cloth_layout::kAlignment, &kClothTag));
    if (block == nullptr)
        return false;
    const cloth_layout::Offsets at = cloth_layout::Layout(slots, m_snapshotBuffers);
    auto* shapes = reinterpret_cast<ClothShapeInstance*>(block);
    for (uint32_t i = 0; i < m_shapeCount; ++i)
        new (&shapes[i]) ClothShapeInstance(m_shapes[i]);
    void* snapshots[2] = {block + at.snapshot[0], m_snapshotBuffers == 2 ? block + at.snapshot[1] : nullptr};
    if (snapshots[1] == nullptr)
        snapshots[1] = snapshots[0];
    for (uint32_t b = 0; b < m_snapshotBuffers; ++b) {
        if (m_snapshots[b] != nullptr)
            std::memcpy(snapshots[b], m_snapshots[b], sizeof(cloth_layout::SnapshotHeader));
        else
            std::memset(snapshots[b], 0, sizeof(cloth_layout::SnapshotHeader));
    }
    if (!IsShapeStorageInside() && m_shapes != nullptr)
        m_set->GetAllocator()->Free(m_shapes);
    m_shapes = shapes;
    m_shapeCapacity = slots;
    m_snapshots[0] = snapshots[0];
    m_snapshots[1] = snapshots[1];
    return true;
}

bool CClothPart::Reserve(uint32_t extra)
{
    const uint64_t needed = uint64_t{m_shapeCount} + extra;
    if (needed <= m_shapeCapacity)
        return true;
    uint64_t slots = uint64_t{m_shapeCapacity} * 2;
    if (slots < needed)
        slots = needed;
    return slots <= cloth_layout::kMaximumShapes && GrowStorage(static_cast<uint32_t>(slots));
}

bool CClothPart::AddShape(const uint8_t* source, IModelAttachment* attachment, ClothShapeInstance** added)
{
    *added = nullptr;
    if (FindShape(source, attachment) != nullptr)
        return false;
    if (m_shapeCount == m_shapeCapacity) {
        const uint32_t doubled = m_shapeCapacity * 2;
        const uint32_t slots = doubled < kDoublingThreshold ? (doubled > kFirstGrowth ? doubled : kFirstGrowth) : doubled;
        if (!GrowStorage(slots))
            return false;
    }
    ClothShapeInstance* instance = new (&m_shapes[m_shapeCount++]) ClothShapeInstance();
    instance->source = source;
    instance->attachment = attachment;
    instance->enabled = 1;
    instance->partSpace = Math::IdentityMatrix();
    *added = instance;
    return true;
}

void CClothPart::ComputeShapeMatrix(ClothShapeInstance* instance)
{
    if (instance->attachment == nullptr || m_attachment == nullptr)
        return;
    Math::Matrix44 joint = Math::IdentityMatrix();
    instance->attachment->GetTransform(ClothShapeJoint(instance->source), &joint);
    Math::Matrix44 root = Math::IdentityMatrix();
    m_attachment->GetTransform(m_rootJoint, &root);
    Math::Matrix44 rootInverse = Math::IdentityMatrix();
    (void)Matrix34InverseAffine(&rootInverse, root);
    Math::Matrix44 m = Math::MatrixMultiply(ClothShapeLocalMatrix(instance->source),
                                            Math::MatrixMultiply(joint, rootInverse));
    if (ClothShapeType(instance->source) == kOrthonormalShapeType)
        OrthonormalizeBasis(&m);
    instance->partSpace = m;
}

bool CClothPart::SetHold(int release)
{
    Lock();
    if (release == 0) {
        m_flags |= ClothPartFlag::kHeld;
    } else if ((m_flags & ClothPartFlag::kHeld) != 0) {
        if ((m_flags & ClothPartFlag::kResetRequest) == 0) {
            // The shapes follow the root again.
            for (uint32_t i = 0; i < m_shapeCount; ++i)
                ComputeShapeMatrix(&m_shapes[i]);
        }
        m_flags &= ~ClothPartFlag::kHeld;
    }
    Unlock();
    return true;
}

void CClothPart::SetCollisionGroupEnabled(int32_t groupId, int32_t enabled)
{
    Lock();
    for (uint32_t g = 0; g < m_listedGroupCount; ++g) {
        ClothShapeGroupView group;
        if (!ListedGroup(g, &group) || group.id != static_cast<uint32_t>(groupId))
            continue;
        for (uint32_t i = 0; i < m_shapeCount; ++i) {
            if (group.Contains(m_shapes[i].source))
                m_shapes[i].enabled = static_cast<uint32_t>(enabled) & 0xFFu;
        }
    }
    Unlock();
    (void)ShapesChanged();
}

ClothShapeInstance* CClothPart::AddCollisionShape(const uint8_t* source, IModelAttachment* attachment)
{
    Lock();
    ClothShapeInstance* added = nullptr;
    if (AddShape(source, attachment, &added) && (m_flags & ClothPartFlag::kResetRequest) == 0)
        ComputeShapeMatrix(added);
    Unlock();
    if (added != nullptr && !ShapesChanged()) {
        // Only the instance just made goes: the same source may already be
        // held for another attachment.
        RemoveShapes([source, attachment](const ClothShapeInstance& s) {
            return s.source == source && s.attachment == attachment;
        });
        return nullptr;
    }
    return added;
}

bool CClothPart::AddCollisionShapes(IModelAttachment* attachment, uint32_t count, const uint8_t* shapes)
{
    Lock();
    bool ok = Reserve(count);
    for (uint32_t i = 0; ok && i < count; ++i) {
        ClothShapeInstance* added = nullptr;
        const uint8_t* source = shapes + uint64_t{i} * kClothShapeRecordBytes;
        if (AddShape(source, attachment, &added) && (m_flags & ClothPartFlag::kResetRequest) == 0)
            ComputeShapeMatrix(added);
    }
    Unlock();
    return ShapesChanged() && ok;
}

void CClothPart::AddCollisionGroup(IModelAttachment* attachment, int32_t groupId)
{
    for (uint32_t g = 0; g < m_listedGroupCount; ++g) {
        ClothShapeGroupView group;
        if (ListedGroup(g, &group) && group.id == static_cast<uint32_t>(groupId))
            AddCollisionShapes(attachment, group.count, group.shapes);
    }
}

template <typename Match>
void CClothPart::RemoveShapes(Match match)
{
    Lock();
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_shapeCount; ++i) {
        if (match(m_shapes[i]))
            continue;
        if (kept != i)
            m_shapes[kept] = m_shapes[i];
        ++kept;
    }
    const bool removed = kept != m_shapeCount;
    m_shapeCount = kept;
    Unlock();
    if (removed)
        (void)ShapesChanged();
}

void CClothPart::RemoveCollisionShapesOf(IModelAttachment* attachment)
{
    RemoveShapes([attachment](const ClothShapeInstance& s) { return s.attachment == attachment; });
}

void CClothPart::RemoveCollisionGroup(int32_t groupId)
{
    for (uint32_t g = 0; g < m_listedGroupCount; ++g) {
        ClothShapeGroupView group;
        if (ListedGroup(g, &group) && group.id == static_cast<uint32_t>(groupId))
            RemoveShapes([&group](const ClothShapeInstance& s) { return group.Contains(s.source); });
    }
}

void CClothPart::RemoveCollisionShapesFrom(const uint8_t* source)
{
    RemoveShapes([source](const ClothShapeInstance& s) { return s.source == source; });
}

void CClothPart::ReleaseShapeStorage()
{
    Lock();
    if (!IsShapeStorageInside() && m_shapes != nullptr)
        m_set->GetAllocator()->Free(m_shapes);
    m_shapes = nullptr;
    m_shapeCount = 0;
    m_shapeCapacity = 0;
    Unlock();
    (void)ShapesChanged();
}

ClothShapeInstance* CClothPart::FindShape(const uint8_t* source, IModelAttachment* attachment)
{
    for (uint32_t i = 0; i < m_shapeCount; ++i) {
        if (m_shapes[i].source == source && m_shapes[i].attachment == attachment)
            return &m_shapes[i];
    }
    return nullptr;
}

bool CClothPart::HasActiveCollision() const
{
    if (m_shapeCount == 0 || m_collisionSwitch == 0)
        return false;
    for (uint32_t i = 0; i < m_shapeCount; ++i) {
        if (m_shapes[i].enabled != 0)
            return true;
    }
    return false;
}

void CClothPart::RelocalizeShapes()
{
    Lock();
    for (uint32_t i = 0; i < m_shapeCount; ++i)
        ComputeShapeMatrix(&m_shapes[i]);
    Unlock();
}

void CClothPart::SetListedGroups(uint32_t count, const int32_t* groups)
{
    m_listedGroupCount = groups != nullptr ? count : 0;
    m_listedGroups = groups;
    uint64_t total = 0;
    for (uint32_t g = 0; g < m_listedGroupCount; ++g) {
        ClothShapeGroupView group;
        if (ListedGroup(g, &group))
            total += group.count;
    }
    if (total > cloth_layout::kMaximumShapes || !Reserve(static_cast<uint32_t>(total)) || m_attachment == nullptr)
        return;
    for (uint32_t g = 0; g < m_listedGroupCount; ++g) {
        ClothShapeGroupView group;
        if (ListedGroup(g, &group) && group.id == kClothDefaultCollisionGroup)
            AddCollisionShapes(m_attachment, group.count, group.shapes);
    }
}

}  // namespace qmgl

namespace qmgl {
void CClothPart::RebindShapeSource(const uint8_t* oldSource, const uint8_t* newSource)
{
    if (oldSource == nullptr || newSource == nullptr || oldSource == newSource)
        return;
    const Math::Matrix44 oldLocal = ClothShapeLocalMatrix(oldSource);
    Math::Matrix44 oldInverse = Math::IdentityMatrix();
    bool invertible = true;
    if (ClothShapeType(oldSource) == kOrthonormalShapeType)
        oldInverse = Math::RigidInverse(oldLocal);
    else
        invertible = Matrix34InverseAffine(&oldInverse, oldLocal);
    // partSpace = local x (joint x root inverse): swap the local factor.
    const Math::Matrix44 swap = Math::MatrixMultiply(ClothShapeLocalMatrix(newSource), oldInverse);
    Lock();
    for (uint32_t i = 0; i < m_shapeCount; ++i) {
        ClothShapeInstance& shape = m_shapes[i];
        if (shape.source != oldSource)
            continue;
        shape.source = newSource;
        // A degenerate old matrix cannot be taken out: the pose stays until
        // the shapes are relocalised.
        if (invertible)
            shape.partSpace = Math::MatrixMultiply(swap, shape.partSpace);
    }
    Unlock();
}

}  // namespace qmgl
