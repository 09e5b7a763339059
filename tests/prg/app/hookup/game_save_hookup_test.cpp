// The album's view of the game through the installed save services: a photo
// of a photo event is named after the event's ghost, from the photo event
// table, whether or not the in-game scene has built its event maps.
#include "app/hookup/game_system_hookup.h"

#include <gtest/gtest.h>

#include "game/direction/after_photo_tables.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "system/save/album_header.h"
#include "system/save/save_services.h"

namespace {

class GameSaveHookupTest : public ::testing::Test {
protected:
    void SetUp() override { Game::InstallGameSaveServices(); }
    void TearDown() override { System::SetSaveServices(System::SaveServices{}); }
};

TEST_F(GameSaveHookupTest, AnEventPhotoIsNamedAfterTheEventsGhost)
{
    using Game::Direction::MakeEventId;
    struct Case {
        const char* name;
        int32_t eventId;
        int32_t ghost;  // -1: no subject name
    };
    const Game::Direction::PhotoEventRecord& first = Game::Direction::GetPhotoEventTable()[0];
    ASSERT_EQ(first.ghostIndex, -1);
    const Case cases[] = {
        {"event 3:2 shows ghost 8", MakeEventId(3, 2), 8},
        {"event 258:2 shows ghost 185", MakeEventId(258, 2), 185},
        {"an event without a ghost", first.eventId, -1},
        {"an event the table lacks", MakeEventId(900, 1), -1},
    };
    for (const Case& c : cases) {
        System::AlbumPhotoRecord record{};
        record.photoEventId = c.eventId;
        const int32_t expected = c.ghost >= 0 ? Layout::GhostDataManager::FindGhost(c.ghost).name : -1;
        if (c.ghost >= 0) {
            ASSERT_GE(expected, 0) << c.name << ": the ghost has a name to show";
        }
        EXPECT_EQ(System::SubjectTextId(record), expected) << c.name;
    }
}

}  // namespace
