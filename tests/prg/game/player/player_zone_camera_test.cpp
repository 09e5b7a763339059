// The player's zone camera flag: each update copies bit 1 of the attribute
// of the room (route-graph area) the player character stands in, which its
// own update finds.
#include <gtest/gtest.h>

#include "game/route_search/area_lookup.h"
#include "game/story/area/area_box.h"
#include "game/story/story_manager.h"
#include "player_world_rig.h"

namespace {

class PlayerZoneCameraTest : public testsupport::PlayerWorldTest {
protected:
    void TearDown() override
    {
        Graph()->Clear();
        PlayerWorldTest::TearDown();
    }
    static Game::RouteSearch::AreaLookup* Graph() { return Game::Story::StoryManager::GetInstance()->GetRouteGraph(); }
    // A room of the story's route graph: a 400-wide box centred on (x, 0, 0).
    static void AddRoom(float x, int32_t room, int32_t attribute)
    {
        Game::RouteSearch::RouteNode* node =
            Graph()->AddNode(Math::Vector4{x, 0.0f, 0.0f, 1.0f}, 0, room, -1, attribute, -1);
        ASSERT_NE(node, nullptr);
        Game::Story::AreaBox box;
        box.InitBoxValues(x - 200.0f, -100.0f, -200.0f, 400.0f, 200.0f, 400.0f, 0.0f, 0.0f, 0.0f, false);
        node->AddArea(box);
    }
    void StandAt(float x)
    {
        Math::Matrix44 world = character->GetWorldMatrix();
        world.r[3] = Math::Vector4{x, 0.0f, 0.0f, 1.0f};
        character->SetWorldMatrix(world);
    }
};

TEST_F(PlayerZoneCameraTest, TheFlagFollowsBitOneOfTheRoomThePlayerStandsIn)
{
    Game::Player::PlayerObject* player = Make(0);
    ASSERT_NE(player, nullptr);
    Graph()->Clear();
    AddRoom(0.0f, 2901001, 0x2);
    AddRoom(1000.0f, 2901002, 0x0);
    AddRoom(2000.0f, 2901003, 0x7);
    AddRoom(3000.0f, 2901004, 0x5);
    struct Case {
        const char* name;
        float x;
        bool flag;
    } cases[] = {
        {"a room with bit 1", 0.0f, true},
        {"a room without it", 1000.0f, false},
        {"bit 1 among others", 2000.0f, true},
        {"other bits only", 3000.0f, false},
        {"outside every room", 5000.0f, false},
        {"back into a room with bit 1", 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StandAt(c.x);
        // The first update finds the room, the second copies its flag.
        Step(2);
        EXPECT_EQ(player->GetZoneCameraFlag(), c.flag);
    }
}

}  // namespace
