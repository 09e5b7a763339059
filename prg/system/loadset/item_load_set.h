// ItemLoadSet: one item: model package, effect data and its raw data file (".mudd").
#pragma once
#include <cstdint>

#include "system/loadset/file_list_load_set.h"

namespace qmgl {
class IMemoryAllocator;
}

class ItemLoadSet final : public System::FileListLoadSet<3> {
public:
    enum File : int32_t { kModelPackage, kEffectData, kItemData };

    ItemLoadSet(int32_t index, int32_t instance, int32_t modelPackage, int32_t effectData,
                int32_t itemData);
    ItemLoadSet(int32_t index, int32_t instance);

    // The raw file's image takes `allocator`; models and effects the graphics arena.
    void Load(qmgl::IMemoryAllocator* allocator);
};
