#include "system/loadset/item_load_set.h"

#include "system/resource/file/file_data_resource.h"
#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_resource_kinds.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/model_package_resource.h"

namespace {

using namespace System;

constexpr int32_t kNoItemFile = static_cast<int32_t>(kNoFileIndex);

const int32_t kItemSlots[3] = {kSlotModelPackage, kSlotEffectData, kSlotItemData};

}  // namespace

ItemLoadSet::ItemLoadSet(int32_t index, int32_t instance, int32_t modelPackage,
                         int32_t effectData, int32_t itemData)
    : FileListLoadSet(index, instance, {modelPackage, effectData, itemData}, kItemSlots)
{
}

ItemLoadSet::ItemLoadSet(int32_t index, int32_t instance)
    : ItemLoadSet(index, instance, kNoItemFile, kNoItemFile, kNoItemFile)
{
}

void ItemLoadSet::Load(qmgl::IMemoryAllocator* allocator)
{
    qmgl::IMemoryAllocator* graphics = get_graphics_allocator();
    ForEachPresentFile([&](int32_t position, LoadSetFile* file, const char* path) {
        switch (position) {
        case kModelPackage:
            CreateLoadSetFile<ModelPackageResource>(file, path, graphics, false);
            break;
        case kEffectData:
            CreateLoadSetFileOfKind(LoadSetResourceKind::kEffectData, file, graphics);
            break;
        default:  // the raw item data file
            CreateLoadSetFile<FileDataResource<void>>(file, path, allocator, true);
            break;
        }
    });
}
