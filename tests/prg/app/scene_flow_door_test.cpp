// The door between the template stage's rooms in the scene flow: walked up
// to it by stick in room A, the player is offered its touch while its body
// fills the doorway; the touch action slides it (and its body) into the
// wall, and once the touch lets her go she walks on through the doorway into
// room B, where the encounter spawns its ghost, and the door slides shut
// behind her.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "game/event2d/layout_handle.h"
#include "game/player/player_object.h"
#include "game/stage/stage_collision_set.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_object_handles.h"
#include "game/stage/stage_registry.h"
#include "game/touch/touch_tables.h"
#include "game/touch/touchmode_manager.h"
#include "qmgl/collision/collision_object.h"
#include "support/app/scene_flow_walk.h"
#include "support/content/world/template_stage_layout.h"
#include "support/log_capture.h"

namespace {

namespace ts = testsupport::template_stage;
using Game::Touchmode::kBochiDoorEntryA;
using Game::Touchmode::TouchmodeManager;

// The pad's touch action; KAGOME, the encounter's ghost.
constexpr int32_t kDoorTouchAction = 35;
constexpr int32_t kDoorGhostType = 28;
// Passes for a walk, for the touch to be offered and to run its course.
constexpr int32_t kDoorWalkPasses = 240;
constexpr int32_t kDoorOfferPasses = 120;
constexpr int32_t kDoorTouchPasses = 900;
constexpr int32_t kDoorSpawnPasses = 300;
// The door's joint, and how far the touch slides it along the wall (-z).
constexpr int32_t kDoorJoint = 0;
constexpr float kDoorSlide = -2.0f * ts::kDoorHalfWidth;
// Where she waits before the door: in its touch's area on room A's side.
constexpr ts::Point kBeforeTheDoor{ts::kDoor.x - 100.0f, ts::kFloorTop, ts::kDoor.z};
// The doorway's middle, and a point of the wall's piece the door slides into.
constexpr float kDoorMiddleY = ts::kFloorTop + ts::kWallHeight / 2.0f;
const Math::Vector4 kInTheDoorway{ts::kDoor.x, kDoorMiddleY, ts::kDoor.z, 1.0f};
const Math::Vector4 kInTheWall{ts::kDoor.x, kDoorMiddleY, ts::kDoor.z - 2.0f * ts::kDoorHalfWidth, 1.0f};

bool KagomeAppeared()
{
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* character = walk.Next())
        if (character->GetType() == kDoorGhostType)
            return true;
    return false;
}

// Where the door's joint (the door itself) stands along the wall.
float DoorZ()
{
    const Stage::StageObject* door = Stage::FindStageObjectInAnyStage(Stage::kBochi00Door01);
    Math::Matrix44 joint;
    if (door == nullptr || !door->GetJointMatrix(kDoorJoint, &joint))
        return NAN;
    return joint.r[3].z;
}

// The door's body holds `point`.
bool DoorBodyHolds(const Math::Vector4& point)
{
    const Stage::StageObject* door = Stage::FindStageObjectInAnyStage(Stage::kBochi00Door01);
    if (door == nullptr || door->collision->BodyCount() != 1)
        return false;
    const qmgl::CCollisionObject* body = door->collision->Bodies()[0].ref.object;
    return body != nullptr && body->ContainsPoint(point);
}

class SceneFlowDoorTest : public testsupport::SceneFlowWalk {};

TEST_F(SceneFlowDoorTest, TheTouchOpensTheDoorAndThePlayerWalksThroughIntoRoomB)
{
    testsupport::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());
    const ts::Point startOfTheWalk{ts::kDoor.x - 150.0f, ts::kFloorTop, ts::kDoor.z};
    ASSERT_TRUE(StandPlayerUntil(startOfTheWalk, [] { return true; }));
    EXPECT_FLOAT_EQ(DoorZ(), ts::kDoor.z) << "the door stands in the doorway";
    EXPECT_TRUE(DoorBodyHolds(kInTheDoorway));
    EXPECT_FALSE(DoorBodyHolds(kInTheWall));

    ASSERT_TRUE(WalkTowardsUntil(kBeforeTheDoor, kDoorWalkPasses, [] { return PlayerX() > kBeforeTheDoor.x; }));
    TouchmodeManager* touch = TouchmodeManager::GetInstance();
    for (int32_t i = 0; i < kDoorOfferPasses && !touch->IsPromptShownFor(kBochiDoorEntryA); ++i)
        Pass();
    ASSERT_TRUE(touch->IsPromptShownFor(kBochiDoorEntryA)) << "room A's side is offered";
    // The system layout's captions show the prompt.
    const std::string door = "touch: entry " + std::to_string(kBochiDoorEntryA);
    const std::string prompt = door + " shows its prompt, caption kind " +
                               std::to_string(Game::Event2D::Event2D_Test::GetInstance()->GetCaptionKind());
    EXPECT_EQ(log.LinesStartingWith("touch: "), std::vector<std::string>{prompt});

    Press(kDoorTouchAction);
    ASSERT_TRUE(touch->IsActiveEntry(kBochiDoorEntryA));
    EXPECT_EQ(log.LinesStartingWith("touch: "), (std::vector<std::string>{prompt, door + " begins, kind 15"}));
    // The touch holds her while the door slides open, then lets her go.
    for (int32_t i = 0; i < kDoorTouchPasses && touch->IsActive() && !touch->IsPlayerFree(); ++i)
        Pass();
    ASSERT_TRUE(touch->IsActive());
    ASSERT_TRUE(touch->IsPlayerFree());
    EXPECT_NEAR(DoorZ(), ts::kDoor.z + kDoorSlide, 1.0f) << "the door slid into the wall";
    EXPECT_FALSE(DoorBodyHolds(kInTheDoorway)) << "its body went with it";
    EXPECT_TRUE(DoorBodyHolds(kInTheWall));

    // She walks on through the doorway; the touch ends once she is clear of it.
    ASSERT_TRUE(WalkTowardsUntil(ts::kRoomB, kDoorWalkPasses, [] {
        return !TouchmodeManager::GetInstance()->IsActive() && PlayerX() > ts::kDoor.x + 100.0f;
    })) << "at x " << PlayerX();
    const std::vector<std::string> lines = log.LinesStartingWith("touch: ");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].rfind(door + " ends, succeeded after ", 0), 0u) << lines[2];
    PassUntil(KagomeAppeared, kDoorSpawnPasses);
    EXPECT_TRUE(KagomeAppeared()) << "room B's encounter";
    EXPECT_EQ(log.LinesStartingWith("ghost: appeared, type 28").size(), 1u);
    for (int32_t i = 0; i < kDoorSpawnPasses && std::fabs(DoorZ() - ts::kDoor.z) > 1.0f; ++i)
        Pass();
    EXPECT_NEAR(DoorZ(), ts::kDoor.z, 1.0f) << "the door slid shut behind her";
    EXPECT_TRUE(DoorBodyHolds(kInTheDoorway));
}

}  // namespace
