// The companion registry and work: the typed work decides who is the
// companion, a failed allocation changes nothing, damage never kills, the
// footwear takes the first complete row, and the look-at picks its target
// from touch, input locks, the player and the camera.
#include "game/buddy/buddy_work.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/act/blackboard_keys.h"
#include "character/act/act_behavior.h"
#include "character/simple_character_work.h"
#include "game/route_search/route_node.h"
#include "game/buddy/buddy_character.h"
#include "character/camera/camera_request.h"
#include "support/arena_exhaustion.h"
#include "support/game/companion_rig.h"
#include "support/character/one_motion_pack.h"
#include "support/game/recording_camera.h"
#include "support/log_capture.h"
#include "system/input/input_actions.h"

namespace {

using Game::Buddy::BuddyWork;
using testsupport::CompanionRig;

TEST(BuddyWorkTest, ANewWorkStartsFromItsTableAndTakesThePortraitOfItsType)
{
    struct Case {
        int32_t type;
        int32_t portrait;
    };
    const Case cases[] = {{1, 0}, {17, 0}, {3, 1}, {18, 1}, {2, 2}, {7, 3}, {9, 4}, {6, 5}, {10, 6}, {14, 7},
                          {4, -1}, {73, -1}};
    for (const Case& c : cases) {
        Character::CharacterObject character(c.type, 1, 0);
        BuddyWork work(&character);
        EXPECT_EQ(work.portraitIndex, c.portrait) << "type " << c.type;
    }
    const BuddyWork none(nullptr);
    EXPECT_EQ(none.portraitIndex, -1);
    EXPECT_EQ(none.pushEnabled, 1);
    EXPECT_EQ(none.dryingRate, 0.005f);
    EXPECT_EQ(none.GetPosture(), -1);
    EXPECT_EQ(none.GetForcedMotionColumn(), -1);
    EXPECT_EQ(none.wetness, 0.0f);
    EXPECT_EQ(none.soaked, 0);
}

TEST(BuddyWorkTest, TheAccessorsAnswerOnlyWhileTheCompanionsWorkIsABuddyWork)
{
    CompanionRig rig;
    ASSERT_NE(rig.work, nullptr);
    EXPECT_EQ(Game::Buddy::GetBuddyWork(), rig.work);
    EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), rig.companion);
    EXPECT_EQ(rig.companion->work, rig.work);
    EXPECT_EQ(rig.companion->workRef.tag, &BuddyWork::kDescriptor);
    EXPECT_EQ(Animation::GetScriptServices().companion, &rig.work->motionChoice);
    EXPECT_EQ(Animation::GetScriptServices().companionWorkTag, &BuddyWork::kDescriptor);

    // Another kind of work in the typed slot: no companion.
    const void* tag = rig.companion->workRef.tag;
    static const Character::WorkTypeDescriptor derived{&BuddyWork::kDescriptor, &derived};
    rig.companion->workRef.tag = &derived;
    EXPECT_EQ(Game::Buddy::GetBuddyWork(), nullptr);
    EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), nullptr);
    rig.companion->workRef.tag = tag;

    // Setting the same character again gives a fresh work.
    rig.work->wetness = 0.7f;
    BuddyWork* fresh = Game::Buddy::SetBuddyCharacter(rig.companion);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->wetness, 0.0f);
    EXPECT_EQ(Game::Buddy::GetBuddyWork(), fresh);
    rig.work = fresh;

    // Clearing keeps the character's work.
    Game::Buddy::ClearBuddyCharacter();
    EXPECT_EQ(Game::Buddy::GetBuddyWork(), nullptr);
    EXPECT_EQ(rig.companion->work, fresh);
    EXPECT_EQ(Animation::GetScriptServices().companion, nullptr);
}

TEST(BuddyWorkTest, ACompanionWhoseCharacterGoesIsNoLongerTheCompanion)
{
    CompanionRig rig;
    ASSERT_NE(rig.work, nullptr);
    rig.companion->model = nullptr;
    Character::CharacterManager::ReleaseCharacter(rig.companion);
    rig.companion = nullptr;
    rig.work = nullptr;
    EXPECT_EQ(Game::Buddy::GetBuddyWork(), nullptr) << "no pointer to the released character is kept";
    EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), nullptr);
    EXPECT_EQ(Animation::GetScriptServices().companion, nullptr);
}

// A failed allocation used to install a null work and destroy the old one.
TEST(BuddyWorkTest, AFailedAllocationLeavesTheCharacterItsWorkAndTheCompanionAsTheyWere)
{
    CompanionRig rig;
    ASSERT_NE(rig.work, nullptr);
    Character::CharacterObject* other = Character::CharacterManager::CreateCharacter(7, 9, 0);
    ASSERT_NE(other, nullptr);
    auto* own = new (System::get_game_allocator()->Allocate(sizeof(Character::SimpleCharacterWork),
                                                             &qmgl::kDefaultTag)) Character::SimpleCharacterWork;
    other->work = own;
    other->workAllocator = System::get_game_allocator();
    {
        testsupport::ArenaExhaustion full(System::get_game_allocator());
        EXPECT_EQ(Game::Buddy::SetBuddyCharacter(other), nullptr);
    }
    EXPECT_EQ(other->work, own);
    EXPECT_EQ(other->workRef.work, nullptr);
    EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), rig.companion);
    EXPECT_EQ(Game::Buddy::GetBuddyWork(), rig.work);
}

