#include "item/item_attachment.h"

#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "character/model/model_reference.h"
#include "item/item_object.h"

namespace Item {
namespace {

const ItemObject& AsItem(const void* object) { return *static_cast<const ItemObject*>(object); }

Math::Matrix44 ItemJointMatrix(const void* object, int32_t joint)
{
    const ItemObject& item = AsItem(object);
    Math::Matrix44 m = item.world;
    Graphics::ModelReference model;
    model.model = item.model.model;
    model.operations = item.model.ops;
    Character::ReadJointMatrix(model, joint, &m);
    return m;
}

const Character::TransformSourceTable kItemAttachment = {
    [](const void* object) { return &AsItem(object).world.r[3]; },
    [](const void* object, int32_t joint) { return ItemJointMatrix(object, joint).r[3]; },
    [](const void* object) { return &AsItem(object).world; },
    [](const void* object, int32_t joint) { return ItemJointMatrix(object, joint); },
};

}  // namespace

const Character::TransformSourceTable& GetItemAttachment() { return kItemAttachment; }

}  // namespace Item
