#include "qmgl/model/model_object.h"

#include <cstring>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/animation/g1a_animation.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/draw/instance_stream_set.h"
#include "qmgl/model/light_set.h"
#include "qmgl/model/model_auxiliary.h"
#include "qmgl/model/morph/morph_set.h"
#include "qmgl/shader/shader.h"

namespace qmgl {
namespace {

constexpr uint32_t kAttachParentBit = 0x80000000u;
// Skeleton flag: the bind records carry a scale.
constexpr uint32_t kJointsCarryScale = 1;
// Attach chains deeper than this are taken as a cycle and stop there.
constexpr int32_t kMaxAttachDepth = 16;

const S_G1M_SKELETON_ENTRY* SkeletonOf(const S_MODEL_OBJECT* model)
{
    if (model == nullptr || model->modelData == nullptr || model->modelData->GetSkeletons() == nullptr)
        return nullptr;
    const S_G1M_SKELETON_TABLE& table = *model->modelData->GetSkeletons();
    if (model->skeletonIndex < 0 || static_cast<uint32_t>(model->skeletonIndex) >= table.count)
        return nullptr;
    return &table[static_cast<uint32_t>(model->skeletonIndex)];
}


Math::Matrix44 LocalMatrix(const S_G1M_SKELETON_ENTRY& skeleton, int32_t joint)
{
    const S_G1M_JOINT& record = skeleton.joints[joint];
    static constexpr float kUnit[3] = {1, 1, 1};
    Math::Matrix44 m;
    ComposeMatrix34(&m, (skeleton.header->flags & kJointsCarryScale) != 0 ? record.scale : kUnit, record.rotation,
                    record.position);
    return m;
}

// The rest transform of joint index `joint` of `model`, through the parents
// (at most the joint count of them) and into the attach parents.
Math::Matrix44 RestTransform(const S_MODEL_OBJECT* model, int32_t joint, int32_t depth)
{
    const S_G1M_SKELETON_ENTRY* skeleton = SkeletonOf(model);
    if (skeleton == nullptr || joint < 0 || joint >= skeleton->header->jointCount)
        return Math::IdentityMatrix();
    const int32_t jointCount = skeleton->header->jointCount;
    Math::Matrix44 m = LocalMatrix(*skeleton, joint);
    int32_t current = joint;
    for (int32_t steps = 0; steps < jointCount; ++steps) {
        const int32_t parent = skeleton->joints[current].parent;
        if (parent < 0 || parent >= jointCount)
            break;
        current = parent;
        m = Math::MatrixMultiply(m, LocalMatrix(*skeleton, current));
    }
    if (model->attachParent != nullptr && depth < kMaxAttachDepth)
        m = Math::MatrixMultiply(m, RestTransform(model->attachParent, current, depth + 1));
    return m;
}

const S_MODEL_OBJECT* PickModel(const S_MODEL_OBJECT* self, int32_t index)
{
    return (static_cast<uint32_t>(index) & kAttachParentBit) != 0 ? self->attachParent : self;
}

int32_t IdOf(int32_t index)
{
    return static_cast<int32_t>(static_cast<uint32_t>(index) & ~kAttachParentBit);
}

template <typename T>
void Hold(T*& slot, T* value)
{
    if (slot == value) {
        // The caller passes its own reference; the slot keeps one.
        return;
    }
    if (slot != nullptr)
        slot->ReleaseReference();
    slot = value;
    if (value != nullptr)
        value->AddReference();
}

template <typename T>
void Drop(T*& slot)
{
    if (slot != nullptr)
        slot->ReleaseReference();
    slot = nullptr;
}

}  // namespace

void ComposeMatrix34(Math::Matrix44* out, const float scale[3], const float rotation[4], const float position[3])
{
    ComposeMatrix34(out, Math::Vector4{scale[0], scale[1], scale[2], 0.0f},
                    Math::Quaternion{rotation[0], rotation[1], rotation[2], rotation[3]},
                    Math::Vector4{position[0], position[1], position[2], 1.0f});
}

int32_t CModelObject::MapJointId(const S_MODEL_OBJECT* model, int32_t id)
{
    const S_G1M_SKELETON_ENTRY* skeleton = SkeletonOf(model);
    if (skeleton == nullptr || id < 0 || id >= skeleton->header->idCount)
        return -1;
    const int32_t joint = skeleton->header->Ids()[id];
    return joint >= 0 && joint < skeleton->header->jointCount ? joint : -1;
}

const Math::Matrix44* CModelObject::Lookup(int32_t index) const
{
    const S_MODEL_OBJECT* model = PickModel(this, index);
    const int32_t joint = model != nullptr ? MapJointId(model, IdOf(index)) : -1;
    if (joint < 0 || model->jointMatrices == nullptr)
        return nullptr;
    return &model->jointMatrices[joint];
}

void CModelObject::GetMatrix(int32_t index, Math::Matrix44* out) const
{
    if (const Math::Matrix44* m = Lookup(index))
        *out = *m;
}

void CModelObject::GetInverseMatrix(int32_t index, Math::Matrix44* out) const
{
    if (const Math::Matrix44* m = Lookup(index))
        (void)Matrix34InverseAffine(out, *m);
}

void CModelObject::MultiplyMatrix(int32_t index, Math::Matrix44* out, const Math::Matrix44& in) const
{
    if (const Math::Matrix44* m = Lookup(index))
        *out = Math::MatrixMultiply(in, *m);
}

const Math::Matrix44* CModelObject::GetMatrixPointer(int32_t index) const
{
    return Lookup(index);
}

void CModelObject::GetTransform(int32_t index, Math::Matrix44* out) const
{
    const S_MODEL_OBJECT* model = PickModel(this, index);
    const int32_t joint = model != nullptr ? MapJointId(model, IdOf(index)) : -1;
    *out = joint >= 0 ? RestTransform(model, joint, 0) : Math::IdentityMatrix();
}

void CModelObject::ReleaseResources()
{
    Drop(modelData);
    Drop(resourceA);
    Drop(lightSet);
    Drop(resourceB);
    Drop(m_auxiliary);
    m_worldMatrix = nullptr;
    attachParent = nullptr;
}

void CModelObject::SetResources(CG1MModel* newModelData, CResource* newResourceA, CLightSet* newLightSet,
                                CInstanceStreamSet* newResourceB)
{
    // The caller's own references keep objects alive that were held here.
    ReleaseResources();
    Hold(modelData, newModelData);
    Hold(resourceA, newResourceA);
    Hold(lightSet, newLightSet);
    Hold(resourceB, newResourceB);
}

void CModelObject::SetModelData(CG1MModel* value) { Hold(modelData, value); }
void CModelObject::SetLightSet(CLightSet* value) { Hold(lightSet, value); }
void CModelObject::SetResourceA(CResource* value) { Hold(resourceA, value); }
void CModelObject::SetResourceB(CInstanceStreamSet* value) { Hold(resourceB, value); }
void CModelObject::SetAuxiliary(CModelAuxiliary* value) { Hold(m_auxiliary, value); }

void CModelObject::ApplyAuxiliary(int32_t argument)
{
    if (m_auxiliary == nullptr)
        return;
    CG1MModel* copy = m_auxiliary->Apply(modelData, argument);
    if (copy == nullptr)
        return;
    // The copy arrives with the reference this object keeps.
    Drop(modelData);
    modelData = copy;
}

void CModelObject::RevertAuxiliary()
{
    if (m_auxiliary == nullptr || modelData == nullptr)
        return;
    CG1MModel* copy = modelData;
    // Revert takes over this object's reference on the copy.
    CG1MModel* source = m_auxiliary->Revert(copy);
    if (source == nullptr)
        return;
    modelData = source;
}

void CModelObject::UpdateAuxiliary(int32_t frame)
{
    if (m_auxiliary != nullptr)
        m_auxiliary->UpdateFrame(modelData, frame);
}

bool CModelObject::ValidateJointReferences(int32_t setIndex, const Math::Matrix44* palette, uint32_t paletteCount) const
{
    if (modelData == nullptr || palette == nullptr || setIndex < 0 || setIndex > 1)
        return false;
    const S_G1M_MESH_DIRECTORY* directory = modelData->GetMeshGroups();
    const S_G1M_SUBMESH_TABLE* submeshes = modelData->GetSubmeshes();
    const S_G1M_JOINT_MAP_TABLE* maps = modelData->GetJointMaps();
    if (directory == nullptr || directory->firstGroup[setIndex] == nullptr)
        return true;
    for (uint32_t g = 0; g < directory->listCount[setIndex]; ++g) {
        const S_G1M_MESH_GROUP* group = directory->firstGroup[setIndex][g];
        for (uint32_t e = 0; e < group->countA + group->countB; ++e) {
            const S_G1M_MESH* mesh = group->Entries()[e];
            for (uint32_t k = 0; k < mesh->submeshCount; ++k) {
                // The reader checked every index below; a table missing here
                // means the mesh names no joints.
                if (submeshes == nullptr || maps == nullptr || mesh->Submeshes()[k] >= submeshes->count)
                    continue;
                const uint32_t mapIndex = (*submeshes)[mesh->Submeshes()[k]]->jointMapIndex;
                if (mapIndex >= maps->count)
                    continue;
                const S_G1M_JOINT_MAP& map = *(*maps)[mapIndex];
                for (uint32_t j = 0; j < map.count; ++j) {
                    if ((map[j].joint & ~kAttachParentBit) >= paletteCount)
                        return false;
                }
            }
        }
    }
    return true;
}

void CModelObject::ComputeJointBounds(Math::Vector4* min, Math::Vector4* max, int32_t first) const
{
    const S_G1M_SKELETON_ENTRY* skeleton = SkeletonOf(this);
    if (skeleton == nullptr || jointMatrices == nullptr || first < 0 || first >= skeleton->header->jointCount)
        return;
    *min = *max = jointMatrices[first].r[3];
    for (int32_t i = first + 1; i < skeleton->header->jointCount; ++i) {
        const Math::Vector4& p = jointMatrices[i].r[3];
        min->x = p.x < min->x ? p.x : min->x;
        min->y = p.y < min->y ? p.y : min->y;
        min->z = p.z < min->z ? p.z : min->z;
        max->x = p.x > max->x ? p.x : max->x;
        max->y = p.y > max->y ? p.y : max->y;
        max->z = p.z > max->z ? p.z : max->z;
    }
}

bool CModelObject::SupportsAnimation(int32_t skeleton, const CG1AAnimation* animation) const
{
    if (modelData == nullptr || animation == nullptr || skeleton < 0)
        return false;
    S_MODEL_OBJECT probe = *this;
    probe.skeletonIndex = skeleton;
    const uint32_t group = static_cast<uint32_t>(skeleton);
    for (uint32_t entry = 0; entry < animation->GetEntryCount(group); ++entry) {
        if (MapJointId(&probe, animation->GetEntryId(group, entry)) < 0)
            return false;
    }
    return true;
}

void CExpressiveModelObject::ReleaseResources()
{
    Drop(m_expression1);
    Drop(m_morphSet);
    Drop(m_poseAnimation);
    CModelObject::ReleaseResources();
}

void CExpressiveModelObject::SetExpressionResource1(CExpressionResource* resource) { Hold(m_expression1, resource); }

void CExpressiveModelObject::SetResources(CG1MModel* newModelData, CResource* newResourceA, CLightSet* newLightSet,
                                          CInstanceStreamSet* newResourceB, CMorphSet* morphSet)
{
    CModelObject::SetResources(newModelData, newResourceA, newLightSet, newResourceB);
    SetMorphSet(morphSet);
}

void CExpressiveModelObject::SetMorphSet(CMorphSet* morphSet) { Hold(m_morphSet, morphSet); }

void CExpressiveModelObject::SetPoseAnimation(CPAC0Animation* animation)
{
    Hold(m_poseAnimation, animation);
    if (animation != nullptr)
        animation->InitCursors(m_poseCursors);
}

void CExpressiveModelObject::NotifyShader(CShader* shader) const
{
    if (shader == nullptr)
        return;
    const void* data = m_expression1 != nullptr && m_expression1->GetCount() > 0 ? m_expression1->GetData() : nullptr;
    shader->NotifyAccessories(kExpressionEvent, data, m_expression1);
}

}  // namespace qmgl
