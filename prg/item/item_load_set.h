// The load set of an item kind and the model an item takes from it.
//
// An item kind maps to its item load set through the load-set id helper;
// the set is found among the live sets of one instance. The model is the
// first model of the set's chain (the set, then its parents), built as a
// model object of its own for the item.
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

class LoadSet;
namespace qmgl {
class IMemoryAllocator;
}

namespace Item {

class ItemObject;

// The live load set of the kind for the instance; null when the kind has no
// load set, no id helper or manager exists, or the set is not loaded.
LoadSet* FindItemKindLoadSet(int32_t kind, int32_t instance);
// Builds a model from the chain's first model with `allocator` and moves it
// into the item's model holder. False, the item unchanged, when the item
// already has a model, the chain has none or the model cannot be built.
bool GiveItemModel(ItemObject* item, const LoadSet& set, qmgl::IMemoryAllocator* allocator);

}  // namespace Item
