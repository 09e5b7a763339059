// The touch point table under the names the stage code uses: the
// definition rows of the touch tables, their accessor and the item
// lotteries (the helper groups).
#pragma once
#include <cstdint>

#include "game/touch/touch_tables.h"

namespace Game::Touchmode {

using TouchEntry = TouchEntryDef;

// Set 0 or 1; null for any other set.
inline TouchEntry* GetTouchEntryTable(int32_t set) { return GetTouchEntryDefs(set); }
// 0-8; null outside.
inline HelperGroup* GetItemLottery(int32_t index) { return GetHelperGroup(index); }

}  // namespace Game::Touchmode
