#include "item/inventory/ghost_group_table.h"

#include "item/inventory/item_state.h"
#include "item/inventory/item_tables.h"

namespace Item {

static_assert(kGhostGroupCount == ItemState::kMovieCount, "a ghost list group is a movie record");

namespace {

bool IsGhostGroup(int32_t group)
{
    return static_cast<uint32_t>(group) < static_cast<uint32_t>(kGhostGroupCount);
}

}  // namespace

int32_t GetGhostGroupMovieId(int32_t group)
{
    return IsGhostGroup(group) ? MovieTable()[group].requestId : kNoGhostGroupMovie;
}

bool IsGhostGroupFlagged(int32_t group)
{
    return IsGhostGroup(group) && MovieTable()[group].watched != 0;
}

}  // namespace Item
