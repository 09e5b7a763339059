#include "menu/inventory/lens_equip_rule.h"

#include "game/finder/customize/finder_customize_manager.h"
#include "layout/inventory/camera_tables.h"

namespace Menu {
namespace {

constexpr int32_t kEquipSlotCount = 3;
constexpr int32_t kNoEquippedLens = -1;
// The slots are searched from the one after the selected slot.
constexpr int32_t kSearchOffsets[kEquipSlotCount] = {1, 0, 2};

}  // namespace

bool ApplyLensEquipRule(Game::Player::FinderCustomizeManager* finder, int32_t lens, int32_t chosenSlot)
{
    bool removedFromChosen = false;
    if (finder->IsLensEquipped(lens)) {
        const int32_t selected = finder->GetSelectedLensSlot();
        int32_t holder = 0;
        for (int32_t offset : kSearchOffsets) {
            const int32_t slot = (offset + selected) % kEquipSlotCount;
            if (finder->GetLensInSlot(slot) == lens) {
                holder = slot;
                break;
            }
        }
        finder->SetLensInSlot(holder, kNoEquippedLens);
        removedFromChosen = holder == chosenSlot;
    }
    if (!removedFromChosen)
        finder->SetLensInSlot(chosenSlot, lens);
    return removedFromChosen;
}

int32_t ChosenLensSlot(const Game::Player::FinderCustomizeManager* finder, int32_t row)
{
    return Layout::GetLensSlotOfDisplayRow(row, finder->GetSelectedLensSlot());
}

}  // namespace Menu
