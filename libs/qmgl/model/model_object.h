// A placed instance of a loaded model: its model data, the world matrices
// of its joints, the model it is attached to, its light set and two further
// resources, answering the attachment interface for its joints. Indices are
// joint ids; bit 31 set addresses the attach parent's skeleton instead.
//
// Every lookup stays inside the skeleton: an id the skeleton does not map
// writes nothing from GetMatrix, GetInverseMatrix and MultiplyMatrix,
// answers null from GetMatrixPointer and the identity from GetTransform,
// whose walk up the parents is bounded by the joint count.
//
// Not locked: the owner updates and reads it on one thread. The owner
// constructs it in place, hands it the joint matrices and the world matrix
// pointer, and releases it through ReleaseResources.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "qmgl/model/model_attachment.h"
#include "qmgl/model/animation/pac0_animation.h"

namespace qmgl {

class CG1MModel;
class CG1AAnimation;
class CG2AAnimation;
class CG3AAnimation;
class CLightSet;
class CInstanceStreamSet;
class CShader;
class CModelAuxiliary;
class CMorphSet;
class CMorphInstance;
class CPoseBuffer;
struct S_G1M_JOINT;
struct S_JOINT_EDIT;
struct S_JOINT_RECORD;
struct S_AUXILIARY_TARGET;

// The model object's instance data.
struct S_MODEL_OBJECT {
    int32_t skeletonIndex = 0;
    int32_t drawValue = 0;
    CG1MModel* modelData = nullptr;        // one reference
    Math::Matrix44* jointMatrices = nullptr;  // one world matrix per joint index
    S_MODEL_OBJECT* attachParent = nullptr;
    CLightSet* lightSet = nullptr;          // one reference
    CResource* resourceA = nullptr;         // one reference
    CInstanceStreamSet* resourceB = nullptr;  // one reference
};

// What a model object animates from in one frame; any of them may be null.
// The morph weights come from a kind-2 G2A or a kind-4 G1A (the other of
// the two null), applied through the morph instance.
struct S_MODEL_ANIMATION {
    const CG2AAnimation* joints = nullptr;  // joint tracks, over the bind pose
    const CG3AAnimation* tracks = nullptr;  // G3A joint tracks, after the G2A
    CMorphInstance* morph = nullptr;
    const CG2AAnimation* morphG2A = nullptr;
    const CG1AAnimation* morphG1A = nullptr;
};

// scale x rotation (quaternion) with the position in row 3.
void ComposeMatrix34(Math::Matrix44* out, const float scale[3], const float rotation[4], const float position[3]);

class CModelObject : public IModelAttachment, public S_MODEL_OBJECT {
public:
    CModelObject() = default;
    CModelObject(const CModelObject&) = delete;
    CModelObject& operator=(const CModelObject&) = delete;
    ~CModelObject() override = default;

    void GetMatrix(int32_t index, Math::Matrix44* out) const override;
    // Writes nothing when the matrix's 3x3 determinant is 0.
    void GetInverseMatrix(int32_t index, Math::Matrix44* out) const override;
    void MultiplyMatrix(int32_t index, Math::Matrix44* out, const Math::Matrix44& in) const override;
    // The joint's rest pose in model space, followed into the parent
    // model's space when attached.
    void GetTransform(int32_t index, Math::Matrix44* out) const override;
    const Math::Matrix44* GetMatrixPointer(int32_t index) const override;
    // Releases every held resource, clears the world matrix and the parent.
    void ReleaseResources() override;

