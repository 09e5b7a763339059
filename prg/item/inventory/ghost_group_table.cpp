#include "item/inventory/ghost_group_table.h"

namespace Item {

namespace {

GhostGroupRecord g_ghostGroups[kGhostGroupCount];

bool IsGhostGroup(int32_t group)
{
    return static_cast<uint32_t>(group) < static_cast<uint32_t>(kGhostGroupCount);
}

}  // namespace

int32_t GetGhostGroupMovieId(int32_t group)
{
    return IsGhostGroup(group) ? g_ghostGroups[group].movieId : kNoGhostGroupMovie;
}

bool IsGhostGroupFlagged(int32_t group)
{
    return IsGhostGroup(group) && g_ghostGroups[group].flag != 0;
}

GhostGroupRecord* GetGhostGroupRecords()
{
    return g_ghostGroups;
}

}  // namespace Item
