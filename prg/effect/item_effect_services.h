// Effect::InstallItemEffectServices: hands the effect manager to the items
// (Item::EffectServices); every manager's construction calls it.
//
// Thread rules: called where a manager is made (start-up, or a test).
#pragma once

namespace Effect {

void InstallItemEffectServices();

}  // namespace Effect
