// Menu::CostumeWorkRecord: the costume screen's working copy of what the
// four characters wear (costume, then accessories of kinds 0 glasses,
// 1 headwear, 2 tail, 3 ring; accessory 0 is none) and the costume the
// preview shows for each. The costume data stays untouched until the player
// confirms leaving with changes. The costume layout reads it through the
// state, which owns it.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/mission_select/costume_select_record.h"

namespace Menu {

// Whether the costume data owns the catalogue's row (false outside the
// tables).
bool IsCostumeRowOwned(int32_t character, int32_t category, int32_t row);

struct CostumeWorkRecord final : Layout::CostumeSelectRecord {
    static constexpr int32_t kCharacterCount = 4;
    // The costume, then one accessory a kind.
    static constexpr int32_t kChoiceCount = 5;
    static constexpr int32_t kNoCostume = -1;

    int32_t shownCostume[kCharacterCount] = {kNoCostume, kNoCostume, kNoCostume, kNoCostume};
    int32_t choices[kCharacterCount][kChoiceCount] = {};

    // The working choices from the costume data; nothing shown.
    void Capture();
    // The working choices into the costume data, characters 0-3.
    void Apply() const;
    // The choices differ from the costume data in any of the 4 x 5 values.
    bool HasChanges() const;
    // The choice of the row's category is the row's id (false outside the
    // catalogue or for character 4 and above).
    bool IsCategoryEntryEquipped(int32_t character, int32_t category, int32_t row) const;
    bool IsEntryEquipped(int32_t character, int32_t entry) const override;
    // The costume data owns the entry's row.
    bool IsEntryOwned(int32_t character, int32_t entry) const override;
    // Some row of the category is equipped.
    bool IsCategoryWorn(int32_t character, int32_t category) const override;
};

}  // namespace Menu
