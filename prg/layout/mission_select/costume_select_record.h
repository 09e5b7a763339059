// Layout::CostumeSelectRecord: what the costume layout asks of the costume
// screen's working record (Menu::CostumeWorkRecord, which the screen's state
// owns and hands to the layout): whether an entry of the catalogue is the
// character's own, whether the character wears it, and whether it wears
// some row of a category.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {

class CostumeSelectRecord {
public:
    virtual bool IsEntryOwned(int32_t character, int32_t entry) const = 0;
    virtual bool IsEntryEquipped(int32_t character, int32_t entry) const = 0;
    virtual bool IsCategoryWorn(int32_t character, int32_t category) const = 0;

protected:
    ~CostumeSelectRecord() = default;
};

}  // namespace Layout
