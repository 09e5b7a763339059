#include "item/item_model_install.h"

#include "character/model/factory_model_operations.h"
#include "character/model/model_release.h"
#include "graphics/model/game_model_object.h"
#include "item/item_object.h"

namespace Item {

void ReleaseItemModel(ItemObject* item)
{
    if (item == nullptr || item->model.model == nullptr)
        return;
    // The frames in flight queue the model itself: it goes once they are drawn.
    Character::ReleaseModelAfterFrames(item->model.allocator, item->model.model, item->model.ops);
    item->model = ItemModelHolder{};
}

bool InstallItemModel(ItemObject* item, qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* data)
{
    if (item == nullptr || allocator == nullptr || data == nullptr)
        return false;
    const Graphics::ModelObjectHandle made = Graphics::CreateModelObject(allocator, data, nullptr, nullptr, nullptr);
    if (made.object == nullptr)
        return false;
    const Graphics::ModelReference reference = Graphics::MakeFactoryModelReference(made);
    ReleaseItemModel(item);
    item->model.allocator = reference.allocator;
    item->model.model = reference.model;
    item->model.ops = reference.operations;
    return true;
}

}  // namespace Item
