// The player's body in the template stage's collision world on the
// scene-flow rig: placed by the mission's begin, it stops her at room A's
// wall and at the shut door when the stick pushes her at them.
#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "qmgl/collision/collision_object.h"
#include "support/app/scene_flow_walk.h"
#include "support/content/world/template_stage_layout.h"
#include "system/game_stage_manager.h"

namespace {

namespace ts = testsupport::template_stage;

// Passes of stick held at the wall: long enough to cross both rooms.
constexpr int32_t kBodyWalkPasses = 300;
// Where the walk starts, this far short of the wall on room A's side.
constexpr float kBodyStartShortOfTheWall = 150.0f;
// Room A's face of the wall between the rooms.
constexpr float kRoomAWallFace = ts::kDoor.x - ts::kWallHalfThickness;
// She comes at least this near the face before it stops her (her capsule's
// radius is 50).
constexpr float kBodyNearestStop = kRoomAWallFace - 80.0f;

using SceneFlowBodyTest = testsupport::SceneFlowWalk;

// The stick held towards room B, along the rooms' x: at the wall beside the
// doorway and at the door shut in it, she comes up to it and no further.
TEST_F(SceneFlowBodyTest, TheWallAndTheShutDoorStopHer)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());
    const Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->GetCapsule(), nullptr) << "the begin gave her a body";
    EXPECT_EQ(player->GetCapsule()->world, *Game::GameStage::GameStageManager::GetInstance()->GetCollisionWorld())
        << "in the stage's world";

    const struct {
        const char* what;
        float z;
    } cases[] = {
        {"the wall", ts::kDoor.z - 200.0f},
        {"the shut door", ts::kDoor.z},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ts::Point start{kRoomAWallFace - kBodyStartShortOfTheWall, ts::kFloorTop, c.z};
        const ts::Point beyond{ts::kRoomB.x, ts::kFloorTop, c.z};
        ASSERT_TRUE(FacePlayerTowards(beyond));
        ASSERT_TRUE(StandPlayerUntil(start, [] { return true; }));
        EXPECT_FALSE(WalkTowardsUntil(beyond, kBodyWalkPasses, [] { return PlayerX() > kRoomAWallFace; }))
            << "at x " << PlayerX();
        EXPECT_GT(PlayerX(), kBodyNearestStop) << "she walked up to it";
        Passes(kShortSettlePasses);
    }
}

}  // namespace
