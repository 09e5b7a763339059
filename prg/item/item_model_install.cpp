#include "item/item_model_install.h"

#include "character/model/factory_model_operations.h"
#include "graphics/model/game_model_object.h"
#include "item/item_object.h"
#include "qmgl/core/memory_allocator.h"

namespace Item {

void ReleaseItemModel(ItemObject* item)
{
    if (item == nullptr || item->model.model == nullptr)
        return;
    if (item->model.ops != nullptr && item->model.ops->release != nullptr)
        item->model.ops->release(item->model.model);
    if (item->model.allocator != nullptr)
        item->model.allocator->Free(item->model.model);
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
