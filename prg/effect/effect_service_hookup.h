// Effect::InstallEffectServices: hands the effect manager to the floors
// below it: the items (Item::EffectServices) and the game world
// (Game::GameEffectServices); every manager's construction calls it.
//
// Thread rules: called where a manager is made (start-up, or a test).
#pragma once

namespace Effect {

void InstallEffectServices();

}  // namespace Effect
