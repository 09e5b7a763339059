// The model object's local joint matrices from joint records, and the edits
// of those matrices.
#include <cstring>

#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/pose/joint_record.h"
#include "qmgl/model/pose/matrix_compose.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose/pose_buffer.h"
#include "qmgl/core/math/matrix_ops.h"

namespace qmgl {
namespace {

void ApplyOperation(Math::Matrix44* j, int32_t operation, const Math::Matrix44& m)
{
    switch (operation) {
    case 0: *j = Math::MatrixMultiply(*j, m); break;
    case 1: MultiplyMatrix34(j, m, *j); break;
    case 2: *j = Math::MatrixMultiply(m, *j); break;
    case 3: *j = m; break;
    case 4:
        j->r[3] = Math::Vector4{j->r[3].x * m.r[3].x, j->r[3].y * m.r[3].y, j->r[3].z * m.r[3].z,
                                j->r[3].w * m.r[3].w};
        break;
    default: break;
    }
}

}  // namespace

void CModelObject::SetBindPoseMatrices()
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(this);
    if (skeleton.header == nullptr || jointMatrices == nullptr)
        return;
    const bool scaled = SkeletonCarriesScale(*skeleton.header);
    for (int32_t j = 0; j < skeleton.header->jointCount; ++j) {
        S_JOINT_RECORD record;
        std::memcpy(static_cast<void*>(&record), &skeleton.joints[j], sizeof(record));
        LocalMatrixFromRecord(&jointMatrices[j], record, scaled);
    }
}

void CModelObject::SetPoseMatrices(const CPoseBuffer& pose) { SetPoseMatricesMasked(pose, nullptr); }

void CModelObject::SetPoseMatricesMasked(const CPoseBuffer& pose, const uint8_t* mask)
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(this);
    if (skeleton.header == nullptr || jointMatrices == nullptr || pose.GetRecords() == nullptr)
        return;
    const bool scaled = SkeletonCarriesScale(*skeleton.header);
    for (int32_t j = 0; j < skeleton.header->jointCount; ++j)
        if (mask == nullptr || mask[j] == 0)
            LocalMatrixFromRecord(&jointMatrices[j], pose.GetRecords()[j], scaled);
}

void CModelObject::SetRotationVectorPoseMatrices(const S_JOINT_RECORD* records)
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(this);
    if (skeleton.header == nullptr || jointMatrices == nullptr || records == nullptr)
        return;
    const bool scaled = SkeletonCarriesScale(*skeleton.header);
    for (int32_t j = 0; j < skeleton.header->jointCount; ++j)
        LocalMatrixFromRotationVectorRecord(&jointMatrices[j], records[j], scaled);
}

void CModelObject::ApplyMatrixEdits(const S_JOINT_EDIT* edits, int32_t count)
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(this);
    if (skeleton.header == nullptr || jointMatrices == nullptr || edits == nullptr)
        return;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t joint = MapSkeletonJointId(*skeleton.header, edits[i].jointId);
        if (joint < 0 || edits[i].operand == nullptr)
            continue;
        Math::Matrix44 m;
        std::memcpy(static_cast<void*>(&m), edits[i].operand, sizeof(m));
        ApplyOperation(&jointMatrices[joint], edits[i].operation, m);
    }
}

void CModelObject::ApplyMatrixOperation(int32_t operation, const Math::Matrix44* matrices)
{
    const S_SKELETON_VIEW skeleton = SkeletonOfModel(this);
    if (skeleton.header == nullptr || jointMatrices == nullptr || matrices == nullptr)
        return;
    for (int32_t j = 0; j < skeleton.header->jointCount; ++j)
        ApplyOperation(&jointMatrices[j], operation, matrices[j]);
}

}  // namespace qmgl
