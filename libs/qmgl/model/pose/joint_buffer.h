// CJointBuffer: the local joint records of one model in buffer layout (scale,
// rotation, position), as the animation samplers write them, bound to the
// first skeleton of a model object, with the map from joints to the 25
// canonical ids the character rig addresses. Transfers copy it into a pose
// as local joints, optionally taking the horizontal root motion out, with
// temporary parents, model-space rotation offsets, or as a spline through
// four buffers.
//
// Parents come from the skeleton's bind records. A bind parent with bit 31
// set (none, or a joint of the attach parent) becomes -1 in the pose, which
// places the joint as a root, so resolution never follows it.
//
// A transfer takes two 16-byte aligned pieces from the scratch allocator:
// joint count x 48 bytes and joint count x 4 (rounded up to 16). It is
// refused, writing nothing into the pose, when they do not fit (65,536
// bytes hold 1,260 joints) or when the pose's joint count differs.
//
// Used by one thread: the owner's update thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/model/pose/joint_record.h"

namespace qmgl {

class CModelObject;
class CPose;
class CQuickAllocator;
class IMemoryAllocator;

// Canonical joint ids 0-24; 25 marks a joint without one.
constexpr int32_t kCanonicalJointCount = 25;

class CJointBuffer {
public:
    explicit CJointBuffer(IMemoryAllocator* allocator);
    CJointBuffer(CModelObject* model, IMemoryAllocator* allocator);
    ~CJointBuffer() { Release(); }
    CJointBuffer(const CJointBuffer&) = delete;
    CJointBuffer& operator=(const CJointBuffer&) = delete;

    // Sizes the records and the slot map for the model's first skeleton and
    // fills the map. A failed allocation leaves that array empty.
    void Bind(CModelObject* model);
    void Release();
    // Copies the skeleton's bind records into the buffer.
    void ResetToBind();

    // The joint of a canonical id (a negative table entry as it is), or -1
    // without a model or for an id outside the id table.
    int32_t SlotToJoint(int32_t id) const;

    S_JOINT_RECORD* GetRecords() { return m_records; }
    int32_t GetJointCount() const { return m_jointCount; }
    const int32_t* GetSlotMap() const { return m_slotBegin; }
    int32_t GetSlotCount() const { return static_cast<int32_t>(m_slotEnd - m_slotBegin); }
    CModelObject* GetModel() const { return m_model; }

    // The buffer into the pose as local joints (rotations normalised in the
    // buffer too). With extraction, joint 1's horizontal position goes to
    // `motion` (x, 0, z, 0) and is taken off joint 1 and the root's other
    // children; otherwise `motion` is 0. False when refused.
    bool ApplyToPose(CQuickAllocator* scratch, bool extract, Math::Vector4* motion, CPose* pose);
    // Then SetParent(joint, parent); the joint's parent before, or -1 when refused.
    int32_t ApplyToPoseWithParent(int32_t joint, int32_t parent, CQuickAllocator* scratch, bool extract,
                                  Math::Vector4* motion, CPose* pose);
    bool ApplyToPoseWithParents(const int32_t* joints, const int32_t* parents, int32_t* savedParents, int32_t count,
                                CQuickAllocator* scratch, bool extract, Math::Vector4* motion, CPose* pose);
    bool ApplyToPoseJoint2UnderJoint1(CQuickAllocator* scratch, bool extract, Math::Vector4* motion, CPose* pose);
    // WithParents, then model rotation k applied after joint k's model rotation.
    bool ApplyToPoseAdjusted(const int32_t* joints, const int32_t* parents, int32_t* savedParents, int32_t pairCount,
                             const int32_t* rotatedJoints, const Math::Quaternion* rotations, int32_t rotationCount,
                             CQuickAllocator* scratch, bool extract, Math::Vector4* motion, CPose* pose);
    // Catmull-Rom positions and scales and squad rotations through this
    // buffer and three more of the same joint count, at t in [0, 1] between
    // this one's successor (t = 0) and the next (t = 1). With extraction
    // joints 1 and 2 keep only their height.
    bool ApplySplineToPose(const CJointBuffer& b1, const CJointBuffer& b2, const CJointBuffer& b3, float t,
                           CQuickAllocator* scratch, bool extract, Math::Vector4* motion, CPose* pose);
    bool ApplySplineToPoseJoint2UnderJoint1(const CJointBuffer& b1, const CJointBuffer& b2, const CJointBuffer& b3,
                                            float t, CQuickAllocator* scratch, bool extract, Math::Vector4* motion,
                                            CPose* pose);

private:
    // The two scratch pieces and the parents from the bind records; false
    // when they do not fit or the pose does not match.
    bool PrepareTransfer(CQuickAllocator* scratch, CPose* pose, S_POSE_JOINT** records, int32_t** parents) const;

    CModelObject* m_model = nullptr;
    S_JOINT_RECORD* m_records = nullptr;
    int32_t m_jointCount = 0;
    int32_t* m_slotBegin = nullptr;
    int32_t* m_slotEnd = nullptr;
    IMemoryAllocator* m_allocator;
};

// Per lane: the Catmull-Rom curve through p1 (t = 0) and p2 (t = 1).
void CatmullRom(Math::Vector4* out, const Math::Vector4& p0, const Math::Vector4& p1, const Math::Vector4& p2,
                const Math::Vector4& p3, float t);
// Squad through q1 (t = 0) and q2 (t = 1) with tangents from q0 and q3.
void QuaternionSquad(const Math::Quaternion& q0, const Math::Quaternion& q1, const Math::Quaternion& q2,
                     const Math::Quaternion& q3, float t, Math::Quaternion* out);

}  // namespace qmgl
