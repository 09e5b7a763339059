// Item::InstallItemModel: builds a model object from model data on an
// allocator and puts it into the item's model holder, tearing down and
// freeing the model the item held before.
//
// Thread rules: update thread only.
#pragma once

namespace qmgl {
class CG1MModel;
class IMemoryAllocator;
}

namespace Item {

class ItemObject;

// False (the item untouched) for null data or when the object cannot be made.
bool InstallItemModel(ItemObject* item, qmgl::IMemoryAllocator* allocator, qmgl::CG1MModel* data);
// Tears the item's model down and empties the holder.
void ReleaseItemModel(ItemObject* item);

}  // namespace Item