    // ReleaseResources, then holds the four (a reference on each non-null one).
    void SetResources(CG1MModel* modelData, CResource* resourceA, CLightSet* lightSet, CInstanceStreamSet* resourceB);
    void SetModelData(CG1MModel* modelData);
    void SetLightSet(CLightSet* lightSet);
    void SetResourceA(CResource* resource);
    void SetResourceB(CInstanceStreamSet* resource);
    void SetAuxiliary(CModelAuxiliary* auxiliary);
    CModelAuxiliary* GetAuxiliary() const { return m_auxiliary; }
    // With an auxiliary resource set: the model data becomes the
    // auxiliary's copy of it (ApplyAuxiliary), or the model the copy came
    // from (RevertAuxiliary). The model data stays when the auxiliary has
    // nothing to give. UpdateAuxiliary lets it animate the textures.
    void ApplyAuxiliary(int32_t argument);
    void RevertAuxiliary();
    void UpdateAuxiliary(int32_t frame);
    // Auxiliary animation (model_object_auxiliary.cpp): values handed to the
    // auxiliary resource with the model data; nothing without the resource.
    // ApplyAuxiliaryValues gives `count` values to the one target. The
    // samplers take a value animation (a kind-2 G2A: three values an entry
    // at the frame position of `time`; a kind-4 G1A: one value a scalar
    // track of group 0 at `time` clamped to its duration) and deal its values
    // out to `count` targets in order, each taking its value count; the walk
    // ends at the first target whose values the animation does not hold.
    void ApplyAuxiliaryValues(const S_AUXILIARY_TARGET* target, const float* values, uint32_t count);
    void SampleAuxiliaryG2A(const S_AUXILIARY_TARGET* targets, const CG2AAnimation* animation, float time,
                            uint32_t count);
    void SampleAuxiliaryG1A(const S_AUXILIARY_TARGET* targets, const CG1AAnimation* animation, float time,
                            uint32_t count);
    void SetAuxiliaryValue(const float* values, int32_t index);
    void ApplyAuxiliaryAnimation(const CResource* animation, float time);
    void ApplyAuxiliaryAnimation2(const CResource* animation, float time);

    // Bounds of the translation rows from `first` to the last joint; the
    // fourth components are the first matrix's.
    void ComputeJointBounds(Math::Vector4* min, Math::Vector4* max, int32_t first) const;
    // True when every joint id of the animation's group `skeletonIndex` is
    // in the model's skeleton of that index.
    bool SupportsAnimation(int32_t skeletonIndex, const CG1AAnimation* animation) const;
    // True when every joint named by the joint maps of the mesh groups of
    // list `setIndex` (0 or 1; bit 31, the joint's kind, ignored) is below
    // `paletteCount`. False without model data or palette.
    bool ValidateJointReferences(int32_t setIndex, const Math::Matrix44* palette, uint32_t paletteCount) const;

    // The joint index of an id in a model's skeleton, or -1.
    static int32_t MapJointId(const S_MODEL_OBJECT* model, int32_t id);

    // The joint matrices (local on entry) become world matrices: under the
    // world matrix when set, else `root`, else identity; under the attach
    // parent's joint when attached; normalising when mode byte [1] is 1.
    // The scaled entry then applies each joint's own scale, the masked one
    // does not. False (matrices untouched) without a skeleton or matrices,
    // or for a skeleton whose chains do not fit its joints.
    // (joint_world_matrices.cpp holds the workers)
    bool UpdateWorldMatrices(const Math::Matrix44* root);
    bool UpdateWorldMatricesScaled(const Math::Matrix44* root, const Math::Vector4* scales);
    bool UpdateWorldMatricesMasked(const Math::Matrix44* root, const Math::Vector4* scales, const uint8_t* mask);

    // Local joint matrices (model_object_pose.cpp): from the bind records,
    // from a pose buffer's records (only joints whose mask byte is 0 in the
    // masked form), from rotation-vector records; the scale applies when the
    // skeleton's bind records carry one. Nothing without a skeleton or
    // matrices.
    void SetBindPoseMatrices();
    void SetPoseMatrices(const CPoseBuffer& pose);
    void SetPoseMatricesMasked(const CPoseBuffer& pose, const uint8_t* mask);
    void SetRotationVectorPoseMatrices(const S_JOINT_RECORD* records);
    // The same for the second rotation-vector format: one function.
    void SetRotationVectorPoseMatrices2(const S_JOINT_RECORD* records) { SetRotationVectorPoseMatrices(records); }
    // Matrix edits by joint id, and one operation with matrices[j] for every
    // joint j: 0 J = J x M, 1 MultiplyMatrix34(J, M, J), 2 J = M x J,
    // 3 J = M, 4 J's row 3 times M's row 3 lane by lane; others nothing.
    void ApplyMatrixEdits(const S_JOINT_EDIT* edits, int32_t count);
    void ApplyMatrixOperation(int32_t operation, const Math::Matrix44* matrices);

