#include "effect/data/effect_data_load_set.h"

#include "effect/data/effect_data_resource.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_file_create.h"
#include "system/loadset/load_set_resource_kinds.h"
#include "system/loadset/load_set_slots.h"

namespace Effect {

void RegisterLoadSetResources()
{
    System::LoadSetResourceKindOps ops;
    ops.create = &System::CreateLoadSetFileFromPath<EffectDataResource, false>;
    System::SetLoadSetResourceKind(System::LoadSetResourceKind::kEffectData, ops);
}

EffectDataResource* FindEffectData(const LoadSet& set)
{
    return set.FindInChain<EffectDataResource>(System::kSlotEffectData);
}

}  // namespace Effect
