// The camera page's lens equip rule: a lens sits in at most one of the
// three lens slots. Choosing the lens already in the chosen slot takes it
// out; choosing one from another slot moves it; choosing a free lens puts
// it in, freeing the chosen slot's previous lens.
//
// Thread rules: update thread only (the Finder customisation's).
#pragma once
#include <cstdint>

namespace Game::Player {
class FinderCustomizeManager;
}

namespace Menu {

// Applies the rule for `lens` and the slot `chosenSlot` (0-2); true when
// the lens was taken out of the chosen slot (no equip animation follows).
bool ApplyLensEquipRule(Game::Player::FinderCustomizeManager* finder, int32_t lens, int32_t chosenSlot);

// The lens slot a lens slot menu row (display row) stands for.
int32_t ChosenLensSlot(const Game::Player::FinderCustomizeManager* finder, int32_t row);

}  // namespace Menu
