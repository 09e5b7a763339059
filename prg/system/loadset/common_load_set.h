// CommonLoadSet: shared data of a scene: a motion package, effect data, a
// texture file and two raw data files.
#pragma once
#include <cstdint>

#include "system/loadset/file_list_load_set.h"

namespace qmgl {
class IMemoryAllocator;
}

class CommonLoadSet final : public System::FileListLoadSet<5> {
public:
    enum File : int32_t { kMotionPackage, kEffectData, kTexture, kFirstData, kSecondData };

    CommonLoadSet(int32_t index, int32_t instance, int32_t motionPackage, int32_t effectData,
                  int32_t texture, int32_t firstData, int32_t secondData);
    CommonLoadSet(int32_t index, int32_t instance);

    // Data resources and the raw files' images take `allocator`; effects and
    // textures the graphics arena.
    void Load(qmgl::IMemoryAllocator* allocator);
};