TEST(BuddyWorkTest, DamageLeavesAtLeastOneHitPointAndHealsAtMostToTheMaximum)
{
    CompanionRig rig;
    ASSERT_NE(rig.work, nullptr);
    struct Case {
        int32_t hitPoints;
        int32_t damage;
        int32_t expected;
    };
    const Case cases[] = {{100, 30, 70}, {100, 100, 1}, {100, 250, 1}, {100, -50, 150},
                          {550, -100, 600}, {600, 0, 600}};
    for (const Case& c : cases) {
        rig.companion->maxHitPoints = 600;
        rig.companion->hitPoints = c.hitPoints;
        EXPECT_EQ(rig.work->ApplyDamage(c.damage), c.expected) << c.hitPoints << " - " << c.damage;
        EXPECT_EQ(rig.companion->hitPoints, c.expected);
    }
}

// A Finder shot asks her behaviour for the photo reaction, unless an act
// link has started or holds.
TEST(BuddyWorkTest, AFinderShotRequestsTheReactionOnlyOutsideAnActLink)
{
    CompanionRig rig;
    ASSERT_NE(rig.work, nullptr);
    Character::ActBehaviorBase host;
    rig.companion->behavior = &host;
    struct Case {
        uint8_t linked;
        uint8_t holding;
        int32_t act;
    };
    const Case cases[] = {{0, 0, 41}, {1, 0, -1}, {0, 1, -1}};
    for (const Case& c : cases) {
        Character::ActLink& link = rig.companion->GetActLink();
        link.linked = c.linked;
        link.holding = c.holding;
        rig.companion->blackboard.GetInt(Act::Keys::ActMacro) = -1;
        rig.work->ReactToFinderShot();
        int32_t act = 0;
        Character::CharacterObject::GetActRequest(rig.companion, &act, nullptr);
        EXPECT_EQ(act, c.act) << int{c.linked} << " " << int{c.holding};
        link.linked = 0;
        link.holding = 0;
    }
    rig.companion->behavior = nullptr;
}

TEST(BuddyWorkTest, TheFootwearSwitchesTheFirstRowWhosePartsBothExist)
{
    CompanionRig rig;
    ASSERT_NE(rig.work, nullptr);
    // Row 1 lacks its boots: row 2 is the first complete row.
    rig.SetParts("H_VOZ", "_A", {"H_VOZ_A_P_socks_dry", "H_VOZ_A_P_socks_wet", "H_VOZ_A_P_boots_wet",
                                  "H_DIZ_A_P_socks_dry", "H_DIZ_A_P_shoes_dry"});
    rig.work->Update(testsupport::PlayerStep(), rig.companion);
    EXPECT_EQ(rig.Visible("H_VOZ_A_P_socks_dry"), 1) << "row 1 incomplete: untouched";
    EXPECT_EQ(rig.Visible("H_VOZ_A_P_socks_wet"), 0) << "outdoors the socks go";
    EXPECT_EQ(rig.Visible("H_VOZ_A_P_boots_wet"), 1);
    EXPECT_EQ(rig.Visible("H_DIZ_A_P_socks_dry"), 1) << "only the first complete row";
    EXPECT_EQ(rig.Visible("H_DIZ_A_P_shoes_dry"), 1);
}

class BuddyLookAtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(rig.work, nullptr);
        rig.Place(rig.players.character, 0.0f, 0.0f);
        rig.Place(rig.companion, 300.0f, 0.0f);
    }
    void TearDown() override
    {
        System::Input::SetScriptInputLock(false);
        System::Input::SetDirectionInputLock(false);
    }
    void Look() { rig.work->Update(testsupport::PlayerStep(), rig.companion); }
    const Character::LookAtControl& LookAt() const { return rig.companion->lookAt; }

    CompanionRig rig;
};