    // G2A animations into the local joint matrices (model_object_sampling.cpp):
    // the decoder's matrix form per track; and two animations, walked over
    // the shorter track list with A's joints: A's sample and B's blended in
    // by w as rotation-vector records, whose matrix always takes the scale.
    void SampleG2A(const CG2AAnimation* animation, float time);
    void BlendG2A(const CG2AAnimation* animationA, const CG2AAnimation* animationB, float timeA, float timeB,
                  float weight);
    // G1A joint tracks of a group into the local joint matrices, times
    // clamped to [0, duration]. A G1A header carries no animation flags, so
    // each track says whether its rotation is a quaternion or three angles,
    // and the skeleton's scale flag alone picks the scaled forms. Tracks of
    // other types and unmapped ids are skipped.
    void SampleG1A(uint32_t group, const CG1AAnimation* animation, float time);
    // Two animations: A's tracks (joint id and mode from A), B's track at
    // the same entry of its group. Two quaternion tracks blend as
    // quaternions, two angle tracks as angles (B wrapped towards A when
    // `wrap`), and a mixed pair as quaternions (the angles converted).
    // Masked: modes by joint id; 1 A alone, 2 B alone (both with scale),
    // 3 the blend; others leave the joint alone.
    void BlendG1A(uint32_t groupA, uint32_t groupB, const CG1AAnimation* animationA, const CG1AAnimation* animationB,
                  float timeA, float timeB, float weight, bool wrap);
    void BlendG1AMasked(uint32_t groupA, uint32_t groupB, const uint8_t* modes, const CG1AAnimation* animationA,
                        const CG1AAnimation* animationB, float timeA, float timeB, float weight, bool wrap);
    // One frame of the model's own animation (model_object_animation.cpp):
    // `records` (one per joint, the caller's pose buffer) start from the
    // bind records; the G2A's tracks replace what they carry (the rest from
    // the bind records), then the G3A's tracks the joints they drive; the
    // records become the local joint matrices (SetPoseMatrices), and last
    // the morph weights go to the morph instance with the model's vertex
    // buffer table. Joints without a track keep their bind pose. False, with
    // nothing changed, without a skeleton, matrices or records.
    bool EvaluateAnimation(S_JOINT_RECORD* records, const S_MODEL_ANIMATION& animation, float time);
    // G3A tracks into the local joint matrices: the decoder's rotation and
    // translation, without scale (joints as the pose buffer's G3A walk).
    void SampleG3A(const CG3AAnimation* animation, float time);

    // Skinning palettes (model_object_palette.cpp), from the joint world
    // matrices into the palette rows: for every bone map of the skeleton's
    // mesh group (consecutive submeshes on one map share its rows), the rows
    // of each entry of M = inverse bind x joint matrix. Matrix: three rows,
    // the first three columns of M (entries of kind-3 meshes skipped);
    // dual quaternion: q, 0.5 t q and M's row 3; scaled dual quaternion: six
    // rows, a rigid part and the scale part I S I^-1 (S alone without an
    // inverse bind). An entry naming a joint past the skeleton, an attach
    // parent that is not there, or an inverse bind past the table keeps its
    // rows unwritten; rows past the palette's row count are never written.
    // Each returns the rows the walk covered (at most the row count); 0
    // without skeleton, matrices, palette or mesh group.
    uint32_t BuildMatrixPalette();
    uint32_t BuildDualQuaternionPalette();
    uint32_t BuildScaledDualQuaternionPalette();
    void SetPalette(Math::Vector4* rows, uint32_t rowCount);
    // One weight (x; y, z, w 0) per entry of the model's joint-distance
    // table, from the distance of the two joints' points: 1 up to the near
    // distance, 0 from the far one, linear between; far <= near gives 1
    // within near and 0 beyond. Nothing without output or table, or when
    // the table needs the attach parent and there is none; an entry whose
    // ids are not mapped keeps its weight.
    void UpdateDistanceWeights();
    void SetJointDistanceWeights(Math::Vector4* weights, uint32_t count);

