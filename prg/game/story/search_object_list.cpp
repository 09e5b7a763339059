#include "game/story/search_object_list.h"

#include <vector>

#include "game/direction/photo_phase_manager.h"

namespace Game::SearchObject {
namespace {

std::vector<SearchTargetEntry> g_entries;
int32_t g_level = -1;
bool g_searchActive = true;
bool g_markersSuppressed = false;

}  // namespace

const SearchTargetEntry* GetTargetEntries()
{
    return g_entries.data();
}

int32_t GetTargetEntryCount()
{
    return static_cast<int32_t>(g_entries.size());
}

void SetTargetEntries(const SearchTargetEntry* entries, int32_t count)
{
    g_entries.assign(entries, entries + (count > 0 ? count : 0));
}

int32_t GetLevel()
{
    return g_level;
}

void SetLevel(int32_t level)
{
    g_level = level;
}

bool IsSearchActive()
{
    return g_searchActive;
}

void SetSearchActive(bool active)
{
    g_searchActive = active;
}

bool IsMarkerSuppressed()
{
    return g_markersSuppressed || Direction::PhotoPhaseManager::GetInstance()->IsActive();
}

void SetMarkerSuppressed(bool suppressed)
{
    g_markersSuppressed = suppressed;
}

}  // namespace Game::SearchObject
