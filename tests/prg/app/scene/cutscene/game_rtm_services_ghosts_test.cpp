// The game's cutscene services and the ghost catalogue: a watched event
// tells it, as a started movie does.
#include "app/scene/cutscene/game_rtm_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "layout/screen_data/ghost_data_manager.h"
#include "support/layout/fresh_ghost_catalogue.h"

namespace {

using Layout::GhostDataManager;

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
        const testsupport::FreshGhostCatalogue catalogue;
        Game::GameRtmServices services;
        services.MarkEventWatched(c.eventId);
        for (int32_t entry : {229, 230, 246, 252})
            EXPECT_EQ(GhostDataManager::IsEntryRegistered(entry),
                      std::find(c.registered.begin(), c.registered.end(), entry) != c.registered.end())
                << "event " << c.eventId << " entry " << entry;
    }
}

}  // namespace
