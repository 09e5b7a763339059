// The sensor pass over the behaviour rig: angles and distances to the
// target, the head, the view, the target switch, the line of sight with its
// kind masks, and the character's own states mirrored into keys.
#include "act/sensor_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "character/act/blackboard_keys.h"
#include "character/character_update.h"
#include "game/route_search/area_lookup.h"
#include "game/route_search/route_node.h"
#include "game/story/area/area_box.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/story_manager.h"
#include "support/act/behavior_rig.h"
#include "system/singleton_ptr.h"

namespace {

using Character::CharacterObject;
using Math::Vector4;
namespace Keys = Act::Keys;

// An actor that is neither player nor companion.
constexpr int32_t kActorType = 30;
constexpr float kAngleTolerance = 1e-3f;

class SensorPassTest : public testsupport::BehaviorRigTest {
protected:
    void SetUp() override
    {
        BehaviorRigTest::SetUp();
        actor = MakeActor(kActorType, 10);
        ASSERT_NE(actor, nullptr);
        RecordOf(actor);  // as its behaviour's Initialize would
    }
    void TearDown() override
    {
        Game::Story::EventScript::GetPersistentFlags().Clear();
        BehaviorRigTest::TearDown();
    }
    Act::Blackboard& B() { return actor->blackboard; }

    CharacterObject* actor = nullptr;
};

TEST_F(SensorPassTest, TargetAnglesAndDistancesFollowWhereThePlayerStands)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Place(actor, Vector4{0, 0, 0, 1});  // facing +z
    struct Case {
        const char* name;
        Vector4 player;
        float angle;
        float signedAngle;
        float distance;
        float horizontal;
        float height;
    } cases[] = {
        {"straight ahead", {0, 0, 400, 1}, 0.0f, 0.0f, 400.0f, 400.0f, 0.0f},
        {"at +x", {300, 0, 0, 1}, 90.0f, -90.0f, 300.0f, 300.0f, 0.0f},
        {"at -x", {-300, 0, 0, 1}, 90.0f, 90.0f, 300.0f, 300.0f, 0.0f},
        {"behind", {0, 0, -200, 1}, 180.0f, -180.0f, 200.0f, 200.0f, 0.0f},
        {"straight above", {0, 250, 0, 1}, 0.0f, 0.0f, 250.0f, 0.0f, 250.0f},
        {"ahead and below", {0, -300, 400, 1}, 0.0f, 0.0f, 500.0f, 400.0f, -300.0f},
    };
    for (const Case& c : cases) {
        Place(playerCharacter, c.player);
        Sense(actor);
        EXPECT_NEAR(B().FindFloat(Keys::TargetAngle), c.angle, kAngleTolerance) << c.name;
        EXPECT_NEAR(B().FindFloat(Keys::TargetSignedAngle), c.signedAngle, kAngleTolerance) << c.name;
        EXPECT_NEAR(B().FindFloat(Keys::TargetDistance), c.distance, kAngleTolerance) << c.name;
        EXPECT_NEAR(B().FindFloat(Keys::TargetHorizontalDistance), c.horizontal, kAngleTolerance) << c.name;
        EXPECT_NEAR(B().FindFloat(Keys::TargetHeightDifference), c.height, kAngleTolerance) << c.name;
        EXPECT_EQ(B().FindFloat(Keys::PlayerSignedAngle), B().FindFloat(Keys::TargetSignedAngle)) << c.name;
        EXPECT_EQ(B().FindFloat(Keys::PlayerDistance), B().FindFloat(Keys::TargetDistance)) << c.name;
        EXPECT_EQ(B().FindInt(Keys::TargetKind), 0) << c.name;
    }
}

TEST_F(SensorPassTest, AFarTargetStraightAboveOrBelowHasFlatDistanceZeroNotNaN)
{
    // Heights whose squares overflow a float: d² − h² is inf − inf there.
    constexpr float kOverflowingHeight = 3e19f;
    ASSERT_NE(MakePlayer(), nullptr);
    Place(actor, Vector4{0, 0, 0, 1});
    for (const float height : {kOverflowingHeight, -kOverflowingHeight}) {
        Place(playerCharacter, Vector4{0, height, 0, 1});
        Sense(actor);
        ASSERT_TRUE(std::isinf(B().FindFloat(Keys::TargetDistance) * B().FindFloat(Keys::TargetDistance))) << height;
        EXPECT_EQ(B().FindFloat(Keys::TargetHorizontalDistance), 0.0f) << height;
    }
}

