// ZoneLoadSet: the content files of one zone (sets 862 to 889): route-search
// data, stage-area data, sound layout and sound-effect bank; a fifth file,
// a motion package, is never given. The bank's index goes through the
// voice-bank substitution before its path is looked up.
#pragma once
#include <cstdint>

#include "system/loadset/file_list_load_set.h"

namespace qmgl {
class IMemoryAllocator;
}

class ZoneLoadSet final : public System::FileListLoadSet<5> {
public:
    enum File : int32_t { kRouteSearch, kStageArea, kSoundLayout, kSeBank, kMotionPackage };

    // The factories' fifth index (always none) is not stored.
    ZoneLoadSet(int32_t index, int32_t instance, int32_t routeSearch, int32_t stageArea, int32_t soundLayout,
                int32_t seBank, int32_t unusedMotionPackage = System::kAbsentFile);
    ZoneLoadSet(int32_t index, int32_t instance);

    // Every file's resource takes `allocator`.
    void Load(qmgl::IMemoryAllocator* allocator);
};
