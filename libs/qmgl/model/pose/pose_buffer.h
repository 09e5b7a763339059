// CPoseBuffer: one local joint record (buffer layout: scale with a word
// carried along, rotation, translation) per joint of a model object's
// skeleton, in an array the caller owns. Animation samplers write it, the
// character code edits it, and the model object turns it into local joint
// matrices (model_object.h: SetPoseMatrices and its relatives).
//
// Joint ids reach joints through the skeleton's id map: an id at or past
// the map, a negative entry or an entry not below the joint count is no
// joint, and whatever names it does nothing.
//
// Not locked: one thread per buffer.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CG1AAnimation;
class CG2AAnimation;
class CG3AAnimation;
struct S_G1M_JOINT;
struct S_G1M_SKELETON;
struct S_JOINT_RECORD;
struct S_MODEL_OBJECT;

// One edit of a joint: id, operation, and a pointer to the operand (three
// or four floats for record edits, a 4x4 matrix for matrix edits).
struct S_JOINT_EDIT {
    uint16_t jointId;
    uint8_t operation;
    uint8_t unused[5];
    const void* operand;
};
static_assert(sizeof(S_JOINT_EDIT) == 16);

// Record edits (ApplyJointEdits): 1-3 set, add, multiply the translation;
// 4-6 the same for the scale; 7 set the rotation, 8 rotation x o, 9 o x
// rotation (Hamilton products, not renormalised). Others do nothing.
enum JointEdit : uint8_t {
    kEditSetTranslation = 1,
    kEditAddTranslation,
    kEditScaleTranslation,
    kEditSetScale,
    kEditAddScale,
    kEditScaleScale,
    kEditSetRotation,
    kEditPostRotate,
    kEditPreRotate,
};

// The skeleton a model object draws with, or null.
struct S_SKELETON_VIEW {
    const S_G1M_SKELETON* header = nullptr;
    const S_G1M_JOINT* joints = nullptr;
};
S_SKELETON_VIEW SkeletonOfModel(const S_MODEL_OBJECT* model);
// The joint of an id in the skeleton, or -1.
int32_t MapSkeletonJointId(const S_G1M_SKELETON& header, int32_t id);
// True when the skeleton's bind records carry a scale (header flag bit 0).
bool SkeletonCarriesScale(const S_G1M_SKELETON& header);

class CPoseBuffer {
public:
    CPoseBuffer(const S_MODEL_OBJECT* model, S_JOINT_RECORD* records) : m_model(model), m_records(records) {}

    const S_MODEL_OBJECT* GetModel() const { return m_model; }
    S_JOINT_RECORD* GetRecords() const { return m_records; }
    // The skeleton's joint count, 0 without one.
    int32_t GetJointCount() const;

    // The bind records as they are.
    void CopyBindPose();
    // The bind records with each rotation as a rotation vector (w 0).
    void CopyBindPoseAsRotationVectors();
    // The same for the second rotation-vector format: one function.
    void CopyBindPoseAsRotationVectors2() { CopyBindPoseAsRotationVectors(); }
    void ApplyJointEdits(const S_JOINT_EDIT* edits, int32_t count);

    // Animation sampling into the records (pose_buffer_sampling.cpp). Each
    // walks the animation's joint tracks, maps each to a joint and combines
    // the sample with the record. Modes (per joint index for G2A, per joint
    // id for G1A): 2 replace, 3 blend, anything else leaves the joint alone.
    // The blend rule: scale and translation lerp by w, the rotation the
    // math module's slerp by w, renormalised.
    //
    // G1A: the time clamped to [0, duration] (NaN as 0); the group's tracks
    // carry joint ids; tracks that are no joint tracks are skipped.
    void SampleG1A(uint32_t group, const CG1AAnimation* animation, float time);
    void BlendG1A(uint32_t group, const CG1AAnimation* animation, float time, float weight);
    void SampleG1AMasked(uint32_t group, const uint8_t* modes, const CG1AAnimation* animation, float time,
                         float weight);
    // G2A: the 16.16 frame position of the time, held at the frame count.
    // With an id list the ids are mapped; without, an id is the joint index
    // and the walk stops at the first one past the joints. The replace forms
    // take what a track lacks from the bind pose.
    void SampleG2A(const CG2AAnimation* animation, float time);
    void SampleG2AVector(const CG2AAnimation* animation, float time);
    void BlendG2A(const CG2AAnimation* animation, float time, float weight);
    void BlendG2AVector(const CG2AAnimation* animation, float time, float weight);
    void SampleG2AMasked(const uint8_t* modes, const CG2AAnimation* animation, float time, float weight);
    // The sampled rotation, slerped from identity by w, in front of the
    // record's rotation, renormalised. One function under its three names;
    // the third passes the skeleton's bind pose for missing rotations.
    void AddG2A(const CG2AAnimation* animation, float time, float weight);
    void AddG2A2(const CG2AAnimation* animation, float time, float weight) { AddG2A(animation, time, weight); }
    void AddG2AWithBind(const CG2AAnimation* animation, float time, float weight);
    // G3A: every track of a joint (id mode 0: the id is the joint index,
    // ids past the joints skipped; mode 1: mapped ids; other modes: none)
    // replaces scale, rotation and translation, parts the track lacks from
    // the bind record; the masked form takes modes per joint index.
    void SampleG3A(const CG3AAnimation* animation, float time);
    void SampleG3AMasked(const uint8_t* modes, const CG3AAnimation* animation, float time, float weight);

private:
    const S_MODEL_OBJECT* m_model;
    S_JOINT_RECORD* m_records;
};

// The joint a G2A entry drives: with an id list the mapped id (-1 when
// unmapped: skip it); without, the id itself, or -2 for an id past the
// joints, where a walk stops.
constexpr int32_t kG2AWalkSkip = -1;
constexpr int32_t kG2AWalkStop = -2;
int32_t G2AEntryJoint(const S_G1M_SKELETON& header, const CG2AAnimation& animation, int32_t entry);

// The blend rule of the samplers on one record.
void BlendJointRecord(S_JOINT_RECORD* record, const S_JOINT_RECORD& sample, float weight);
// The angle triple the two-animation G1A blend wraps B to when it lies
// closer to A (each angle difference measured the short way round the
// circle); B itself otherwise.
Math::Vector4 WrapEulerAnglesTowards(const Math::Vector4& a, const Math::Vector4& b);

// The local matrix of a quaternion record: rotation rows, scaled row by row
// when `scaled`, translation (w 1) in row 3.
void LocalMatrixFromRecord(Math::Matrix44* out, const S_JOINT_RECORD& record, bool scaled);
// The local matrix of a rotation-vector record: R, times diag(scale, 1)
// when `scaled` (the scale multiplies columns here, not rows), and the
// record's translation, all four lanes, in row 3.
void LocalMatrixFromRotationVectorRecord(Math::Matrix44* out, const S_JOINT_RECORD& record, bool scaled);

}  // namespace qmgl
