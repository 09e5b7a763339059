// The rules of the photo-mode choice list: which NPC table rows the player
// may place (story progress, the ghost catalogue, the companion), and
// whether a chosen row fits beside the other NPC slots' rows (no second
// slot with the same non-enemy character, the cost limit).
//
// Thread rules: update thread only (they read the story manager and the
// ghost catalogue).
#pragma once
#include <cstdint>
#include <vector>

#include "game/photo_mode/menu/photo_mode_npc_table.h"

namespace Game::PhotoMode {

// Messages of a refused choice.
constexpr int32_t kNpcAlreadyPlacedMessage = 19060;
constexpr int32_t kNpcCostExceededMessage = 19061;
// No character (a type the fold and the choice rules take as none).
constexpr int32_t kNoNpcType = 0;

// What the choice list is built from; types folded as FoldCompanionType
// folds them (variants count as their base character).
struct NpcChoiceScene {
    int32_t playerType = kNoNpcType;
    int32_t companionType = kNoNpcType;  // kNoNpcType without a companion
    // The non-enemy characters standing in the scene.
    std::vector<int32_t> sceneTypes;
};

// The row is unlocked by story progress or the ghost catalogue, or it is
// the companion's own type (types 69-71 also need ghost category 3 complete,
// type 60 category 2).
bool IsNpcRowUnlocked(const PhotoModeNpcRow& row, int32_t companionType);
// The choice list: a null entry ("none") first, then every unlocked row in
// table order that is neither the player's type nor standing in the scene.
std::vector<const PhotoModeNpcRow*> BuildNpcChoices(const NpcChoiceScene& scene);

// 0 when `row` may go into NPC slot `slot` (0-4) beside the other slots'
// `chosen` rows (kPhotoModeNpcSlotCount of them) (null: none); else the message that refuses it. Slot
// `slot`'s own row does not count: the choice replaces it. The null row
// ("none") is always accepted.
int32_t CheckNpcChoice(const PhotoModeNpcRow* const chosen[], int32_t slot, const PhotoModeNpcRow* row);
// The sum of the chosen rows' costs over the kPhotoModeNpcSlotCount slots.
int32_t SumNpcCosts(const PhotoModeNpcRow* const chosen[]);

}  // namespace Game::PhotoMode
