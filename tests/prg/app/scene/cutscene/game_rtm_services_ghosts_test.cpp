// The game's cutscene services and the ghost catalogue: a watched event
// tells it, as a started movie does.
#include "app/scene/cutscene/game_rtm_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "layout/screen_data/ghost_data_manager.h"

namespace {

using Layout::GhostDataManager;

// The catalogue's states, fresh for the test and put back after it.
class FreshCatalogue {
public:
    FreshCatalogue() : m_saved(GhostDataManager::kSaveOffset + GhostDataManager::kSaveSize)
    {
        GhostDataManager::WriteSave(m_saved.data());
        std::vector<uint8_t> fresh(m_saved.size());
        GhostDataManager::InitSaveBlock(fresh.data() + GhostDataManager::kSaveOffset);
        GhostDataManager::ReadSave(fresh.data());
    }
    ~FreshCatalogue() { GhostDataManager::ReadSave(m_saved.data()); }
    FreshCatalogue(const FreshCatalogue&) = delete;
    FreshCatalogue& operator=(const FreshCatalogue&) = delete;

private:
    std::vector<uint8_t> m_saved;
};

// The special ghosts' defeat events record their ghosts; another event
// records none of them.
TEST(GameRtmServicesGhostTest, AWatchedDefeatEventRecordsItsSpecialGhost)
{
    struct Case {
        int32_t eventId;
        std::vector<int32_t> registered;
    };
    const Case cases[] = {{60, {246}}, {99, {246}}, {86, {229, 230}}, {105, {252}}, {30, {}}};
    for (const Case& c : cases) {
        const FreshCatalogue catalogue;
        Game::GameRtmServices services;
        services.MarkEventWatched(c.eventId);
        for (int32_t entry : {229, 230, 246, 252})
            EXPECT_EQ(GhostDataManager::IsEntryRegistered(entry),
                      std::find(c.registered.begin(), c.registered.end(), entry) != c.registered.end())
                << "event " << c.eventId << " entry " << entry;
    }
}

}  // namespace
