#include "item/item_load_set.h"

#include "system/singleton_ptr.h"
#include "character/model/factory_model_operations.h"
#include "graphics/model/game_model_object.h"
#include "item/item_object.h"
#include "qmgl/core/allocation_tag.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_factory.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"

namespace Item {

LoadSet* FindItemKindLoadSet(int32_t kind, int32_t instance)
{
    // Looked up, never made: without a manager nothing is loaded.
    const System::LoadSetIdHelper* ids = System::SingletonPtr<System::LoadSetIdHelper>::Holder().Peek();
    const System::LoadSetManager* manager = System::SingletonPtr<System::LoadSetManager>::Holder().Peek();
    if (ids == nullptr || manager == nullptr || instance < 0)
        return nullptr;
    const int32_t index = ids->FindItemLoadSet(kind);
    if (index < 0 || index == System::kNoLoadSet)
        return nullptr;
    return manager->FindLoadSet(static_cast<uint32_t>(index), static_cast<uint32_t>(instance));
}

bool GiveItemModel(ItemObject* item, const LoadSet& set, qmgl::IMemoryAllocator* allocator)
{
    if (item == nullptr || item->model.model != nullptr || allocator == nullptr)
        return false;
    qmgl::CG1MModel* data = set.FindModelData();
    if (data == nullptr)
        return false;
    const Graphics::ModelObjectHandle handle =
        Graphics::CreateModelObject(allocator, data, &qmgl::kDefaultTag, nullptr, nullptr);
    const Graphics::ModelReference model = Graphics::MakeFactoryModelReference(handle);
    if (model.model == nullptr)
        return false;
    item->model = ItemModelHolder{model.allocator, model.model, model.operations};
    return true;
}

}  // namespace Item
