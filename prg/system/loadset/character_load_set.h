// CharacterLoadSet: everything one character needs: model package, motion
// packages, animation pack and script, effect data, data pack and two
// sound-effect banks. Its two bank files are sound-bank numbers
// (LoadSetResourceKind::kCharacterSeBank): the sound side names their files
// and registers the banks under their numbers while the set publishes them.
#pragma once
#include <cstdint>

#include "system/loadset/file_list_load_set.h"

namespace qmgl {
class IMemoryAllocator;
}

class CharacterLoadSet final : public System::FileListLoadSet<9> {
public:
    // Positions of the files, in the order the factories pass them.
    enum File : int32_t {
        kModelPackage,
        kMotionPackage,
        kAnimationPackData,
        kAnimationScript,
        kSecondMotionPackage,
        kEffectData,
        kDataPack,
        kSeBank,
        kSecondSeBank,
    };

    CharacterLoadSet(int32_t index, int32_t instance, int32_t modelPackage, int32_t motionPackage,
                     int32_t animationPackData, int32_t animationScript,
                     int32_t secondMotionPackage, int32_t effectData, int32_t dataPack,
                     int32_t seBank, int32_t secondSeBank);
    // Every file index 0xFFFF.
    CharacterLoadSet(int32_t index, int32_t instance);
    ~CharacterLoadSet() override;

    // Makes the resources and queues their jobs on the first loader; data
    // resources take `allocator`, models and effects the graphics arena.
    void Load(qmgl::IMemoryAllocator* allocator);

private:
    void OnPublished() override;
    void OnRelease() override;

    bool m_banksRegistered = false;
};
