// The companion in the template mission's scene flow: the mission's story
// puts VOZI_BUDDY beside the player once play has entered the stage, and
// she follows the player as she walks from room A through the door's touch
// into room B, coming up to her there.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/buddy/buddy_character.h"
#include "game/player/player_object.h"
#include "game/touch/touch_tables.h"
#include "game/touch/touchmode_manager.h"
#include "support/app/scene_flow_walk.h"
#include "support/content/template_stage_layout.h"
#include "support/log_capture.h"

namespace {

namespace ts = testsupport::template_stage;
using Game::Touchmode::kBochiDoorEntryA;
using Game::Touchmode::TouchmodeManager;

constexpr int32_t kFollowingCompanionType = 17;  // VOZI_BUDDY
// The pad's touch action.
constexpr int32_t kCompanionTouchAction = 35;
// Passes for her to be put, for a walk, for the touch to be offered and to
// run its course, and for her to come up once the player stands.
constexpr int32_t kCompanionPutPasses = 300;
constexpr int32_t kCompanionWalkPasses = 600;
constexpr int32_t kCompanionOfferPasses = 120;
constexpr int32_t kCompanionTouchPasses = 900;
constexpr int32_t kCompanionCatchUpPasses = 900;
// She is put where the player stands and makes room at once (she steps
// aside from a player nearer than 40); she comes up to within this of her
// (her walk ends nearer than 120, her battle walk, with the encounter's
// ghost about, nearer than 180; she starts it from 200 on).
constexpr float kPutBeside = 60.0f;
constexpr float kFollowBound = 250.0f;
// Where the player waits before the door, in its touch's area on room A's
// side, and where she stops in room B.
constexpr ts::Point kCompanionBeforeTheDoor{ts::kDoor.x - 100.0f, ts::kFloorTop, ts::kDoor.z};
constexpr float kRoomBWest = ts::kDoor.x + ts::kWallHalfThickness;

Math::Vector4 WhereStands(const Character::CharacterObject* character)
{
    return character != nullptr ? character->GetWorldMatrix().r[3] : Math::Vector4{NAN, NAN, NAN, NAN};
}

float CompanionX()
{
    return WhereStands(Game::Buddy::GetBuddyCharacter()).x;
}

// Her distance from the player over the floor.
float CompanionDistance()
{
    const Math::Vector4 a = WhereStands(Game::Buddy::GetBuddyCharacter());
    const Math::Vector4 b = WhereStands(Game::Player::GetPlayerCharacter());
    return std::hypot(a.x - b.x, a.z - b.z);
}

bool CompanionCameUp()
{
    return CompanionX() > kRoomBWest && CompanionDistance() < kFollowBound;
}

class SceneFlowCompanionTest : public testsupport::SceneFlowWalk {};

TEST_F(SceneFlowCompanionTest, SheFollowsThePlayerThroughTheDoorIntoRoomB)
{
    testsupport::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());
    for (int32_t i = 0; i < kCompanionPutPasses && Game::Buddy::GetBuddyCharacter() == nullptr; ++i)
        Pass();
    const Character::CharacterObject* companion = Game::Buddy::GetBuddyCharacter();
    ASSERT_NE(companion, nullptr) << "the story puts her";
    EXPECT_EQ(companion->GetType(), kFollowingCompanionType);
    EXPECT_LT(CompanionDistance(), kPutBeside) << "beside the player";
    EXPECT_LT(CompanionX(), ts::kDoor.x) << "in room A";

    ASSERT_TRUE(WalkTowardsUntil(kCompanionBeforeTheDoor, kCompanionWalkPasses,
                                 [] { return PlayerX() > kCompanionBeforeTheDoor.x; }))
        << "at x " << PlayerX();
    TouchmodeManager* touch = TouchmodeManager::GetInstance();
    for (int32_t i = 0; i < kCompanionOfferPasses && !touch->IsPromptShownFor(kBochiDoorEntryA); ++i)
        Pass();
    ASSERT_TRUE(touch->IsPromptShownFor(kBochiDoorEntryA)) << "room A's side is offered with her about";
    Press(kCompanionTouchAction);
    for (int32_t i = 0; i < kCompanionTouchPasses && touch->IsActive() && !touch->IsPlayerFree(); ++i)
        Pass();
    ASSERT_TRUE(touch->IsPlayerFree());
    ASSERT_TRUE(WalkTowardsUntil(ts::kRoomB, kCompanionWalkPasses, [] {
        return !TouchmodeManager::GetInstance()->IsActive() && PlayerX() > ts::kRoomB.x - 100.0f;
    })) << "at x " << PlayerX();
    const std::vector<std::string> lines = log.LinesStartingWith("touch: ");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("touch: entry " + std::to_string(kBochiDoorEntryA) + " ends, succeeded after ", 0), 0u)
        << lines[1];

    for (int32_t i = 0; i < kCompanionCatchUpPasses && !CompanionCameUp(); ++i)
        Pass();
    EXPECT_GT(CompanionX(), kRoomBWest) << "she came through the doorway";
    EXPECT_LT(CompanionDistance(), kFollowBound) << "she came up to the player";
    EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), companion) << "the same companion all the way";
    // Her milestones: her joining, and room B's number in the route graph.
    EXPECT_EQ(log.LinesStartingWith("companion: "),
              (std::vector<std::string>{"companion: type 17 joins the player", "companion: follows into room 1"}));
}

}  // namespace
