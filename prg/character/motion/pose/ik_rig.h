// Animation::IkRig: a character's full-body IK rig. It owns a pose, a
// dynamic IK tree over eighteen of the character's joints, one position
// and one rotation goal slot per link and a balance goal for the centre of
// mass. Each update the character hands it the joint buffer the motion
// objects wrote (TakeBuffer), asks it to Solve towards its goals, and takes
// the adjusted local joints back (GiveBuffer). What the links are, their
// limits, masses and defaults come from a provider.
//
// Used on the game update thread only; the tree's own worker is not used.
#pragma once
#include <cstdint>

#include "character/motion/pose/pose_binding.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/model/ik/fbik_targets.h"

namespace qmgl {
class CFbIkDynamicLinkTree;
class CJointBuffer;
class CPose;
class IMemoryAllocator;
struct S_FBIK_LINK_DESC;
}  // namespace qmgl

namespace Animation {

constexpr int32_t kIkRigLinkCount = 18;
// The canonical joint ids of the links, in link order.
extern const int32_t kIkRigCanonicalIds[kIkRigLinkCount];
// The angular speed limit of the rig's tree: 6 pi radians a second.
constexpr float kIkRigMaxAngularSpeed = 18.849556f;

// A position goal (vector: the absolute target; point: on the link) or a
// rotation goal (vector: the target quaternion; point: the rotation
// offset). A negative mode drives to the vector; otherwise the goal holds
// the current placement. A rotation goal's mode's low byte is its axis mask.
struct IkGoal {
    Math::Vector4 vector;
    Math::Vector4 point;
    int32_t mode;
    float weight;
    float gain;
};
static_assert(sizeof(IkGoal) == 48);

// An offset from the current centre of mass to hold it at.
struct IkBalanceGoal {
    Math::Vector4 offset;
    uint8_t mask;
    float weight;
    float gain;
};
static_assert(sizeof(IkBalanceGoal) == 32);

// The joint list of the links and the provider's own word, handed back to
// every provider call.
struct IkLinkData {
    const int32_t* joints;
    uintptr_t word;
};

class IIkRigProvider {
public:
    virtual void Release(qmgl::IMemoryAllocator* allocator) = 0;
    // May fill the binding's tables.
    virtual void Configure(qmgl::CJointBuffer* buffer, const IkLinkData& data, PoseBinding* binding) = 0;
    // Links 1-17.
    virtual void DescribeLink(int32_t link, qmgl::CPose* bindPose, const IkLinkData& data,
                              qmgl::S_FBIK_LINK_DESC* out) = 0;
    // Links 0-17: the mass record, the default point and rotation offset.
    virtual void LinkDefaults(int32_t link, qmgl::CPose* bindPose, const IkLinkData& data, qmgl::S_FBIK_MASS* mass,
                              Math::Vector4* point, Math::Quaternion* offset) = 0;
    // Maximum linear speed, root weight, root translation weight, posture gain.
    virtual void Settings(float out[4]) = 0;

protected:
    ~IIkRigProvider() = default;
};

class IkRig {
public:
    IkRig(IIkRigProvider* provider, uintptr_t word, qmgl::IMemoryAllocator* allocator);
    ~IkRig() { Release(); }
    IkRig(const IkRig&) = delete;
    IkRig& operator=(const IkRig&) = delete;

    // Builds the tree from the buffer's skeleton; false when a pose, the
    // tree or its build fails (the rig then has no tree).
    bool Build(qmgl::CJointBuffer* buffer);
    void Release();

    // The character's step (0 while stopped) for integration and limits.
    void SetTimeStep(float step);
    void TakeBuffer(qmgl::CJointBuffer* buffer);
    void TakeBufferAndConstrain(qmgl::CJointBuffer* buffer);
    // Solves towards the goals; false when nothing was solved.
    bool Solve();
    // The solved local joints into the buffer; after a failed Solve the
    // buffer stays as the motion wrote it.
    void GiveBuffer(qmgl::CJointBuffer* buffer);
    void SetPose(qmgl::CPose* pose);

    // Create on first use (the goal count grows by one) and return the
    // slot's goal; a new one, or any with `reinitialise`, gets the defaults.
    // Null for a slot outside 0-17 or a failed allocation.
    IkGoal* GetPositionGoal(int32_t slot, bool reinitialise);
    IkGoal* GetRotationGoal(int32_t slot, bool reinitialise);
    void ClearPositionGoal(int32_t slot);
    void ClearRotationGoal(int32_t slot);
    IkBalanceGoal* GetBalanceGoal(bool reinitialise);
    void ClearBalanceGoal();

    // The targets Solve passes: at most the goal count records.
    int32_t BuildTargets(qmgl::S_FBIK_TARGET* out, int32_t capacity);
    // The balance target Solve passes; false without a balance goal.
    bool BuildBalanceTarget(qmgl::S_FBIK_BALANCE_TARGET* out);

    int64_t GetGoalCount() const { return m_goalCount; }
    qmgl::CFbIkDynamicLinkTree* GetTree() const { return m_tree; }
    qmgl::CPose* GetPose() const { return m_pose; }
    PoseBinding& GetBinding() { return m_binding; }
    int32_t GetLinkJoint(int32_t link) const { return m_joints[link]; }

private:
    struct Slot {
        Math::Vector4 defaultPoint;
        Math::Quaternion defaultOffset;
        IkGoal* position;
        IkGoal* rotation;
    };
    IkGoal* GetGoal(IkGoal** goal, int32_t slot, bool rotation, bool reinitialise);
    void ClearGoal(IkGoal** goal);
    void FreeGoals();
    bool BuildTree(qmgl::CJointBuffer* buffer, qmgl::CPose* scratchPose);

    IIkRigProvider* m_provider;
    uintptr_t m_word;
    qmgl::IMemoryAllocator* m_allocator;
    Slot m_slots[kIkRigLinkCount] = {};
    int32_t m_joints[kIkRigLinkCount] = {};
    int64_t m_goalCount = 0;
    IkBalanceGoal* m_balance = nullptr;
    qmgl::CFbIkDynamicLinkTree* m_tree = nullptr;
    qmgl::CPose* m_pose = nullptr;
    PoseBinding m_binding;
    bool m_solved = false;
};

}  // namespace Animation