TEST_F(SensorPassTest, TheTargetsFacingAngleLooksBackAtTheCharacter)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Place(actor, Vector4{0, 0, 0, 1});
    // The player at +z facing +x: the actor, towards -z, is to her right.
    Place(playerCharacter, Vector4{0, 0, 400, 1}, Vector4{1, 0, 0, 0});
    Sense(actor);
    EXPECT_NEAR(B().FindFloat(Keys::TargetFacingAngle), 90.0f, kAngleTolerance);
    EXPECT_NEAR(B().FindFloat(Keys::TargetFacingSignedAngle), -90.0f, kAngleTolerance);
}

TEST_F(SensorPassTest, HeadAnglesNeedJointTwelve)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Place(actor, Vector4{0, 0, 0, 1});
    Place(playerCharacter, Vector4{0, 0, 500, 1});
    SetHeadForward(actor, Vector4{1, 0, 0, 0});  // the head looks along +x
    Sense(actor);
    EXPECT_NEAR(B().FindFloat(Keys::HeadTargetAngle), 90.0f, kAngleTolerance);
    EXPECT_NEAR(B().FindFloat(Keys::HeadTargetSignedAngle), 90.0f, kAngleTolerance);
    // A joint count of 12: both present keys go back to their defaults.
    SetJointCount(actor, 12);
    Sense(actor);
    ASSERT_NE(B().Find(Keys::HeadTargetAngle), nullptr);
    EXPECT_EQ(B().FindFloat(Keys::HeadTargetAngle), 0.0f);
    EXPECT_EQ(B().FindFloat(Keys::HeadTargetSignedAngle), 0.0f);
    // 13 writes them again.
    SetJointCount(actor, 13);
    SetHeadForward(actor, Vector4{-1, 0, 0, 0});
    Sense(actor);
    EXPECT_NEAR(B().FindFloat(Keys::HeadTargetSignedAngle), -90.0f, kAngleTolerance);
}

TEST_F(SensorPassTest, ThePlayerSeesHerselfInHerOwnArea)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Place(playerCharacter, Vector4{120, 0, -40, 1});
    Sense(playerCharacter);
    Act::Blackboard& b = playerCharacter->blackboard;
    EXPECT_TRUE(b.FindBool(Keys::SameAreaAsPlayer));
    EXPECT_FALSE(b.FindBool(Keys::PlayerOccluded));
    EXPECT_FALSE(b.FindBool(Keys::BodyContact));
    EXPECT_EQ(b.FindFloat(Keys::PlayerDistance), 0.0f);
    EXPECT_EQ(b.FindFloat(Keys::TargetAngle), 0.0f);
}

TEST_F(SensorPassTest, AbsentPlayerAndCompanionAreMeasuredFarBelow)
{
    Place(actor, Vector4{10, 20, 30, 1});
    Sense(actor);
    EXPECT_NEAR(B().FindFloat(Keys::PlayerDistance), 10020.0f, 1e-2f);
    EXPECT_NEAR(B().FindFloat(Keys::BuddyDistance), 10020.0f, 1e-2f);
    EXPECT_NEAR(B().FindFloat(Keys::TargetHorizontalDistance), 0.0f, 1e-3f);
    EXPECT_FALSE(B().FindBool(Keys::SameAreaAsPlayer));
    EXPECT_FALSE(B().FindBool(Keys::PlayerOccluded));
    EXPECT_EQ(RecordOf(actor).target.character, nullptr);
    // The keys of the target itself stay at their defaults.
    EXPECT_EQ(B().Find(Keys::TargetFacingAngle), nullptr);
    EXPECT_EQ(B().FindInt(Keys::TargetWaterState), 0);
}

