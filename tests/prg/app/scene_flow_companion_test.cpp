// The companion in the template mission's scene flow: the mission's story
// puts VOZI_BUDDY beside the player once play has entered the stage, and
// she follows the player as she walks from room A through the door's touch
// into room B, coming up to her there; and she turns to face a player who
// stands behind her.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "game/buddy/buddy_character.h"
#include "game/player/player_object.h"
#include "game/touch/touch_tables.h"
#include "game/touch/touchmode_manager.h"
#include "qmgl/core/math/matrix_ops.h"
#include "support/app/scene_flow_walk.h"
#include "support/content/world/template_stage_layout.h"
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

// Her turn keys, to her right (signed angles from 0) and left (below 0),
// around past 90 degrees; and her stands.
constexpr int32_t kTurnRightAroundKey = 303;
constexpr int32_t kTurnLeftAroundKey = 305;
constexpr int32_t kTurnKeys[] = {302, kTurnRightAroundKey, 304, kTurnLeftAroundKey};
constexpr int32_t kStandKeys[] = {241, 242, 243};
// She turns to a player behind her (past 120 degrees) and farther than 70,
// and walks up to one from 200 on: the player stands between them, behind
// her at 150 degrees. A turn's motion lasts a second; she stands within a
// few seconds, and turns to the player when a stand ends.
constexpr float kBehindDistance = 140.0f;
constexpr float kBehindDegrees = 150.0f;
constexpr int32_t kCompanionStandPasses = 600;
constexpr int32_t kCompanionStoodPasses = 30;
constexpr int32_t kCompanionTurnStartPasses = 900;
constexpr int32_t kCompanionTurnPasses = 300;
// Turning her way, the player's angle from her facing only shrinks (a
// little slack for the turn's blend-in); a half turn ends with her past
// the player, who is then ahead of her.
constexpr float kTurnSlackDegrees = 3.0f;
constexpr float kAheadDegrees = 45.0f;
constexpr float kRadiansPerDegree = 0.017453292f;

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

bool PlaysAnyOf(const int32_t* begin, const int32_t* end)
{
    const Character::CharacterObject* c = Game::Buddy::GetBuddyCharacter();
    if (c == nullptr)
        return false;
    for (const int32_t* key = begin; key != end; ++key)
        if (Character::CharacterObject::FindMotionVariant(c, c->animation.GetMotionId(), *key, false))
            return true;
    return false;
}

bool CompanionTurns() { return PlaysAnyOf(std::begin(kTurnKeys), std::end(kTurnKeys)); }
bool CompanionStands() { return PlaysAnyOf(std::begin(kStandKeys), std::end(kStandKeys)); }

bool CompanionPlays(int32_t key) { return PlaysAnyOf(&key, &key + 1); }

// The player's angle from the facing she shows over the floor, in degrees:
// positive towards +x of her, where the game's signed angles put it
// negative. She shows her world turned by her motion's root (a turn's root
// motion comes into her world matrix only as the motion ends).
float PlayerAngleFromHer()
{
    const Character::CharacterObject* c = Game::Buddy::GetBuddyCharacter();
    const Character::CharacterObject* p = Game::Player::GetPlayerCharacter();
    if (c == nullptr || p == nullptr)
        return NAN;
    Math::Matrix44 m = Math::MatrixMultiply(c->motion.GetRootMatrix(), c->GetWorldMatrix());
    m.r[3] = c->GetWorldMatrix().r[3];
    const Math::Vector4 d{p->GetWorldMatrix().r[3].x - m.r[3].x, 0.0f, p->GetWorldMatrix().r[3].z - m.r[3].z, 0.0f};
    return std::atan2(d.x * m.r[0].x + d.z * m.r[0].z, d.x * m.r[2].x + d.z * m.r[2].z) / kRadiansPerDegree;
}

// Turns her on the spot so that the player is `degrees` from her facing
// (PlayerAngleFromHer), her stand not turning her back.
void TurnCompanionFromPlayer(float degrees)
{
    Character::CharacterObject* c = Game::Buddy::GetBuddyCharacter();
    const Math::Vector4 at = c->GetWorldMatrix().r[3];
    const Math::Vector4 player = Game::Player::GetPlayerCharacter()->GetWorldMatrix().r[3];
    const float heading = std::atan2(player.x - at.x, player.z - at.z);
    Math::Matrix44 turned = Math::MatrixRotationY(heading - degrees * kRadiansPerDegree);
    turned.r[3] = at;
    c->SetWorldMatrix(turned);
    c->modelMatrix = turned;
    c->moveState.facingRule = Character::MoveState::kFaceNothing;
}

