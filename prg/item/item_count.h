// Item::CountItemsOfKind: how many items of the item manager, under every
// owner, have a kind; 0 without a manager.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Item {

int32_t CountItemsOfKind(int32_t kind);

}  // namespace Item
