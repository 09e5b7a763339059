#include "character/model/model_joints.h"

#include "character/character_manager.h"
#include "qmgl/core/math/math_types.h"

namespace Character {
namespace {

// Where the joint map record keeps its id count, and where its entries start.
constexpr int32_t kJointMapCountWord = 3;
constexpr int32_t kJointMapFirstEntryWord = 6;
constexpr uint16_t kJointMapAbsent = 0xFFFF;

}  // namespace

Graphics::ModelReference ModelOf(const CharacterObject& character)
{
    Graphics::ModelReference reference;
    reference.allocator = character.modelAllocator;
    reference.model = static_cast<qmgl::CModelObject*>(character.model);
    reference.operations = static_cast<const Graphics::ModelOperationTable*>(character.modelOps);
    return reference;
}

int32_t GetModelJointIdCount(const Graphics::ModelReference& model)
{
    if (model.model == nullptr || model.operations == nullptr || model.operations->getJointMap == nullptr)
        return 0;
    const uint16_t* map = model.operations->getJointMap(model.model, 0);
    return map != nullptr ? map[kJointMapCountWord] : 0;
}

int32_t FindModelJoint(const Graphics::ModelReference& model, int32_t jointId)
{
    if (model.model == nullptr || model.operations == nullptr || model.operations->getJointMap == nullptr ||
        jointId < 0)
        return -1;
    const uint16_t* map = model.operations->getJointMap(model.model, 0);
    if (map == nullptr || jointId >= map[kJointMapCountWord])
        return -1;
    const uint16_t entry = map[kJointMapFirstEntryWord + jointId];
    return entry == kJointMapAbsent ? -1 : entry;
}

bool ReadJointMatrix(const Graphics::ModelReference& model, int32_t jointId, Math::Matrix44* out)
{
    if (FindModelJoint(model, jointId) < 0 || model.operations->getJointMatrix == nullptr)
        return false;
    return model.operations->getJointMatrix(model.model, jointId, out);
}

void WriteJointMatrix(const Graphics::ModelReference& model, int32_t jointId, const Math::Matrix44& matrix)
{
    if (FindModelJoint(model, jointId) < 0 || model.operations->setJointMatrix == nullptr)
        return;
    model.operations->setJointMatrix(model.model, jointId, matrix);
}

}  // namespace Character

namespace Character {

bool ComputeModelJointBounds(const Graphics::ModelReference& model, Math::Vector4* low, Math::Vector4* high)
{
    const int32_t ids = GetModelJointIdCount(model);
    bool any = false;
    for (int32_t id = 0; id < ids; ++id) {
        Math::Matrix44 joint;
        if (!ReadJointMatrix(model, id, &joint))
            continue;
        const Math::Vector4& p = joint.r[3];
        if (!any) {
            *low = *high = Math::Vector4{p.x, p.y, p.z, 0.0f};
            any = true;
            continue;
        }
        *low = Math::Vector4{p.x < low->x ? p.x : low->x, p.y < low->y ? p.y : low->y, p.z < low->z ? p.z : low->z,
                             0.0f};
        *high = Math::Vector4{p.x > high->x ? p.x : high->x, p.y > high->y ? p.y : high->y,
                              p.z > high->z ? p.z : high->z, 0.0f};
    }
    return any;
}

}  // namespace Character