    void* m_drawPointer = nullptr;
    Math::Vector4* m_palette = nullptr;
    uint32_t m_paletteRowCount = 0;
    // How draws read the palette (a scene coordinator copies these into each
    // draw item of the model, draw_entry.h): the two motion switches (the
    // first: the rows are bone matrices, not one rigid matrix; both: six rows
    // per bone), the motion flags and the palette's length in bones (one
    // frame's rows). The motion kind is the palette mode, flag byte [2].
    uint8_t m_motionSwitches[2] = {};
    uint8_t m_motionFlags = 0;
    uint32_t m_paletteLength = 0;
    // The values per-instance material parameters take, or none.
    const uint8_t* m_instanceValues = nullptr;
    uint32_t m_instanceValueBytes = 0;
    Math::Vector4* m_jointDistanceWeights = nullptr;
    uint32_t m_jointDistanceWeightCount = 0;
    uint8_t m_flags[4] = {};  // [1] propagation mode, [2] palette mode
    int32_t m_attachJointId = -1;
    Math::Matrix44* m_worldMatrix = nullptr;

protected:
    CModelAuxiliary* m_auxiliary = nullptr;  // one reference

private:
    const Math::Matrix44* Lookup(int32_t index) const;
    uint32_t BuildPalette(int32_t kind) const;
    bool RunWorldMatrices(const Math::Matrix44* root, const Math::Vector4* scales, const uint8_t* mask,
                          bool ownScales);
};

// What a facial-expression resource hands the shaders: its data and a
// count (the data are sent only while the count is positive).
class CExpressionResource : public CResource {
public:
    const void* GetData() const { return m_data; }
    int32_t GetCount() const { return m_count; }
    void SetData(const void* data, int32_t count)
    {
        m_data = data;
        m_count = count;
    }

private:
    const void* m_data = nullptr;
    int32_t m_count = 0;
};

// A model object with two expression resources for facial animation: the
// one the shaders are told about, and a pose-key clip with its three
// channel cursors.
class CExpressiveModelObject : public CModelObject {
public:
    // Releases the expression resource, the morph set and the clip, then
    // the model object's.
    void ReleaseResources() override;
    void SetExpressionResource1(CExpressionResource* resource);
    CExpressionResource* GetExpressionResource1() const { return m_expression1; }
    // The model object's SetResources, then SetMorphSet.
    void SetResources(CG1MModel* modelData, CResource* resourceA, CLightSet* lightSet, CInstanceStreamSet* resourceB,
                      CMorphSet* morphSet);
    using CModelObject::SetResources;
    void SetMorphSet(CMorphSet* morphSet);
    CMorphSet* GetMorphSet() const { return m_morphSet; }
    // Holds the clip (null allowed); a clip's cursors start at its first keys.
    void SetPoseAnimation(CPAC0Animation* animation);
    CPAC0Animation* GetPoseAnimation() const { return m_poseAnimation; }
    S_PAC0_CURSOR* GetPoseCursors() { return m_poseCursors; }
    // Sends the shader accessory event 17 with expression resource 1 and its
    // data (null unless the resource is set and its count is positive).
    void NotifyShader(CShader* shader) const;

    // The event the shader's accessories receive.
    static constexpr int32_t kExpressionEvent = 17;

private:
    CExpressionResource* m_expression1 = nullptr;  // one reference
    CMorphSet* m_morphSet = nullptr;               // one reference
    CPAC0Animation* m_poseAnimation = nullptr;     // one reference
    S_PAC0_CURSOR m_poseCursors[kPAC0ChannelCount] = {};
};

}  // namespace qmgl