TEST_F(SensorPassTest, SwitchingToTheCompanionChangesTheTargetForOnePass)
{
    ASSERT_NE(MakePlayer(), nullptr);
    ASSERT_NE(MakeBuddy(), nullptr);
    Place(actor, Vector4{0, 0, 0, 1});
    Place(playerCharacter, Vector4{0, 0, 400, 1});
    Place(buddy, Vector4{-300, 0, 0, 1});
    Sense(actor);
    EXPECT_FALSE(B().FindBool(Keys::TargetChanged));
    EXPECT_EQ(RecordOf(actor).target.character, playerCharacter);

    TargetBuddy(actor, true);
    Sense(actor);
    EXPECT_EQ(B().FindInt(Keys::TargetKind), 1);
    EXPECT_TRUE(B().FindBool(Keys::TargetChanged));
    EXPECT_EQ(RecordOf(actor).target.character, buddy);
    EXPECT_NEAR(B().FindFloat(Keys::TargetDistance), 300.0f, kAngleTolerance);
    EXPECT_NEAR(B().FindFloat(Keys::TargetSignedAngle), 90.0f, kAngleTolerance);
    Sense(actor);
    EXPECT_EQ(B().FindInt(Keys::TargetKind), 1);
    EXPECT_FALSE(B().FindBool(Keys::TargetChanged));
    EXPECT_EQ(buddy->GetHandles(), &RecordOf(actor).target);

    // The companion goes: the handle is emptied, the target keys fall back.
    Game::Buddy::ClearBuddyCharacter();
    Character::CharacterManager::ReleaseCharacter(buddy);
    buddy = nullptr;
    B().GetBool(Keys::TargetDown) = true;
    Sense(actor);
    EXPECT_EQ(RecordOf(actor).target.character, nullptr);
    EXPECT_FALSE(B().FindBool(Keys::TargetChanged));
    EXPECT_FALSE(B().FindBool(Keys::TargetDown));
    EXPECT_EQ(B().FindFloat(Keys::TargetFacingAngle), 0.0f);
    EXPECT_NEAR(B().FindFloat(Keys::TargetDistance), 10000.0f, 1e-2f);

    TargetBuddy(actor, false);
    Sense(actor);
    EXPECT_EQ(B().FindInt(Keys::TargetKind), 0);
    EXPECT_TRUE(B().FindBool(Keys::TargetChanged));
    EXPECT_EQ(RecordOf(actor).target.character, playerCharacter);
}

TEST_F(SensorPassTest, WallKindsBlockTheCompanionsAndTheOthersLinesOfSightApart)
{
    ASSERT_NE(MakePlayer(), nullptr);
    ASSERT_NE(MakeBuddy(), nullptr);
    Place(playerCharacter, Vector4{0, 100, 0, 1});
    struct Case {
        const char* name;
        uint64_t wallKind;
        Vector4 at;          // where both stand, behind the wall
        Vector4 wallCentre;
        Vector4 wallHalf;
        bool buddyBlocked;
        bool othersBlocked;
    } cases[] = {
        {"kind 0x100 stops only the companion's line", 0x100, {0, 100, 500, 1}, {0, 100, 250, 1}, {100, 200, 10, 0},
         true, false},
        {"kind 0x400 stops only the others' lines", 0x400, {0, 100, -500, 1}, {0, 100, -250, 1}, {100, 200, 10, 0},
         false, true},
        {"kind 0x200 stops both", 0x200, {500, 100, 0, 1}, {250, 100, 0, 1}, {10, 200, 100, 0}, true, true},
        {"kind 0x4 stops neither", 0x4, {-500, 100, 0, 1}, {-250, 100, 0, 1}, {10, 200, 100, 0}, false, false},
    };
    for (const Case& c : cases)
        AddBox(c.wallCentre, c.wallHalf, c.wallKind);
    for (const Case& c : cases) {
        Place(buddy, c.at);
        Place(actor, c.at);
        Sense(buddy);
        Sense(actor);
        EXPECT_EQ(buddy->blackboard.FindBool(Keys::PlayerOccluded), c.buddyBlocked) << c.name;
        EXPECT_EQ(B().FindBool(Keys::PlayerOccluded), c.othersBlocked) << c.name;
    }
    // Open ground: nothing in the way.
    Place(actor, Vector4{500, 100, 500, 1});
    Sense(actor);
    EXPECT_FALSE(B().FindBool(Keys::PlayerOccluded));
}

