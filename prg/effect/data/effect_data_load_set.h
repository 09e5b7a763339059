// Effect data as a load-set resource (System::LoadSetResourceKind::kEffectData):
// its registration and the lookup of a set chain's effect slot.
#pragma once

class LoadSet;

namespace Effect {

class EffectDataResource;

// Makes the load sets' effect files EffectDataResources.
void RegisterLoadSetResources();

// The effect data of the set's chain (the first set of it that publishes
// one), or null.
EffectDataResource* FindEffectData(const LoadSet& set);

}  // namespace Effect
