// The typed chain lookups of LoadSet: each slot holds resources of one class.
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/model_package_resource.h"
#include "system/resource/motion_package_resource.h"
#include "system/resource/texture_data_resource.h"

namespace {

template <class T>
T* Find(const LoadSet* set, int32_t slot)
{
    return set->FindInChain<T>(slot);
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

qmgl::CSafeResource* LoadSet::FindFacialInChain() const
{
    return FindPublishedInChain(System::kSlotAnimationScript);
}

System::MotionPackageResource* LoadSet::FindExtraInChain() const
{
    return Find<System::MotionPackageResource>(this, System::kSlotCameraMotionPackage);
}

qmgl::CSafeResource* LoadSet::FindWorkResourceInChain() const
{
    return FindPublishedInChain(System::kSlotCameraMotionPackage + 1);
}

System::FileDataResource<System::DataPack*>* LoadSet::FindClothInChain() const
{
    return Find<System::FileDataResource<System::DataPack*>>(this, System::kSlotClothPack);
}

System::FileDataResource<void>* LoadSet::FindScriptData() const
{
    return Find<System::FileDataResource<void>>(this, System::kSlotItemData);
}

System::TextureDataResource* LoadSet::FindTextureData() const
{
    return Find<System::TextureDataResource>(this, System::kSlotTexture);
}