class SceneFlowCompanionTest : public testsupport::SceneFlowWalk {};

TEST_F(SceneFlowCompanionTest, SheFollowsThePlayerThroughTheDoorIntoRoomB)
{
    testsupport::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());
    PassUntil([] { return Game::Buddy::GetBuddyCharacter() != nullptr; }, kCompanionPutPasses);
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
    // The door's prompt, its touch's beginning and its end.
    const std::vector<std::string> lines = log.LinesStartingWith("touch: ");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].rfind("touch: entry " + std::to_string(kBochiDoorEntryA) + " ends, succeeded after ", 0), 0u)
        << lines[2];

    for (int32_t i = 0; i < kCompanionCatchUpPasses && !CompanionCameUp(); ++i)
        Pass();
    EXPECT_GT(CompanionX(), kRoomBWest) << "she came through the doorway";
    EXPECT_LT(CompanionDistance(), kFollowBound) << "she came up to the player";
    EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), companion) << "the same companion all the way";
    // Her milestones: her joining, and room B's number in the route graph.
    EXPECT_EQ(log.LinesStartingWith("companion: "),
              (std::vector<std::string>{"companion: type 17 joins the player", "companion: follows into room 1600001"}));
}

// With the player behind her, to her left (towards +x of her, where the
// game's signed angles are negative) or to her right, she turns around
// towards the player's side, and the turn ends with the player ahead. (Her
// turns turned the other way once: she turned her back on the player,
// whose angle grew to half a turn before it shrank.)
TEST_F(SceneFlowCompanionTest, SheTurnsToFaceThePlayerBehindHerOnEitherSide)
{
    ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());
    PassUntil([] { return Game::Buddy::GetBuddyCharacter() != nullptr; }, kCompanionPutPasses);
    const Character::CharacterObject* companion = Game::Buddy::GetBuddyCharacter();
    ASSERT_NE(companion, nullptr) << "the story puts her";
    const Math::Vector4 at = companion->GetWorldMatrix().r[3];
    const ts::Point behind{at.x, ts::kFloorTop, at.z + kBehindDistance};
    ASSERT_TRUE(StandPlayerUntil(behind, [] { return true; }));

    struct Side {
        const char* name;
        float degrees;
        int32_t key;
    };
    const Side sides[] = {{"left", kBehindDegrees, kTurnLeftAroundKey},
                          {"right", -kBehindDegrees, kTurnRightAroundKey}};
    for (const Side& side : sides) {
        SCOPED_TRACE(side.name);
        // Stood a while, so that what she last decided is done with.
        int32_t passes = 0;
        int32_t stood = 0;
        for (; passes < kCompanionStandPasses && stood < kCompanionStoodPasses; ++passes) {
            Pass();
            stood = CompanionStands() && !CompanionTurns() ? stood + 1 : 0;
        }
        ASSERT_EQ(stood, kCompanionStoodPasses) << "she never stood";
        TurnCompanionFromPlayer(side.degrees);
        for (passes = 0; passes < kCompanionTurnStartPasses && !CompanionTurns(); ++passes)
            Pass();
        ASSERT_TRUE(CompanionTurns()) << "she never turned to the player";
        EXPECT_TRUE(CompanionPlays(side.key)) << "the turn around to the player's side";
        float farthest = 0.0f;
        for (passes = 0; passes < kCompanionTurnPasses && CompanionTurns(); ++passes) {
            Pass();
            farthest = std::max(farthest, std::fabs(PlayerAngleFromHer()));
        }
        EXPECT_FALSE(CompanionTurns()) << "still turning after " << passes << " passes";
        EXPECT_LE(farthest, kBehindDegrees + kTurnSlackDegrees) << "she turned away from the player first";
        EXPECT_LT(std::fabs(PlayerAngleFromHer()), kAheadDegrees) << "the player is ahead of her";
    }
}

}  // namespace
