// The four cutscene load-set kinds: the base set of a cutscene (data,
// scripts, light area, load list; sets 0 to 133), its effect pack (134 to
// 208), its motion pack (209 to 283) and the object sets of the objects that
// take part in cutscenes (284 to 475). None registers anything.
#pragma once
#include <cstdint>

#include "system/loadset/file_list_load_set.h"

namespace qmgl {
class IMemoryAllocator;
}

class RtmBaseLoadSet final : public System::FileListLoadSet<6> {
public:
    enum File : int32_t { kData, kScript, kProgram, kLightArea, kCollisionScript, kLoadList };

    RtmBaseLoadSet(int32_t index, int32_t instance, int32_t data, int32_t script, int32_t program,
                   int32_t lightArea, int32_t collisionScript, int32_t loadList);
    RtmBaseLoadSet(int32_t index, int32_t instance);

    // Every file takes `allocator` (the data image too).
    void Load(qmgl::IMemoryAllocator* allocator);
};

class RtmEffpackLoadSet final : public System::FileListLoadSet<1> {
public:
    RtmEffpackLoadSet(int32_t index, int32_t instance, int32_t effectPack);
    RtmEffpackLoadSet(int32_t index, int32_t instance);

    // The effect pack goes to the graphics arena; `allocator` is not used.
    void Load(qmgl::IMemoryAllocator* allocator);
};

class RtmMotpackLoadSet final : public System::FileListLoadSet<1> {
public:
    RtmMotpackLoadSet(int32_t index, int32_t instance, int32_t motionPack);
    RtmMotpackLoadSet(int32_t index, int32_t instance);

    void Load(qmgl::IMemoryAllocator* allocator);
};

class RtmObjectLoadSet final : public System::FileListLoadSet<3> {
public:
    enum File : int32_t { kModelPackage, kEffectPack, kAnimationPack };

    RtmObjectLoadSet(int32_t index, int32_t instance, int32_t modelPackage, int32_t effectPack,
                     int32_t animationPack);
    RtmObjectLoadSet(int32_t index, int32_t instance);

    // Model and effect packs go to the graphics arena, the animation pack
    // (image and product) to `allocator`.
    void Load(qmgl::IMemoryAllocator* allocator);
};
