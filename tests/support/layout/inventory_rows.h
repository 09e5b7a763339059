// Display rows of the inventory tables for layout tests: blanks every row
// (no names, pictures or icons, so that only the rows a test sets can match
// a lookup) and sets single rows. The flags and counts are left alone;
// ItemState::ResetTables puts everything back.
//
// Header-only.
#pragma once
#include <cstdint>

#include "item/inventory/item_state.h"
#include "item/inventory/item_tables.h"

namespace testsupport {

inline void ClearInventoryRows()
{
    for (int32_t i = 0; i < Item::ItemState::kItemSlotCount; ++i) {
        Item::ItemSlotRecord& r = Item::ItemSlotTable()[i];
        r.nameTextId = r.descriptionTextId = r.helpTextId = r.iconId = 0;
        r.imageId = -1;
    }
    for (int32_t i = 0; i < Item::ItemState::kCollectionCount; ++i) {
        Item::CollectionRecord& r = Item::CollectionTable()[i];
        r.kind = r.nameTextId = r.descriptionTextId = r.bodyTextId = r.iconId = 0;
        r.imageId = -1;
    }
    for (int32_t i = 0; i < Item::ItemState::kMemoCount; ++i) {
        Item::MemoRecord& r = Item::MemoTable()[i];
        r.nameTextId = r.bodyTextId = r.descriptionTextId = 0;
        r.imageId = -1;
    }
}

struct ItemSlotRow {
    int32_t nameTextId;
    int32_t iconId;
    int32_t imageId;
};
inline void SetItemSlotRow(int32_t slot, const ItemSlotRow& row)
{
    Item::ItemSlotRecord& r = Item::ItemSlotTable()[slot];
    r.nameTextId = row.nameTextId;
    r.iconId = row.iconId;
    r.imageId = row.imageId;
}

struct CollectionRow {
    int32_t kind;
    int32_t nameTextId;
    int32_t bodyTextId;
    int32_t iconId;
    int32_t imageId;
};
inline void SetCollectionRow(int32_t entry, const CollectionRow& row)
{
    Item::CollectionRecord& r = Item::CollectionTable()[entry];
    r.kind = row.kind;
    r.nameTextId = row.nameTextId;
    r.bodyTextId = row.bodyTextId;
    r.iconId = row.iconId;
    r.imageId = row.imageId;
}

}  // namespace testsupport