TEST_F(BuddyLookAtTest, WithoutControlTheCompanionLooksAtTheNearPlayersHeadOrCamera)
{
    rig.players.RunFpsCamera();
    qmgl::CCamera& view = rig.players.fpsCameras[0].view;
    view.SetEye(Math::Vector4{10.0f, 150.0f, 20.0f, 1.0f});
    view.SetTarget(Math::Vector4{10.0f, 150.0f, 120.0f, 1.0f});
    ASSERT_NE(Game::Camera::CameraManager::GetActiveView(), nullptr);

    // Countdown 0: the player's case. The companion stands (motion kind 0
    // needs a motion): no target character without one.
    rig.player->RaiseFinder();
    Look();
    EXPECT_NE(LookAt().pointMode, 0) << "Finder raised: the view's eye";
    EXPECT_EQ(LookAt().targetPoint.x, 10.0f);
    EXPECT_EQ(LookAt().targetPoint.y, 150.0f);
    EXPECT_EQ(LookAt().targetPoint.z, 20.0f);

    // Out of reach: nothing at all.
    rig.Place(rig.companion, 1000.0f, 0.0f);
    Look();
    EXPECT_FALSE(LookAt().HasTarget()) << "exactly 1000 away";

    // The camera direction only under control and without locks.
    rig.Place(rig.companion, 300.0f, 0.0f);
    rig.player->SetControlCountdown(Game::Player::PlayerObject::kControlCountdownStart);
    System::Input::SetDirectionInputLock(true);
    Look();
    EXPECT_EQ(LookAt().targetPoint.z, 20.0f) << "a direction lock keeps the player's case";
    System::Input::SetDirectionInputLock(false);
    System::Input::SetScriptInputLock(true);
    Look();
    EXPECT_EQ(LookAt().targetPoint.z, 20.0f) << "a script lock keeps the player's case";
    System::Input::SetScriptInputLock(false);
    Look();
    EXPECT_NE(LookAt().pointMode, 0);
    EXPECT_FLOAT_EQ(LookAt().targetPoint.x, 10.0f);
    EXPECT_FLOAT_EQ(LookAt().targetPoint.y, 150.0f);
    EXPECT_FLOAT_EQ(LookAt().targetPoint.z, 2020.0f) << "2000 along the unit view direction";
    EXPECT_FLOAT_EQ(LookAt().targetPoint.w, 1.0f) << "w: the eye's plus 2000 x (t.w - e.w)";
}

// The player's own update counts the countdown: while the pad steers the
// running camera the companion looks along it, and 15 frames after the
// player plays a kind-1 motion without the pad she is back to the
// player's case.
TEST_F(BuddyLookAtTest, WhileThePadSteersTheCameraTheCompanionLooksAlongIt)
{
    testsupport::RecordingCamera walk(Game::Camera::kCameraModeWalk);
    testsupport::ModeCameraScope scope(Game::Camera::kCameraModeWalk, &walk);
    Game::Camera::CameraRequest request;
    request.InitWalk(false, false);
    testsupport::EnterCamera(request);
    walk.view.SetEye(Math::Vector4{10.0f, 150.0f, 20.0f, 1.0f});
    walk.view.SetTarget(Math::Vector4{10.0f, 150.0f, 120.0f, 1.0f});
    ASSERT_EQ(Game::Camera::CameraManager::GetActiveView(), &walk.view);
    Character::CharacterObject* playerCharacter = rig.players.character;
    auto playerStep = [&] { playerCharacter->Update(playerCharacter, testsupport::PlayerStep()); };

    walk.manualControl = true;
    playerStep();
    Look();
    ASSERT_TRUE(LookAt().HasTarget());
    EXPECT_FLOAT_EQ(LookAt().targetPoint.z, 2020.0f) << "the camera direction";

    // The player plays a kind-1 motion without the pad on the camera.
    walk.manualControl = false;
    testsupport::OneMotionPack walking(1);
    ASSERT_TRUE(walking.Ready());
    playerCharacter->animation.Bind(walking.Pack(), nullptr);
    for (int32_t i = 1; i < Game::Player::PlayerObject::kControlCountdownStart; ++i)
        playerStep();
    Look();
    EXPECT_FLOAT_EQ(LookAt().targetPoint.z, 2020.0f) << "one frame of the countdown left";
    playerStep();
    Look();
    EXPECT_FALSE(LookAt().HasTarget()) << "the player's case: Finder down, the companion plays no motion";
    playerCharacter->animation.Bind(nullptr, nullptr);
}

// Without a view there used to be a null read; now no point is set.
TEST_F(BuddyLookAtTest, WithoutAViewNoPointIsSet)
{
    ASSERT_EQ(Game::Camera::CameraManager::GetActiveView(), nullptr);
    rig.player->RaiseFinder();
    Look();
    EXPECT_FALSE(LookAt().HasTarget()) << "Finder raised without a view";
    rig.player->SetControlCountdown(5);
    Look();
    EXPECT_FALSE(LookAt().HasTarget()) << "camera direction without a view";
}

// Each room she walks into after the one she joined in is told once, in
// the order she comes into them; no room, or a node outside every room,
// tells nothing.
TEST(BuddyWorkTest, EveryRoomSheComesIntoAfterTheFirstIsToldOnce)
{
    Character::CharacterObject companion(17, 1, 0);
    BuddyWork work(&companion);
    Game::RouteSearch::RouteNode rooms[3];
    rooms[0].room = 4;
    rooms[1].room = 7;
    rooms[2].room = -1;
    testsupport::LogCapture log;
    for (Game::RouteSearch::RouteNode* at : {&rooms[0], &rooms[0], static_cast<Game::RouteSearch::RouteNode*>(nullptr),
                                             &rooms[2], &rooms[1], &rooms[1], &rooms[0]}) {
        companion.currentRoom = at;
        work.ReportRoom(companion);
    }
    EXPECT_EQ(log.LinesStartingWith("companion: "),
              (std::vector<std::string>{"companion: follows into room 7", "companion: follows into room 4"}));
}

}  // namespace
