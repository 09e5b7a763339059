#include "qmgl/model/pose/pose_buffer.h"

#include <cstring>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose/rotation_vector.h"

namespace qmgl {
namespace {

// Skeleton flag: the bind records carry a scale.
constexpr uint32_t kSkeletonCarriesScale = 1;

Math::Vector4 Load3(const void* operand, float w)
{
    float v[3];
    std::memcpy(v, operand, sizeof(v));
    return Math::Vector4{v[0], v[1], v[2], w};
}

Math::Quaternion Load4(const void* operand)
{
    float v[4];
    std::memcpy(v, operand, sizeof(v));
    return Math::Quaternion{v[0], v[1], v[2], v[3]};
}

}  // namespace

S_SKELETON_VIEW SkeletonOfModel(const S_MODEL_OBJECT* model)
{
    if (model == nullptr || model->modelData == nullptr || model->modelData->GetSkeletons() == nullptr)
        return {};
    const S_G1M_SKELETON_TABLE& table = *model->modelData->GetSkeletons();
    if (model->skeletonIndex < 0 || static_cast<uint32_t>(model->skeletonIndex) >= table.count)
        return {};
    const S_G1M_SKELETON_ENTRY& entry = table[static_cast<uint32_t>(model->skeletonIndex)];
    return {entry.header, entry.joints};
}

int32_t MapSkeletonJointId(const S_G1M_SKELETON& header, int32_t id)
{
    if (id < 0 || id >= header.idCount)
        return -1;
    const int32_t joint = header.Ids()[id];
    // An entry past the joints would index records the skeleton does not have.
    return joint >= 0 && joint < header.jointCount ? joint : -1;
}

bool SkeletonCarriesScale(const S_G1M_SKELETON& header) { return (header.flags & kSkeletonCarriesScale) != 0; }

int32_t CPoseBuffer::GetJointCount() const
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(m_model);
    return skeleton.header != nullptr ? skeleton.header->jointCount : 0;
}

void CPoseBuffer::CopyBindPose()
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(m_model);
    if (skeleton.header == nullptr || m_records == nullptr)
        return;
    static_assert(sizeof(S_G1M_JOINT) == sizeof(S_JOINT_RECORD));
    std::memcpy(static_cast<void*>(m_records), skeleton.joints, sizeof(S_JOINT_RECORD) * skeleton.header->jointCount);
}

void CPoseBuffer::CopyBindPoseAsRotationVectors()
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(m_model);
    if (skeleton.header == nullptr || m_records == nullptr)
        return;
    for (int32_t j = 0; j < skeleton.header->jointCount; ++j) {
        const S_G1M_JOINT& bind = skeleton.joints[j];
        S_JOINT_RECORD& record = m_records[j];
        std::memcpy(&record.scale, bind.scale, sizeof(record.scale));  // the parent word comes along
        record.position = Math::Vector4{bind.position[0], bind.position[1], bind.position[2], bind.position[3]};
        record.rotation = QuaternionToRotationVector(
            Math::Quaternion{bind.rotation[0], bind.rotation[1], bind.rotation[2], bind.rotation[3]});
    }
}

void CPoseBuffer::ApplyJointEdits(const S_JOINT_EDIT* edits, int32_t count)
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(m_model);
    if (skeleton.header == nullptr || m_records == nullptr || edits == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i) {
        const S_JOINT_EDIT& edit = edits[i];
        const int32_t joint = MapSkeletonJointId(*skeleton.header, edit.jointId);
        if (joint < 0 || edit.operand == nullptr)
            continue;
        S_JOINT_RECORD& r = m_records[joint];
        switch (edit.operation) {
        case kEditSetTranslation: {
            const Math::Vector4 o = Load3(edit.operand, r.position.w);
            r.position = o;
            break;
        }
        case kEditAddTranslation: {
            const Math::Vector4 o = Load3(edit.operand, 0);
            r.position = Math::Vector4{r.position.x + o.x, r.position.y + o.y, r.position.z + o.z, r.position.w};
            break;
        }
        case kEditScaleTranslation: {
            const Math::Vector4 o = Load3(edit.operand, 0);
            r.position = Math::Vector4{r.position.x * o.x, r.position.y * o.y, r.position.z * o.z, r.position.w};
            break;
        }
        case kEditSetScale: r.scale = Load3(edit.operand, r.scale.w); break;
        case kEditAddScale: {
            const Math::Vector4 o = Load3(edit.operand, 0);
            r.scale = Math::Vector4{r.scale.x + o.x, r.scale.y + o.y, r.scale.z + o.z, r.scale.w};
            break;
        }
        case kEditScaleScale: {
            const Math::Vector4 o = Load3(edit.operand, 0);
            r.scale = Math::Vector4{r.scale.x * o.x, r.scale.y * o.y, r.scale.z * o.z, r.scale.w};
            break;
        }
        case kEditSetRotation: r.rotation = Load4(edit.operand); break;
        case kEditPostRotate: r.rotation = Math::QuaternionMultiply(r.rotation, Load4(edit.operand)); break;
        case kEditPreRotate: r.rotation = Math::QuaternionMultiply(Load4(edit.operand), r.rotation); break;
        default: break;
        }
    }
}

void LocalMatrixFromRecord(Math::Matrix44* out, const S_JOINT_RECORD& record, bool scaled)
{
    const Math::Vector4 scale = scaled ? record.scale : Math::Vector4{1, 1, 1, 0};
    ComposeMatrix34(out, scale, record.rotation, record.position);
}

void LocalMatrixFromRotationVectorRecord(Math::Matrix44* out, const S_JOINT_RECORD& record, bool scaled)
{
    MatrixFromRotationVector(out, record.rotation);
    if (scaled) {
        for (int i = 0; i < 3; ++i) {
            out->r[i].x *= record.scale.x;
            out->r[i].y *= record.scale.y;
            out->r[i].z *= record.scale.z;
        }
    }
    out->r[3] = record.position;
}

}  // namespace qmgl
