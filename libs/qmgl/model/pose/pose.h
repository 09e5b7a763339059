// CPose: one skeleton's joints as local records (relative to the parent) and
// as model-space records, kept consistent lazily. Writing one side marks the
// other stale; a stale joint is recomputed when it is read, its chain on the
// way. A joint's parent can change while the joint keeps its placement.
//
// Joint 0 is the root. A joint whose parent lies outside [0, count) (a joint
// of another model, or none) is placed as a root too, and every walk up the
// parents is bounded by the joint count, so no parent table can make a read
// loop or leave the arrays.
//
// Not locked, and reads write (they resolve): one thread at a time. Joint
// indices are the callers' to keep in [0, count); those outside are ignored.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/model/pose/joint_record.h"

namespace qmgl {

class IMemoryAllocator;

constexpr int32_t kPoseAllocationCategory = 18;
// Below this length a blended or offset rotation is taken as degenerate.
constexpr float kPoseRotationEpsilon = 1.1920929e-05f;
constexpr int32_t kMaxTemporaryParents = 64;

class CPose final : public CResource {
public:
    // Null for a count below 1 or when an allocation fails. A null allocator
    // is the engine context's. The records start undefined; count 1.
    static CPose* Create(int32_t jointCount, IMemoryAllocator* allocator);
    void Destroy() override;

    int32_t GetJointCount() const { return m_jointCount; }
    int32_t GetParent(int32_t joint) const { return m_parents[joint]; }
    // The stored side and flags as they stand, without resolving anything.
    bool IsModelStale(int32_t joint) const { return m_modelStale[joint] != 0; }
    bool IsLocalStale(int32_t joint) const { return m_localStale[joint] != 0; }
    const S_POSE_JOINT& PeekModelJoint(int32_t joint) const { return m_model[joint]; }
    const S_POSE_JOINT& PeekLocalJoint(int32_t joint) const { return m_local[joint]; }

    // All five arrays from a pose of the same joint count; false otherwise.
    bool CopyFrom(const CPose& source);

    void ResolveJoint(int32_t joint);
    void ResolveLocalJoint(int32_t joint);
    // The resolved model-space record.
    const S_POSE_JOINT* GetModelJoint(int32_t joint);
    // The resolved local record.
    const S_POSE_JOINT* GetLocalJoint(int32_t joint);

    // Copies joint-count records into the model-space (modelSpace) or local
    // array and marks the other side stale; joint 0's local side is never
    // left stale. Parents are copied when given.
    void SetJoints(const S_POSE_JOINT* records, const int32_t* parents, bool modelSpace);
    // Every local record in buffer layout; the scale's fourth lane of each
    // buffer record is left as it was.
    void GetLocalJoints(S_JOINT_RECORD* buffer);

    // Hangs `joint` under `parent` keeping its model-space placement. Refused
    // (false, nothing changed) when the parent is the joint itself or below
    // it in its own chain, or an index is out of range.
    bool SetParent(int32_t joint, int32_t parent);
    // GetLocalJoints with joints temporarily reparented; the parents are
    // exactly as before afterwards. At most kMaxTemporaryParents pairs are
    // taken (the remembered parents live on the stack).
    void GetLocalJointsWithParent(int32_t joint, int32_t parent, S_JOINT_RECORD* buffer);
    void GetLocalJointsWithParents(const int32_t* joints, const int32_t* parents, int32_t count,
                                   S_JOINT_RECORD* buffer);
    void GetLocalJointsJoint2AtRoot(S_JOINT_RECORD* buffer);
    // On a temporary copy: model-space rotation offsets (rotation k applied
    // after joint k's model rotation), then the reparenting pairs, then
    // GetLocalJoints. This pose is unchanged. False when the copy cannot be
    // made (null allocator: the engine context's).
    bool GetLocalJointsAdjusted(IMemoryAllocator* allocator, const int32_t* joints, const int32_t* parents,
                                int32_t pairCount, const int32_t* rotatedJoints, const Math::Quaternion* rotations,
                                int32_t rotationCount, S_JOINT_RECORD* buffer);

    // Local-space blends of this pose with `other` by `weight` into
    // `destination` (which may be either of them); all three have the
    // destination's joint count. Rotations are slerped and normalised, scales
    // come from this pose; only `positionJoint`'s position is interpolated by
    // the BlendRotations forms, every position by Blend.
    void BlendRotations(CPose& other, float weight, int32_t positionJoint, CPose& destination);
    void BlendRotationsWithSlerp(CPose& other, float weight, int32_t positionJoint, CPose& destination,
                                 bool negateOther);
    void BlendRotationsRoot(CPose& other, float weight, CPose& destination);
    void Blend(CPose& other, float weight, CPose& destination);

    // Whether `joint` lies below `ancestor` (parents have smaller indices,
    // so the walk up stops at the first smaller index).
    bool IsDescendant(int32_t joint, int32_t ancestor) const;
    // Brings the local record of every descendant of `joint` up to date, so
    // that a change of the joint's placement carries them along.
    void ResolveLocalsBelow(int32_t joint);
    // Writes one local record (descendants keep their local records, so they
    // move with it): the joint's local side is current, its model side and
    // every descendant's are stale.
    void SetLocalTransform(int32_t joint, const S_POSE_JOINT& record);
    // Writes one model-space record: its local side and every descendant's
    // model side become stale.
    void SetModelTransform(int32_t joint, const S_POSE_JOINT& record);

    // Writes the model-space rotation offsets and marks every local side
    // stale (joint 0's excepted); shared with the joint buffer transfer.
    void ApplyModelRotations(const int32_t* rotatedJoints, const Math::Quaternion* rotations, int32_t count);

private:
    CPose(IMemoryAllocator* allocator, int32_t jointCount, void* block);
    ~CPose() override;
    bool ValidJoint(int32_t joint) const { return joint >= 0 && joint < m_jointCount; }
    // The parent the resolution follows: -1 for the root and for a parent
    // outside the pose.
    int32_t ResolvedParent(int32_t joint) const;
    // One joint from its parent's model record as it stands.
    void ResolveOne(int32_t joint);
    void BlendInto(CPose& other, float weight, int32_t positionJoint, CPose& destination, int32_t slerpJoint,
                   bool negateOther, bool allPositions);

    IMemoryAllocator* m_allocator;
    int32_t m_jointCount;
    S_POSE_JOINT* m_model;
    S_POSE_JOINT* m_local;
    int32_t* m_modelStale;
    int32_t* m_localStale;
    int32_t* m_parents;
    void* m_block;
};

}  // namespace qmgl
