// The per-variant views of a model that the cloth code reads: the joint map
// of a skeleton variant and the cloth references of its mesh entries.
#include "qmgl/model/g1m/g1m_model.h"

namespace qmgl {
namespace {

constexpr uint16_t kClothMeshEntryKind = 1;  // mesh entries bound to a cloth part

}  // namespace

const int16_t* CG1MModel::GetVariantJointMap(uint32_t variant, int32_t* count) const
{
    *count = 0;
    if (variant >= GetVariantCount())
        return nullptr;
    const S_G1M_SKELETON* skeleton = (*m_skeletons)[variant].header;
    if (skeleton == nullptr)
        return nullptr;
    *count = skeleton->idCount > 0 ? skeleton->idCount : 0;
    return skeleton->Ids();
}

int32_t CG1MModel::GetVariantJointCount(uint32_t variant) const
{
    if (variant >= GetVariantCount() || (*m_skeletons)[variant].header == nullptr)
        return 0;
    return (*m_skeletons)[variant].header->jointCount;
}

const S_G1M_JOINT* CG1MModel::GetVariantJoint(uint32_t variant, int32_t id) const
{
    int32_t count = 0;
    const int16_t* map = GetVariantJointMap(variant, &count);
    if (map == nullptr || id < 0 || id >= count)
        return nullptr;
    const int32_t local = map[id];
    const S_G1M_JOINT* joints = (*m_skeletons)[variant].joints;
    if (local < 0 || local >= GetVariantJointCount(variant) || joints == nullptr)
        return nullptr;
    return &joints[local];
}

bool CG1MModel::HasVariantClothReference(uint32_t variant, uint32_t reference) const
{
    if (variant >= GetVariantCount() || m_meshGroups == nullptr)
        return false;
    const S_G1M_SKELETON* skeleton = (*m_skeletons)[variant].header;
    const S_G1M_MESH_DIRECTORY& directory = *m_meshGroups;
    for (uint32_t g = 0; g < directory.groupCount; ++g) {
        const S_G1M_MESH_GROUP* group = directory.Groups()[g];
        if (group == nullptr || group->skeleton != skeleton)
            continue;
        for (uint32_t i = 0; i < group->countA + group->countB; ++i) {
            const S_G1M_MESH* mesh = group->Entries()[i];
            if (mesh != nullptr && mesh->kind == kClothMeshEntryKind && mesh->e == reference)
                return true;
        }
    }
    return false;
}

}  // namespace qmgl
