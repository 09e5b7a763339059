// The joint kinds of the full-body IK links: which degrees of freedom (DOF)
// a link has relative to its parent, where their axes point, how DOF
// velocities become a change of the link's local transform, which
// rotations the joint refuses and how far each DOF is from its limits.
// Hinge (1 DOF about the child frame's z), ball (3: twist about x, then y,
// z), universal (2: the child frame's x, then the parent-side frame's z),
// free (6: translations along the child frame's axes, then rotations).
//
// Records are pose-layout joint records (position, rotation, scale); model
// records are in model space, local records in the parent's space.
// Quaternion products apply the right factor first. Not locked: the tree
// that owns the kinds uses them on one thread at a time.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/model/ik/fbik_link_desc.h"
#include "qmgl/model/pose/joint_record.h"

namespace qmgl {

// The largest velocity a violated limit asks for (20 pi).
constexpr float kFbIkLimitVelocityClamp = 62.831856f;
// Angles and lengths below this count as 0.
constexpr float kFbIkAngleEpsilon = 1.1920929e-5f;
// Squared lengths below this count as 0.
constexpr float kFbIkSquaredEpsilon = 1.4210855e-10f;
constexpr int32_t kFbIkMaxDof = 6;

// Whether `angle` lies outside [lower, upper] (the range wraps through pi
// when lower > upper), and in `value` the signed way to the nearer limit
// (inside: the way to the nearer limit; outside: the shorter way round).
bool FbIkAngleLimitCheck(float angle, float lower, float upper, float* value);

class CFbIkJoint {
public:
    virtual ~CFbIkJoint() = default;
    virtual int32_t GetObjectSize() const = 0;
    bool HasRotation() const { return true; }
    virtual bool HasTranslation() const { return false; }
    virtual int32_t GetDofCount() const = 0;
    // The DOF axes in the parent's space from the local record; returns the
    // DOF count.
    virtual int32_t LocalAxes(const S_POSE_JOINT& local, Math::Vector4* axes, bool* rotational) const = 0;
    // DOF j's axis in model space (an index outside the kind leaves `axis`).
    void Axis(const S_POSE_JOINT& joint, const S_POSE_JOINT& parent, int32_t j, bool* rotational,
              Math::Vector4* axis) const;
    virtual void AxisOnly(const S_POSE_JOINT& joint, const S_POSE_JOINT& parent, int32_t j,
                          Math::Vector4* axis) const = 0;
    // DOF velocities into a linear and an angular velocity of the link, in
    // the parent's space; the flags say which of them are not negligible.
    virtual void Integrate(const S_POSE_JOINT& local, const float* dof, Math::Vector4* linear,
                           Math::Vector4* angular, bool* hasLinear, bool* hasAngular) const = 0;
    // The same vectors in the joint frame, unrotated.
    virtual void LocalVelocities(const float* dof, Math::Vector4* linear, Math::Vector4* angular, bool* hasLinear,
                                 bool* hasAngular) const = 0;
    // The rotation that takes out what the joint does not allow (hinge: the
    // tilt of its axis; universal: the tilt out of its axis plane); false
    // when there is none to take out.
    virtual bool ConstrainModel(const S_POSE_JOINT&, const S_POSE_JOINT&, Math::Quaternion*) const { return false; }
    virtual bool ConstrainLocal(const S_POSE_JOINT&, Math::Quaternion*) const { return false; }
    // Measures each DOF against its limits: a violated DOF's value is the
    // way to the limit times gain / step (clamped to 20 pi when `clamp`),
    // a free DOF's the way to its nearer limit. A step that is not
    // positive leaves violated values unscaled. True when any is violated.
    virtual bool EvaluateLimits(const S_POSE_JOINT& joint, const S_POSE_JOINT& parent, float gain, float step,
                                bool clamp) = 0;
    // Copies one value and flag per DOF; returns the violated count.
    int32_t LimitState(float* values, uint8_t* flags) const;

    void CaptureReference(const S_POSE_JOINT& joint, const S_POSE_JOINT& parent);
    // The model-space rotation from the joint to where the reference
    // rotation puts it under its parent: a unit axis and an angle.
    void ReferenceError(const S_POSE_JOINT& joint, const S_POSE_JOINT& parent, Math::Vector4* axis,
                        float* angle) const;

    int32_t GetKind() const { return m_kind; }
    int32_t GetLinkIndex() const { return m_linkIndex; }
    float GetWeight() const { return m_weight; }
    const Math::Vector4& GetPivot() const { return m_pivot; }
    const Math::Quaternion& GetChildFrame() const { return m_childFrame; }
    const Math::Quaternion& GetParentFrame() const { return m_parentFrame; }
    bool HasReference() const { return m_referenceValid != 0; }

protected:
    CFbIkJoint(const S_FBIK_LINK_DESC& desc, const S_POSE_JOINT& joint, const S_POSE_JOINT& parent);
    // The rotation of the parent-side frame relative to the child frame:
    // conjugate(P x parent frame) x (J x child frame).
    Math::Matrix44 RelativeMatrix(const S_POSE_JOINT& joint, const S_POSE_JOINT& parent) const;
    float Scale(float value, bool violated, float gain, float step) const;

    int32_t m_kind;
    int32_t m_linkIndex;
    Math::Vector4 m_pivot;
    Math::Quaternion m_childFrame;
    Math::Quaternion m_parentFrame;
    Math::Quaternion m_reference{0, 0, 0, 1};
    float m_weight;
    Math::Matrix44 m_childMatrix;  // rows: the child frame's axes
    uint8_t m_referenceValid = 0;
    S_FBIK_LIMITS m_limits;
    float m_values[kFbIkMaxDof] = {};
    uint8_t m_flags[kFbIkMaxDof] = {};
    int32_t m_violatedCount = 0;
};

// Kinds are constructed in place inside their tree's kind block and are
// never freed one by one: the block goes as a whole (the destructors do
// nothing that must run). The bytes and the 16-byte alignment a kind needs:
// 0 for an unknown kind.
uint64_t FbIkJointStorage(int32_t kind);
// Constructs the kind the description names in `memory`; null for an
// unknown kind, too few bytes or memory that is not 16-byte aligned.
CFbIkJoint* ConstructFbIkJoint(void* memory, uint64_t bytes, const S_FBIK_LINK_DESC& desc,
                               const S_POSE_JOINT& jointModel, const S_POSE_JOINT& parentModel);
// The free kind of a root link: identity frames, pivot at the joint, weight 1.
CFbIkJoint* ConstructFbIkFreeJoint(void* memory, uint64_t bytes, int32_t linkIndex);

}  // namespace qmgl
