#include "game/ghost/ghost_encounter_tables.h"

namespace Game::Ghost {
namespace {

const GhostTables* g_installedTables = nullptr;

}  // namespace

const GhostTables& GetGhostTables()
{
    return g_installedTables != nullptr ? *g_installedTables : GetShippedGhostTables();
}

void UseGhostTables(const GhostTables* tables)
{
    g_installedTables = tables;
}

const EncounterGroup* GetEncounterGroup(int32_t index)
{
    const GhostTables& t = GetGhostTables();
    if (index < 0 || index >= t.groupCount || t.groups == nullptr)
        return nullptr;
    return &t.groups[index];
}

const EncounterItem* GetEncounterItem(const EncounterGroup& group, int64_t i)
{
    const GhostTables& t = GetGhostTables();
    if (i < 0 || i >= group.count || t.items == nullptr)
        return nullptr;
    const int64_t record = group.first + 1 + i;
    // A group reaching past the item table yields nothing there.
    if (record < 0 || record >= t.itemCount)
        return nullptr;
    return &t.items[record];
}

const EncounterWeightRow* GetEncounterWeightRow(int32_t index)
{
    const GhostTables& t = GetGhostTables();
    if (index < 0 || index >= t.weightRowCount || t.weightRows == nullptr)
        return nullptr;
    return &t.weightRows[index];
}

const EncounterZonePair* GetEncounterZoneMap(int32_t tableIndex)
{
    if (tableIndex <= 0 || tableIndex >= kZoneMapCount)
        return nullptr;
    return GetGhostTables().zoneMaps[tableIndex];
}

int32_t FindEncounterWeightRow(int32_t tableIndex, int32_t zone)
{
    const EncounterZonePair* pair = GetEncounterZoneMap(tableIndex);
    for (; pair != nullptr && pair->zone != -1; ++pair)
        if (pair->zone == zone)
            return pair->weightRow;
    return -1;
}

}  // namespace Game::Ghost
