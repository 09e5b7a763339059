#include "system/loadset/character_load_set.h"

#include "character/motion/animation/animation_pack_data.h"
#include "character/script/animation_script_resource.h"
#include "effect/data/effect_data_resource.h"
#include "sound/se/se_bank_resource.h"
#include "sound/se/se_resource_manager.h"
#include "system/resource/file_data_resource.h"
#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_slots.h"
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
            CreateLoadSetFile<FileDataResource<Animation::AnimationPackData>>(file, path, allocator,
                                                                             true);
            break;
        case kAnimationScript:
            CreateLoadSetFile<Animation::ScriptResource>(file, path, allocator, false);
            break;
        case kEffectData:
            CreateLoadSetFile<Effect::EffectDataResource>(file, path, graphics, false);
            break;
        case kDataPack:
            CreateLoadSetFile<FileDataResource<DataPack*>>(file, path, allocator, true);
            break;
        default:  // the sound-effect banks: the index is a bank number
            CreateLoadSetFile<Sound::SeBankResource>(
                file, LoadSetFilePath(Sound::GetSeBankFileIndex(file->fileIndex)), allocator, false);
            break;
        }
    });
}

void CharacterLoadSet::OnPublished()
{
    Sound::SeResourceManager* banks = Sound::SeResourceManager::GetInstance();
    for (int32_t position : {kSeBank, kSecondSeBank}) {
        const LoadSetFile& file = m_files[position];
        if (file.resource != nullptr)
            banks->RegisterBank(file.fileIndex, static_cast<Sound::SeBankResource*>(file.jobObject));
    }
    m_banksRegistered = true;
}

void CharacterLoadSet::OnRelease()
{
    if (!m_banksRegistered)
        return;
    m_banksRegistered = false;
    Sound::SeResourceManager* banks = Sound::SeResourceManager::GetInstance();
    for (int32_t position : {kSeBank, kSecondSeBank}) {
        const LoadSetFile& file = m_files[position];
        if (file.resource != nullptr)
            banks->UnregisterBank(file.fileIndex,
                                  static_cast<Sound::SeBankResource*>(file.jobObject));
    }
}
