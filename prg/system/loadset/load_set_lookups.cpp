// The typed chain lookups of LoadSet: each slot holds resources of one class.
#include "character/motion/animation/animation_pack_data.h"
#include "character/script/animation_script_resource.h"
#include "effect/data/effect_data_resource.h"
#include "layout/message/msg_data_resource.h"
#include "sound/se/se_bank_resource.h"
#include "system/resource/file_data_resource.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/model_package_resource.h"
#include "system/resource/motion_package_resource.h"
#include "system/resource/texture_data_resource.h"

namespace {

template <class T>
T* Find(const LoadSet* set, int32_t slot)
{
    return static_cast<T*>(set->FindPublishedInChain(slot));
}

}  // namespace

System::ModelPackageResource* LoadSet::FindModelInChain() const
{
    return Find<System::ModelPackageResource>(this, System::kSlotModelPackage);
}

qmgl::CG1MModel* LoadSet::FindModelData() const
{
    const System::ModelPackageResource* package = FindModelInChain();
    const System::ModelPackageResource::Entry* entry = package != nullptr ? package->GetEntry(0) : nullptr;
    return entry != nullptr ? entry->model : nullptr;
}

System::TextureDataResource* LoadSet::FindFlashLightData() const
{
    return Find<System::TextureDataResource>(this, System::kSlotTexture);
}

System::MotionPackageResource* LoadSet::FindMotionPackage() const
{
    return Find<System::MotionPackageResource>(this, System::kSlotMotionPackage);
}

System::FileDataResource<Animation::AnimationPackData>* LoadSet::FindAnimationPackData() const
{
    return Find<System::FileDataResource<Animation::AnimationPackData>>(
        this, System::kSlotAnimationPackData);
}

Animation::ScriptResource* LoadSet::FindScriptInChain() const
{
    return Find<Animation::ScriptResource>(this, System::kSlotAnimationScript);
}

System::MotionPackageResource* LoadSet::FindSecondMotionInChain() const
{
    return Find<System::MotionPackageResource>(this, System::kSlotCameraMotionPackage);
}

System::FileDataResource<System::DataPack*>* LoadSet::FindDataPackInChain() const
{
    return Find<System::FileDataResource<System::DataPack*>>(this, System::kSlotClothPack);
}

Effect::EffectDataResource* LoadSet::FindEffectData() const
{
    return Find<Effect::EffectDataResource>(this, System::kSlotEffectData);
}

Sound::SeBankResource* LoadSet::FindSeBankInChain() const
{
    return Find<Sound::SeBankResource>(this, System::kSlotSeBank);
}

Message::MsgDataResource* LoadSet::FindMessageFileInChain(int32_t slot) const
{
    switch (slot) {
    case System::kSlotFirstMessage:
    case System::kSlotSecondMessage:
    case System::kSlotThirdMessage:
    case System::kSlotFourthMessage:
        return Find<Message::MsgDataResource>(this, slot);
    default:
        return nullptr;
    }
}

System::FileDataResource<void>* LoadSet::FindScriptData() const
{
    return Find<System::FileDataResource<void>>(this, System::kSlotItemData);
}

System::TextureDataResource* LoadSet::FindTextureData() const
{
    return Find<System::TextureDataResource>(this, System::kSlotTexture);
}