// The area ids compared are the rooms the characters' own updates find
// them in on the story's route graph.
TEST_F(SensorPassTest, SameAreaComparesTheRoomsTheCharactersStandInWithNoneAsMinusOne)
{
    ASSERT_NE(MakePlayer(), nullptr);
    struct StoryScope {
        ~StoryScope()
        {
            Game::Story::ReleaseStory();
            System::SingletonPtr<Game::Story::StoryManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        }
    } story;
    Game::RouteSearch::AreaLookup* graph = Game::Story::StoryManager::GetInstance()->GetRouteGraph();
    for (const auto& [x, room] : {std::pair{0.0f, 1200301}, std::pair{1000.0f, 1200302}}) {
        Game::RouteSearch::RouteNode* node = graph->AddNode(Vector4{x, 0, 0, 1}, 0, room, -1, 0, -1);
        Game::Story::AreaBox box;
        box.InitBoxValues(x, 0, 0, 800, 400, 800, 0, 0, 0, true);
        node->AddArea(box);
    }
    constexpr float kHall = 0.0f, kCellar = 1000.0f, kOutside = 5000.0f;
    struct Case {
        const char* name;
        float player;
        float actor;
        bool same;
    } cases[] = {
        {"both outside every room", kOutside, kOutside, true},
        {"one room", kHall, kHall, true},
        {"two rooms", kHall, kCellar, false},
        {"the actor outside", kHall, kOutside, false},
    };
    for (const Case& c : cases) {
        Place(playerCharacter, Vector4{c.player, 0, 0, 1});
        Place(actor, Vector4{c.actor, 0, 0, 1});
        Character::CharacterUpdateContext step;
        for (CharacterObject* character : {playerCharacter, actor})
            CharacterObject::DefaultUpdate(character, step);
        Sense(actor);
        EXPECT_EQ(B().FindBool(Keys::SameAreaAsPlayer), c.same) << c.name;
    }
}

TEST_F(SensorPassTest, TheViewAnglesKeepTheirValuesWithoutACamera)
{
    Place(actor, Vector4{300, 0, 0, 1});
    SetView(Vector4{0, 100, -500, 1}, Vector4{0, 50, 0, 1});
    Sense(actor);
    const float expected = std::atan2(300.0f, 500.0f) * 57.295776f;
    EXPECT_NEAR(B().FindFloat(Keys::CameraAngle), expected, kAngleTolerance);
    EXPECT_NEAR(B().FindFloat(Keys::CameraSignedAngle), -expected, kAngleTolerance);
    StopCamera();
    Place(actor, Vector4{-300, 0, 0, 1});
    Sense(actor);
    EXPECT_NEAR(B().FindFloat(Keys::CameraSignedAngle), -expected, kAngleTolerance);
}

TEST_F(SensorPassTest, CharacterFlagsAreMirroredOneKeyEach)
{
    const struct {
        uint32_t flag;
        const Act::BlackboardKey<bool>* key;
    } mirrors[] = {
        {0x20, &Keys::Damaged},        {0x40, &Keys::ShotHit},         {0x80, &Keys::SpecialShotHit},
        {0x100, &Keys::Defeated},      {0x1000, &Keys::FinderLocked},  {0x8000, &Keys::CharacterFlag15},
        {0x10000, &Keys::Visible},     {0x1, &Keys::CharacterFlag0},   {0x400000, &Keys::ScriptFlag},
    };
    for (const auto& m : mirrors) {
        actor->flags = m.flag;
        Sense(actor);
        for (const auto& other : mirrors)
            EXPECT_EQ(B().FindBool(*other.key), other.flag == m.flag) << std::hex << m.flag << " " << other.flag;
    }
    // Story flag 1025 raises ScriptFlag for everybody.
    actor->flags = 0;
    Game::Story::EventScript::SetPersistentFlag(1025, true);
    Sense(actor);
    EXPECT_TRUE(B().FindBool(Keys::ScriptFlag));
}

