#include "qmgl/cloth/solver/cloth_solver_joint_source.h"

#include "qmgl/cloth/cloth_tags.h"
#include "qmgl/cloth/solver/cloth_solver_segments.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/model_attachment.h"

namespace qmgl {
namespace {

// The first skeleton's id table (global id -> local joint index); the
// segment records name joints by local index, so a table position is the
// id the attachment takes.
const int16_t* IdTable(const CG1MModel* model, uint32_t* count)
{
    int32_t n = 0;
    const int16_t* table = model != nullptr ? model->GetVariantJointMap(0, &n) : nullptr;
    *count = table != nullptr && n > 0 ? static_cast<uint32_t>(n) : 0;
    return *count != 0 ? table : nullptr;
}

void FillMatrices(const IModelAttachment& attachment, uint32_t count, uint32_t top, Math::Matrix44* out)
{
    for (uint32_t p = 0; p < count; ++p) {
        out[p] = Math::IdentityMatrix();
        attachment.GetTransform(static_cast<int32_t>(p | top), &out[p]);
    }
}

}  // namespace

bool MakeClothMeshJoints(IMemoryAllocator* allocator, const CG1MModel* model, const CG1MModel* parentModel,
                         const IModelAttachment* attachment, int32_t rootJoint, ClothMeshJoints* out)
{
    *out = ClothMeshJoints{};
    if (attachment == nullptr || allocator == nullptr)
        return true;
    uint32_t count = 0;
    const int16_t* table = IdTable(model, &count);
    if (table == nullptr)
        return true;
    uint32_t secondaryCount = 0;
    const int16_t* secondary = IdTable(parentModel, &secondaryCount);
    const uint64_t matrices = 1 + uint64_t{count} + secondaryCount;
    auto* block = static_cast<Math::Matrix44*>(
        allocator->AllocateAligned(sizeof(Math::Matrix44) * matrices, 16, &kClothTag));
    if (block == nullptr)
        return false;
    block[0] = Math::IdentityMatrix();
    attachment->GetTransform(rootJoint, &block[0]);
    FillMatrices(*attachment, count, 0, block + 1);
    FillMatrices(*attachment, secondaryCount, kClothSegmentSecondaryBit, block + 1 + count);
    out->block = block;
    out->allocator = allocator;
    out->source.table = table;
    out->source.tableCount = count;
    out->source.secondaryTable = secondary;
    out->source.secondaryCount = secondaryCount;
    out->source.root = block;
    out->source.matrices = block + 1;
    out->source.secondaryMatrices = secondaryCount != 0 ? block + 1 + count : nullptr;
    return true;
}

void ReleaseClothMeshJoints(ClothMeshJoints* joints)
{
    if (joints->block != nullptr)
        joints->allocator->Free(joints->block);
    *joints = ClothMeshJoints{};
}

}  // namespace qmgl
