#include "system/loadset/character_load_set.h"

#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_resource_kinds.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/model_package_resource.h"
#include "system/resource/motion_package_resource.h"

namespace {

using namespace System;

constexpr int32_t kNoCharacterFile = static_cast<int32_t>(kNoFileIndex);

const int32_t kCharacterSlots[9] = {
    kSlotModelPackage,         kSlotMotionPackage, kSlotAnimationPackData,
    kSlotAnimationScript,      kSlotCameraMotionPackage, kSlotEffectData,
    kSlotClothPack,            kSlotSeBank,        kSlotSecondSeBank,
};

}  // namespace

CharacterLoadSet::CharacterLoadSet(int32_t index, int32_t instance, int32_t modelPackage,
                                   int32_t motionPackage, int32_t animationPackData,
                                   int32_t animationScript, int32_t secondMotionPackage,
                                   int32_t effectData, int32_t dataPack, int32_t seBank,
                                   int32_t secondSeBank)
    : FileListLoadSet(index, instance,
                      {modelPackage, motionPackage, animationPackData, animationScript,
                       secondMotionPackage, effectData, dataPack, seBank, secondSeBank},
                      kCharacterSlots)
{
}

CharacterLoadSet::CharacterLoadSet(int32_t index, int32_t instance)
    : CharacterLoadSet(index, instance, kNoCharacterFile, kNoCharacterFile, kNoCharacterFile, kNoCharacterFile, kNoCharacterFile, kNoCharacterFile, kNoCharacterFile, kNoCharacterFile,
                       kNoCharacterFile)
{
}

CharacterLoadSet::~CharacterLoadSet()
{
    OnRelease();
}

void CharacterLoadSet::Load(qmgl::IMemoryAllocator* allocator)
{
    qmgl::IMemoryAllocator* graphics = get_graphics_allocator();
    ForEachPresentFile([&](int32_t position, LoadSetFile* file, const char* path) {
        switch (position) {
        case kModelPackage:
            CreateLoadSetFile<ModelPackageResource>(file, path, graphics, false);
            break;
        case kMotionPackage:
        case kSecondMotionPackage:
            CreateLoadSetFile<MotionPackageResource>(file, path, allocator, false);
            break;
        case kAnimationPackData:
            CreateLoadSetFileOfKind(LoadSetResourceKind::kAnimationPack, file, allocator);
            break;
        case kAnimationScript:
            CreateLoadSetFileOfKind(LoadSetResourceKind::kAnimationScript, file, allocator);
            break;
        case kEffectData:
            CreateLoadSetFileOfKind(LoadSetResourceKind::kEffectData, file, graphics);
            break;
        case kDataPack:
            CreateLoadSetFile<FileDataResource<DataPack*>>(file, path, allocator, true);
            break;
        default:  // the sound-effect banks: the index is a bank number
            CreateLoadSetFileOfKind(LoadSetResourceKind::kCharacterSeBank, file, allocator);
            break;
        }
    });
}

void CharacterLoadSet::OnPublished()
{
    for (int32_t position : {kSeBank, kSecondSeBank})
        NotifyLoadSetFilePublished(LoadSetResourceKind::kCharacterSeBank, m_files[position]);
    m_banksRegistered = true;
}

void CharacterLoadSet::OnRelease()
{
    if (!m_banksRegistered)
        return;
    m_banksRegistered = false;
    for (int32_t position : {kSeBank, kSecondSeBank})
        NotifyLoadSetFileReleased(LoadSetResourceKind::kCharacterSeBank, m_files[position]);
}