TEST_F(SensorPassTest, LifeHeightAndTheCharactersOwnStates)
{
    SetLife(actor, 300, 600, 25);
    Place(actor, Vector4{0, 50, 0, 1});
    actor->moveState.groundBelow.height = 12.5f;
    actor->GetActLink().linked = 1;
    B().GetInt(Keys::EnemyIndex) = 3;
    Sense(actor);
    EXPECT_EQ(B().FindInt(Keys::HitPoints), 300);
    EXPECT_EQ(B().FindInt(Keys::MaxHitPoints), 600);
    EXPECT_EQ(B().FindInt(Keys::Defence), 25);
    EXPECT_EQ(B().FindFloat(Keys::HitPointRatio), 0.5f);
    EXPECT_EQ(B().FindFloat(Keys::HeightAboveGround), 12.5f);
    EXPECT_EQ(B().FindFloat(Keys::HeightChange), 50.0f);
    EXPECT_EQ(B().FindFloat(Keys::LastHeight), 50.0f);
    EXPECT_TRUE(B().FindBool(Keys::GrappleHeld));
    EXPECT_EQ(B().FindInt(Keys::EnemyIndex), -1);
    EXPECT_EQ(B().FindFloat(Keys::Opacity), 1.0f);
    EXPECT_EQ(B().FindUInt(Keys::FragmentCount), 0u);

    SetLife(actor, 10, 0);
    Place(actor, Vector4{0, 30, 0, 1});
    actor->GetActLink().linked = 0;
    actor->GetActLink().holding = 1;
    Sense(actor);
    EXPECT_EQ(B().FindFloat(Keys::HitPointRatio), 0.0f);
    EXPECT_EQ(B().FindFloat(Keys::HeightChange), -20.0f);
    EXPECT_EQ(B().FindFloat(Keys::LastHeight), 30.0f);
    EXPECT_TRUE(B().FindBool(Keys::GrappleHeld));
    actor->GetActLink().holding = 0;
}

TEST_F(SensorPassTest, WaterStatesComeFromTheSurfaceBelow)
{
    ASSERT_NE(MakePlayer(), nullptr);
    struct Case {
        const char* name;
        uint8_t valid;
        uint64_t attribute;
        int32_t state;
    } cases[] = {
        {"deep", 1, 0x80, 2},
        {"deep wins over shallow", 1, 0x4000080, 2},
        {"shallow", 1, 0x4000000, 1},
        {"dry", 1, 0x400, 0},
        {"not valid", 0, 0x80, 0},
    };
    for (const Case& c : cases) {
        actor->moveState.surfaceBelow.flag = c.valid;
        actor->moveState.surfaceBelow.attribute = c.attribute;
        playerCharacter->moveState.surfaceBelow = actor->moveState.surfaceBelow;
        Sense(actor);
        EXPECT_EQ(B().FindInt(Keys::WaterState), c.state) << c.name;
        EXPECT_EQ(B().FindInt(Keys::TargetWaterState), c.state) << c.name;
    }
}

TEST_F(SensorPassTest, WetnessAndFlagsOfTheTargetsWork)
{
    ASSERT_NE(MakePlayer(3), nullptr);
    ASSERT_NE(MakeBuddy(), nullptr);
    player->SetWetness(0.4f);
    buddyWork->SetWetness(0.7f);
    player->SetZoneCameraFlag(true);
    Sense(actor);
    EXPECT_EQ(B().FindFloat(Keys::TargetWetness), 0.4f);
    EXPECT_TRUE(B().FindBool(Keys::PlayerAreaFlag));
    EXPECT_FALSE(B().FindBool(Keys::TargetUnavailable));
    // Kind 3 held by a ghost: her alternative Finder's flag makes her unavailable.
    player->GetAltFinder().playerHeld = true;
    Sense(actor);
    EXPECT_TRUE(B().FindBool(Keys::TargetUnavailable));
    TargetBuddy(actor, true);
    Sense(actor);
    EXPECT_EQ(B().FindFloat(Keys::TargetWetness), 0.7f);
}

TEST_F(SensorPassTest, APlayerCharacterWithoutPlayerObjectHasNoWork)
{
    CharacterObject* stand = MakeActor(1, 5);
    ASSERT_NE(stand, nullptr);
    Character::SetPlayerCharacter(stand);
    Place(stand, Vector4{0, 0, 200, 1});
    Sense(actor);
    EXPECT_NEAR(B().FindFloat(Keys::PlayerDistance), 200.0f, kAngleTolerance);
    EXPECT_EQ(RecordOf(actor).target.character, stand);
    EXPECT_FALSE(B().FindBool(Keys::PlayerAreaFlag));
    EXPECT_EQ(B().FindFloat(Keys::TargetWetness), 0.0f);
    Character::SetPlayerCharacter(nullptr);
}

TEST_F(SensorPassTest, ANullCharacterIsIgnored)
{
    Act::Blackboard board;
    Act::UpdateSensorKeys(board, nullptr);
    EXPECT_TRUE(board.IsEmpty());
}

}  // namespace
