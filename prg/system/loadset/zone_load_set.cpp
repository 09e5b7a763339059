#include "system/loadset/zone_load_set.h"

#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_resource_kinds.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/motion_package_resource.h"
#include "system/stage_area_data.h"

namespace {

using namespace System;

const int32_t kZoneSlots[5] = {kSlotRouteSearchData, kSlotStageAreaData, kSlotSoundLayout, kSlotSeBank,
                               kSlotCameraMotionPackage};

}  // namespace

ZoneLoadSet::ZoneLoadSet(int32_t index, int32_t instance, int32_t routeSearch, int32_t stageArea,
                         int32_t soundLayout, int32_t seBank, int32_t)
    : FileListLoadSet(index, instance, {routeSearch, stageArea, soundLayout, seBank, kAbsentFile}, kZoneSlots)
{
}

ZoneLoadSet::ZoneLoadSet(int32_t index, int32_t instance) : ZoneLoadSet(index, instance, kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile)
{
}

void ZoneLoadSet::Load(qmgl::IMemoryAllocator* allocator)
{
    ForEachPresentFile([&](int32_t position, LoadSetFile* file, const char* path) {
        switch (position) {
        case kRouteSearch:
            CreateLoadSetFileOfKind(LoadSetResourceKind::kRouteSearchData, file, allocator);
            break;
        case kStageArea:
            CreateLoadSetFile<Game::StageAreaDataResource>(file, path, allocator, false);
            break;
        case kSoundLayout:
            CreateLoadSetFileOfKind(LoadSetResourceKind::kSoundLayout, file, allocator);
            break;
        case kSeBank:
            CreateLoadSetFileOfKind(LoadSetResourceKind::kZoneSeBank, file, allocator);
            break;
        default:
            CreateLoadSetFile<MotionPackageResource>(file, path, allocator, false);
            break;
        }
    });
}
