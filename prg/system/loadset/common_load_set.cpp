#include "system/loadset/common_load_set.h"

#include "system/resource/file/file_data_resource.h"
#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_resource_kinds.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/motion_package_resource.h"
#include "system/resource/texture_data_resource.h"

namespace {

using namespace System;

constexpr int32_t kNoEntry = static_cast<int32_t>(kNoFileIndex);

const int32_t kCommonSlots[5] = {kSlotMotionPackage, kSlotEffectData, kSlotTexture,
                                 kSlotFirstCommonData, kSlotSecondCommonData};

}  // namespace

CommonLoadSet::CommonLoadSet(int32_t index, int32_t instance, int32_t motionPackage,
                             int32_t effectData, int32_t texture, int32_t firstData,
                             int32_t secondData)
    : FileListLoadSet(index, instance, {motionPackage, effectData, texture, firstData, secondData},
                      kCommonSlots)
{
}

CommonLoadSet::CommonLoadSet(int32_t index, int32_t instance)
    : CommonLoadSet(index, instance, kNoEntry, kNoEntry, kNoEntry, kNoEntry, kNoEntry)
{
}

void CommonLoadSet::Load(qmgl::IMemoryAllocator* allocator)
{
    qmgl::IMemoryAllocator* graphics = get_graphics_allocator();
    ForEachPresentFile([&](int32_t position, LoadSetFile* file, const char* path) {
        switch (position) {
        case kMotionPackage:
            CreateLoadSetFile<MotionPackageResource>(file, path, allocator, false);
            break;
        case kEffectData:
            CreateLoadSetFileOfKind(LoadSetResourceKind::kEffectData, file, graphics);
            break;
        case kTexture:
            CreateLoadSetFile<TextureDataResource>(file, path, graphics, false);
            break;
        default:  // the two raw data files
            CreateLoadSetFile<FileDataResource<void>>(file, path, allocator, true);
            break;
        }
    });
}
