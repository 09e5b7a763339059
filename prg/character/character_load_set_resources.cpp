#include "character/character_load_set_resources.h"

#include "character/collision/collision_data.h"
#include "character/motion/animation/animation_pack_data.h"
#include "character/script/animation_script_resource.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_resource_kinds.h"
#include "system/loadset/load_set_slots.h"
#include "system/resource/file/file_data_resource.h"
#include "system/resource/motion_package_resource.h"

namespace Character {

void RegisterLoadSetResources()
{
    using System::CreateLoadSetFileFromPath;
    using System::FileDataResource;
    using System::LoadSetResourceKind;
    // Pack and collision images are read into the set's allocator, not the
    // file buffer: their resources read them for as long as they live.
    System::SetLoadSetResourceCreator(LoadSetResourceKind::kAnimationPack,
                                      &CreateLoadSetFileFromPath<FileDataResource<Animation::AnimationPackData>, true>);
    System::SetLoadSetResourceCreator(LoadSetResourceKind::kAnimationScript,
                                      &CreateLoadSetFileFromPath<Animation::ScriptResource, false>);
    System::SetLoadSetResourceCreator(LoadSetResourceKind::kCollisionData,
                                      &CreateLoadSetFileFromPath<FileDataResource<Collision::CollisionData>, true>);
}

const System::ModelMotionData* FindCameraMotionsInChain(const LoadSet& set)
{
    System::MotionPackageResource* extra = set.FindExtraInChain();
    return extra != nullptr ? extra->GetCameraMotionTable() : nullptr;
}

}  // namespace Character

namespace Animation {

System::FileDataResource<AnimationPackData>* FindAnimationPackData(const LoadSet& set)
{
    return set.FindInChain<System::FileDataResource<AnimationPackData>>(System::kSlotAnimationPackData);
}

ScriptResource* FindScriptInChain(const LoadSet& set)
{
    return dynamic_cast<ScriptResource*>(set.FindFacialInChain());
}

}  // namespace Animation
