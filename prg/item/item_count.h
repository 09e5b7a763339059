// Item::CountItemsOfKind: how many item manager entries have a work record
// of a kind. Until the item classes exist this is a stand-in answering
// counts that tests set per kind; its name and arguments are the item
// manager's.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Item {

int32_t CountItemsOfKind(int32_t kind);

// The stand-in's side: the answer for one kind (0 for every kind at start);
// ClearItemCounts sets every kind back to 0.
void SetItemCountOfKind(int32_t kind, int32_t count);
void ClearItemCounts();

}  // namespace Item
