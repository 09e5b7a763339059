// The five controls' own slots, and each control run to its end through the
// touch-mode manager's runner.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "character/act/blackboard.h"
#include "character/act/blackboard_keys.h"
#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "character/act/act_behavior.h"
#include "character/character_manager.h"
#include "character/motion/animation/animation_object.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/event2d/layout_handle.h"
#include "game/player/player_object.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/story_manager.h"
#include "game/touch/control/touch_control.h"
#include "game/touch/touch_machine.h"
#include "game/touch/control/touch_object_motions.h"
#include "game/touch/control/touch_placement.h"
#include "game/touch/touchmode_manager.h"
#include "support/app/game_floor_services_scope.h"
#include "support/postfx/post_effect_store.h"
#include "item/inventory/ghost_group_table.h"
#include "item/inventory/item_state.h"
#include "layout/finder/layout_photo_rating.h"
#include "layout/map/sub_screen_map_manager.h"
#include "qmx/math/random.h"
#include "sound/door_sounds.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "support/game/touch_door_stage.h"
#include "support/save/map_save_fixture.h"
#include "support/character/one_motion_pack.h"
#include "support/game/touch_object_motions_fixture.h"
#include "support/game/touch_rig.h"
#include "support/game/touch_script_scope.h"
#include "system/input/input_actions.h"
#include "system/memory/arenas.h"

namespace {

using namespace Game::Touchmode;

// A door of stage 1's first floor (map 59) for the door-pose tests.
constexpr int32_t kPoseDoor = 100002;

// Whether the map records the door as opened.
bool OpenedOnMap(int32_t doorId)
{
    Map::DoorInfo door{};
    return Map::SubScreenMapManager::GetInstance().GetDoor(&door, doorId) && door.opened;
}

constexpr int32_t kKindOfType1 = 0;
constexpr int32_t kKindOfType3 = 2;

class TouchControlsWorldTest : public testsupport::TouchRig {
    // The cutscene managers reach the game through the application's services.
    testsupport::GameFloorServicesScope m_floorServices;
protected:
    void SetUp() override
    {
        TouchRig::SetUp();
        // The tests read the pending camera request: one another suite's test
        // left behind is not theirs (this fixture runs no camera of its own).
        Game::Camera::CameraManager::Clear();
        Layout::SetPhotoRating(&rating);
        request.times[0] = 0.0f;
        request.times[1] = 0.1f;
        request.times[2] = 0.0f;
    }
    void TearDown() override
    {
        testsupport::ResetMapForTest();
        Game::IngamePrerenderManager::GetInstance()->SetReadyOverride(-1);
        Layout::SetPhotoRating(nullptr);
        TouchRig::TearDown();
    }
    // Ticks until the control reached END (at most `limit` ticks); the count.
    static int32_t TicksToEnd(FlowControl& control, int32_t limit = 300)
    {
        TickContext tick{1.0f / 60.0f, nullptr, {}};
        int32_t n = 0;
        while (n < limit && control.GetCurrentState() != kFlowEnd) {
            control.Tick(tick);
            ++n;
        }
        return n;
    }
    static Game::Event2D::LayoutHandle* Prompt() { return Game::Event2D::LayoutHandle::GetInstance(); }
    TouchRequest request;
    testsupport::PostEffectScope m_postEffects;
    // Without layout files: the rating keeps the record it was shown.
    Layout::LayoutPhotoRating rating{nullptr};
};

TEST_F(TouchControlsWorldTest, AnImmediateTouchWithoutPresentationPostsOnlyThePostActCamera)
{
    ASSERT_NE(MakePlayer(), nullptr);
    request.kind = 2;
    TouchControl control(nullptr, request, TouchControlExtension{true, false});
    ASSERT_TRUE(control.Start());
    TickContext tick = Tick();
    EXPECT_EQ(control.Tick(tick), -2) << "the first tick begins the flow";
    EXPECT_EQ(control.Tick(tick), kFlowSuccess);
    EXPECT_FALSE(testsupport::StoredPostEffect(9, 6).has_value()) << "no cross fade";
    EXPECT_FALSE(testsupport::StoredPostEffect(6, 6).has_value()) << "no damage effect";
    EXPECT_EQ(Game::Camera::CameraManager::GetPendingRequest().mode, 0) << "no camera before POSTACT";
    control.PauseEnd();
    EXPECT_EQ(control.Tick(tick), kFlowPostAct);
    EXPECT_EQ(Game::Camera::CameraManager::GetPendingRequest().mode, Game::Camera::kCameraModeFixed);
    EXPECT_EQ(control.GetCameraRequestId(), Game::Camera::CameraManager::GetPendingRequest().requestId);
    // POSTACT lasts one script frame: two ticks of 1/60 s, then the end.
    const int32_t ticks = TicksToEnd(control);
    EXPECT_GE(ticks, 2);
    EXPECT_LE(ticks, 3);
}

TEST_F(TouchControlsWorldTest, AReachWithoutReleaseRuleStartsMovingOnTheFirstWaitTick)
{
    ASSERT_NE(MakePlayer(), nullptr);
    HoldTouch(false);
    request.kind = 9;
    TouchControl control(nullptr, request, TouchControlExtension{false, true});
    EXPECT_FALSE(control.IsCancelAllowed());
    ASSERT_TRUE(control.Start());
    TickContext tick = Tick();
    control.Tick(tick);
    ASSERT_EQ(control.Tick(tick), kFlowIn);
    EXPECT_EQ(Prompt()->GetLastCall().kind, Game::Event2D::PanelCall::kHide) << "no prompt";
    ASSERT_EQ(control.Tick(tick), kFlowWait);
    EXPECT_EQ(control.Tick(tick), kFlowMove);
}

TEST_F(TouchControlsWorldTest, ReachingTouchesSubtractTheOffsetOfThePlayersType)
{
    request.kind = 5;
    request.playerOffset = Math::Vector4{1.0f, 2.0f, 3.0f, 0.0f};
    request.targetPoint = Math::Vector4{100.0f, 0.0f, 50.0f, 0.0f};
    request.touchRotation = Math::Vector4{0.0f, 0.7f, 0.0f, 0.0f};
    struct Case {
        int32_t type;
        Math::Vector4 offset;
    };
    const Case cases[] = {
        {3, {1.0f + 6.23345f, 2.0f - 85.0f, 3.0f - 147.5f, 0.0f}},
        {2, {1.0f, 2.0f, 3.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Character::CharacterObject* typed = Character::CharacterManager::CreateCharacter(c.type, 60, 0);
        ASSERT_NE(typed, nullptr);
        Character::SetPlayerCharacter(typed);
        TouchControl control(nullptr, request, TouchControlExtension{false, true});
        ASSERT_TRUE(control.Start());
        TickContext tick = Tick();
        control.Tick(tick);
        ASSERT_EQ(control.Tick(tick), kFlowIn);
        const Math::Matrix44 expected = PlaceByRotation(request.touchRotation, c.offset, request.targetPoint);
        for (int r = 0; r < 4; ++r) {
            EXPECT_NEAR(typed->modelMatrix.r[r].x, expected.r[r].x, 1e-3) << c.type << " row " << r;
            EXPECT_NEAR(typed->modelMatrix.r[r].y, expected.r[r].y, 1e-3) << c.type << " row " << r;
            EXPECT_NEAR(typed->modelMatrix.r[r].z, expected.r[r].z, 1e-3) << c.type << " row " << r;
        }
        Character::SetPlayerCharacter(nullptr);
        Character::CharacterManager::ReleaseCharacter(typed);
    }
}

TEST_F(TouchControlsWorldTest, TheHiddenKindStandsAtTheEndPositionKeepingItsRotation)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Math::Matrix44 turned = RotationOfAngles(Math::Vector4{0.0f, 1.1f, 0.0f, 0.0f});
    Character::CharacterObject::SetModelMatrix(player, turned, true);
    request.kind = 14;
    request.endPosition = Math::Vector4{5.0f, 6.0f, 7.0f, 1.0f};
    request.times[2] = 10.0f;
    TouchControl control(nullptr, request, TouchControlExtension{false, true});
    ASSERT_TRUE(control.Start());
    TickContext tick = Tick();
    control.Tick(tick);
    ASSERT_EQ(control.Tick(tick), kFlowIn);
    EXPECT_EQ(player->transparency, 0.0f);
    EXPECT_EQ(player->modelMatrix.r[3].x, 5.0f);
    EXPECT_EQ(player->modelMatrix.r[3].z, 7.0f);
    EXPECT_NEAR(player->modelMatrix.r[0].x, turned.r[0].x, 1e-6);
    EXPECT_NEAR(player->modelMatrix.r[2].z, turned.r[2].z, 1e-6);
    control.LeaveResult(&tick);
    EXPECT_EQ(player->transparency, 1.0f);
}

TEST_F(TouchControlsWorldTest, DoorMotionNamesFollowTheKindAndThePlayersType)
{
    struct Case {
        int32_t doorKind;
        bool man;
        const char* open;
        const char* close;
        const char* closed;
    };
    const Case cases[] = {
        {18, true, "door_double_push_open_Man", "door_double_push_close_Man_reverse", "door_double_push_closed_Man"},
        {25, true, "set-SOBJ-TNNEL_02_fencegate01_push_open_reverse", "set-SOBJ-TNNEL_02_fencegate01_push_close_reverse",
         "set-SOBJ-TNNEL_02_fencegate01_push_closed_reverse"},
        {3, true, "door_left_slide_open", "door_left_slide_close", "door_left_slide_closed"},
        {7, true, "door_left_slide_open_Man", "door_left_slide_close_Man", "door_left_slide_closed_Man"},
        {28, true, "window_smallslide_low_open_Man", "window_smallslide_low_close_Man",
         "window_smallslide_low_closed_Man"},
        {19, false, "door_double_pull_open_reverse", "door_double_pull_close_reverse",
         "door_double_pull_closed_reverse"},
    };
    for (const Case& c : cases) {
        char name[kTouchObjectNameSize];
        GetDoorMotionName(c.doorKind, kDoorOpen, c.man, name);
        EXPECT_STREQ(name, c.open) << c.doorKind;
        GetDoorMotionName(c.doorKind, kDoorClose, c.man, name);
        EXPECT_STREQ(name, c.close) << c.doorKind;
        GetDoorMotionName(c.doorKind, kDoorClosed, c.man, name);
        EXPECT_STREQ(name, c.closed) << c.doorKind;
    }
    // The pull names take their suffix in a bounded buffer; no name, no motion.
    char name[kTouchObjectNameSize];
    EXPECT_TRUE(JoinTouchObjectName("drawer", "_b", name));
    EXPECT_STREQ(name, "drawer_b");
    EXPECT_FALSE(JoinTouchObjectName(nullptr, "_b", name));
    EXPECT_FALSE(JoinTouchObjectName(std::string(kTouchObjectNameSize, 'x').c_str(), "_a", name));
    EXPECT_EQ(std::strlen(name), kTouchObjectNameSize - 1);
}

TEST_F(TouchControlsWorldTest, DoorSoundRecordsSkipId193)
{
    EXPECT_EQ(Sound::GetDoorOpenSeId(0), 163);
    EXPECT_EQ(Sound::GetDoorCloseSeId(0), 164);
    EXPECT_EQ(Sound::GetDoorOpenSeId(14), 191);
    EXPECT_EQ(Sound::GetDoorCloseSeId(14), 192);
    EXPECT_EQ(Sound::GetDoorOpenSeId(15), 194);
    EXPECT_EQ(Sound::GetDoorCloseSeId(15), 195);
    EXPECT_EQ(Sound::GetDoorCloseSeId(41), 247);
    EXPECT_EQ(Sound::GetDoorOpenSeId(Sound::kNoDoorSound), -1);
    EXPECT_EQ(Sound::GetDoorCloseSeId(-1), -1);
    EXPECT_EQ(Sound::GetDoorOpenDelay(3), 0.0f);
}

TEST_F(TouchControlsWorldTest, ALockedDoorFailsOnTheSecondTickAndMarksTheMap)
{
    ASSERT_NE(MakePlayer(), nullptr);
    request.kind = 15;
    // Door 7 of stage 1's first floor (map 59).
    constexpr int32_t kLockedDoor = 100007;
    Map::SubScreenMapManager::GetInstance().SetDoorLocked(kLockedDoor, true);
    OpenDoorExtension door;
    door.doorMapId = kLockedDoor;
    door.doorKind = 3;
    OpenDoorControl locked(nullptr, request, door);
    ASSERT_TRUE(locked.Start());
    TickContext tick = Tick();
    EXPECT_EQ(locked.Tick(tick), -2);
    EXPECT_EQ(locked.Tick(tick), kFlowFailed);
    EXPECT_EQ(player->blackboard.FindInt(Act::Keys::MacroIndex), -1);
    EXPECT_TRUE(OpenedOnMap(kLockedDoor));
    EXPECT_EQ(locked.GetInMotionId(), Character::CharacterObject::ResolveMotion(player, 135));
    EXPECT_EQ(locked.GetMoveMotionId(), Character::CharacterObject::ResolveMotion(player, 136));
    EXPECT_EQ(locked.GetPostActAct(), -1);

    // A door without a map id is never locked, and its map stays unmarked.
    Map::SubScreenMapManager::GetInstance().SetDoorLocked(100000, true);
    door.doorMapId = 0;
    OpenDoorControl open(nullptr, request, door);
    ASSERT_TRUE(open.Start());
    open.Tick(tick);
    EXPECT_EQ(open.Tick(tick), kFlowIn);
    EXPECT_FALSE(OpenedOnMap(100000));
}

TEST_F(TouchControlsWorldTest, PullKindsResolveTheirKeysAndPullAtNineTenths)
{
    ASSERT_NE(MakePlayer(), nullptr);
    request.kind = 20;
    PullObjectControl pull(nullptr, request);
    EXPECT_EQ(pull.GetInMotionId(), Character::CharacterObject::ResolveMotion(player, 215));
    EXPECT_EQ(pull.GetMoveMotionId(), Character::CharacterObject::ResolveMotion(player, 216));
    EXPECT_EQ(pull.GetPostActAct(), 144);
    EXPECT_EQ(pull.GetTargetMoveMotion(), nullptr) << "no pull name: no object motion";
    HoldTouch(true);
    TickContext held = Tick();
    EXPECT_FLOAT_EQ(pull.GetMoveInput(&held), 0.9f);
    HoldTouch(false);
    TickContext released = Tick();
    EXPECT_EQ(pull.GetMoveInput(&released), 0.0f);
    pull.SetCancelAllowed(false);
    EXPECT_FLOAT_EQ(pull.GetMoveInput(&released), 0.9f);
}

TEST_F(TouchControlsWorldTest, DefeatPointsShareTheLifeAndAMissingMaximumGivesTheBase)
{
    ASSERT_NE(MakePlayer(), nullptr);
    request.kind = 27;
    struct Case {
        int32_t life, maximum, points;
    };
    const Case cases[] = {{0, 100, 500},   {50, 100, 1000}, {100, 100, 1500},
                          {251, 500, 1001}, {10, 0, 500},    {10, -5, 500}};
    for (const Case& c : cases) {
        Character::CharacterObject* touched = Character::CharacterManager::CreateCharacter(30, 70, 0);
        ASSERT_NE(touched, nullptr);
        touched->hitPoints = c.life;
        touched->maxHitPoints = c.maximum;
        MortalTouchExtension extension;
        extension.Bind(touched);
        extension.ghostListGroup = 45;
        Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
        const int32_t counter = story->GetPointCounter();
        const int32_t points = Item::ItemState::GetInstance()->GetPoints();
        {
            MortalTouchControl control(nullptr, request, extension);
            extension.Bind(nullptr);
            TickContext tick = Tick();
            control.LeaveSuccess(&tick);
        }
        EXPECT_EQ(story->GetPointCounter() - counter, c.points) << c.life << "/" << c.maximum;
        EXPECT_EQ(Item::ItemState::GetInstance()->GetPoints() - points, c.points);
        EXPECT_EQ(rating.GetInfo().score, c.points);
        EXPECT_EQ(rating.GetInfo().photoKind, 10) << "the finishing touch's type";
        EXPECT_TRUE(rating.IsAutoClose());
        EXPECT_EQ(touched->previousHitPoints, c.life) << "the life the defeat took";
        EXPECT_EQ(touched->hitPoints, c.maximum < 0 ? c.maximum : 0);
        EXPECT_NE(touched->flags & 0x100000u, 0u);
        const uint8_t* args = nullptr;
        EXPECT_TRUE(Game::Story::EventScript::FindConditionHandler(94)(nullptr, &args))
            << "the defeat is a ghost contact the event scripts wait for";
        Character::CharacterManager::ReleaseCharacter(touched);
    }
}

// A group's movie is its movie record's request; a watched movie is not
// shown again, except by groups 22 and 23, whose requests (129, 130) are
// played as the movies that mark their records watched (67, 68).
TEST_F(TouchControlsWorldTest, TheMovieRuleByGhostListGroup)
{
    struct Case {
        int32_t group;
        bool watched;
        int32_t movie;
    };
    const Case cases[] = {
        {0, false, 111},  {0, true, -1},    {12, false, 124}, {22, false, 67}, {22, true, 67},
        {23, false, 68},  {23, true, 68},   {44, false, 105}, {10, false, -1}, {14, false, -1},
        {16, false, -1},  {45, false, -1},
    };
    for (const Case& c : cases) {
        Item::ItemState::GetInstance()->SetMovieWatched(c.group, c.watched ? 1 : 0);
        EXPECT_EQ(MortalTouchControl::GetWantedMovie(c.group), c.movie) << c.group << (c.watched ? " watched" : "");
        EXPECT_EQ(Item::IsGhostGroupFlagged(c.group), c.watched && c.group < Item::kGhostGroupCount) << c.group;
        Item::ItemState::GetInstance()->SetMovieWatched(c.group, 0);
    }
    EXPECT_EQ(Item::GetGhostGroupMovieId(22), 129) << "the record keeps its request";
    EXPECT_EQ(Item::GetGhostGroupMovieId(45), Item::kNoGhostGroupMovie);
    EXPECT_EQ(Item::GetGhostGroupMovieId(-1), Item::kNoGhostGroupMovie);
    EXPECT_FALSE(Item::IsGhostGroupFlagged(-1));
}

TEST_F(TouchControlsWorldTest, MortalSuccessWaitsForAReadyMovieAndEndsEarlyWhenTheCharacterGoes)
{
    ASSERT_NE(MakePlayer(), nullptr);
    request.kind = 28;
    Character::CharacterObject* touched = Character::CharacterManager::CreateCharacter(30, 71, 0);
    ASSERT_NE(touched, nullptr);
    MortalTouchExtension extension;
    extension.Bind(touched);
    {
        MortalTouchControl control(nullptr, request, extension);
        EXPECT_FALSE(control.IsCancelAllowed());
        TickContext tick = Tick();
        Game::IngamePrerenderManager::GetInstance()->SetReadyOverride(1);
        EXPECT_FALSE(control.IsSuccessDone(&tick)) << "a ready movie holds SUCCESS";
        Game::IngamePrerenderManager::GetInstance()->SetReadyOverride(0);
        EXPECT_TRUE(control.IsSuccessDone(&tick));
        ASSERT_TRUE(control.Start());
        control.Tick(tick);
        control.Tick(tick);
        control.Tick(tick);
        ASSERT_EQ(control.Tick(tick), kFlowMove);
        extension.Bind(nullptr);
        Character::CharacterManager::ReleaseCharacter(touched);
        EXPECT_EQ(control.GetTouchedCharacter(), nullptr);
        EXPECT_EQ(control.Tick(tick), kFlowOut);
    }
}

TEST_F(TouchControlsWorldTest, GhostOutEndsWithoutAPlayer)
{
    // Nobody is held without a player: the flow may go on to CANCEL.
    TouchControl control(nullptr, request);
    TickContext tick = Tick();
    EXPECT_TRUE(control.IsGhostOutDone(&tick));
}

// Every control through the manager's runner, to its end and stopped at a
// random tick: the input lock and the player come back; the enemies stay
// frozen only after a pass-under reached POSTACT.
TEST_F(TouchControlsWorldTest, EveryControlEndsOrStopsWithThePlayerFree)
{
    ASSERT_NE(MakePlayer(kKindOfType1), nullptr);
    Character::CharacterObject* enemy = Character::CharacterManager::CreateCharacter(30, 300, 0);
    ASSERT_NE(enemy, nullptr);
    enemy->flags = (enemy->flags | 0x10u) & ~0x6u;
    TouchmodeManager* manager = TouchmodeManager::GetInstance();
    int scene = 0;
    ASSERT_TRUE(manager->CreateRunner(&scene));
    TouchRunner* runner = manager->GetRunner();
    qmx::math::SetRandomSeed(151);
    enum Control { kTouch, kMortal, kDoor, kPassUnder, kPull };
    for (int32_t which = kTouch; which <= kPull; ++which) {
        for (const bool stopEarly : {false, true}) {
            enemy->flags &= ~0x4u;
            request.kind = which == kTouch ? 2 : which == kMortal ? 27 : which == kDoor ? 15 : which == kPassUnder ? 16 : 17;
            bool started = false;
            if (which == kTouch)
                started = runner->StartTouch(TouchStartRecord<TouchControlExtension>{request, {true, false}});
            else if (which == kMortal)
                started = runner->StartMortalTouch(request);
            else if (which == kDoor)
                started = runner->StartOpenDoor(request);
            else if (which == kPassUnder)
                started = runner->StartPassUnder(request);
            else
                started = runner->StartPullObject(request);
            ASSERT_TRUE(started) << which;
            const int32_t stopAt =
                stopEarly ? 1 + static_cast<int32_t>(qmx::math::RandomFloat() * 20.0f) : 1000;
            bool reachedPostAct = false;
            for (int32_t t = 0; t < stopAt && runner->IsRunning(); ++t) {
                if (runner->GetPhase() == 2)
                    runner->PauseEnd();
                if (const FlowControl* control = runner->GetMachine()->GetControl())
                    reachedPostAct |= control->GetCurrentState() == kFlowPostAct;
                TickContext tick = Tick();
                runner->Tick(tick, nullptr);
            }
            if (runner->IsRunning()) {
                ASSERT_TRUE(stopEarly) << which << " never ended";
                runner->Stop();
            }
            EXPECT_FALSE(System::Input::IsTouchModeInputLocked()) << which << stopEarly;
            EXPECT_TRUE(manager->IsPlayerFree()) << which << stopEarly;
            EXPECT_EQ((enemy->flags & 0x4u) != 0, which == kPassUnder && reachedPostAct) << which << stopEarly;
        }
    }
    Character::CharacterManager::ReleaseCharacter(enemy);
}

// Only a touch-mode script's PauseEnd ends the pause of a result state. Every
// control without a script runs to its end by itself; with a script the
// controls whose SUCCESS waits for the pause end still hold it there until
// the PauseEnd comes (the mortal touch waits for its movie and the
// pass-under for nothing instead).
TEST_F(TouchControlsWorldTest, EveryControlWithoutAScriptEndsByItself)
{
    ASSERT_NE(MakePlayer(), nullptr);
    HoldTouch(true);
    Character::CharacterObject* touched = Character::CharacterManager::CreateCharacter(30, 71, 0);
    ASSERT_NE(touched, nullptr);
    using Make = std::function<std::unique_ptr<FlowControl>(const TouchRequest&)>;
    struct Case {
        const char* name;
        int32_t kind;
        Make make;
        bool scriptHoldsSuccess;
    };
    const Case cases[] = {
        {"immediate touch", 2,
         [](const TouchRequest& r) { return std::make_unique<TouchControl>(nullptr, r, TouchControlExtension{true, false}); },
         true},
        {"reaching touch", 4, [](const TouchRequest& r) { return std::make_unique<TouchControl>(nullptr, r); }, true},
        {"mortal touch", 28,
         [touched](const TouchRequest& r) {
             MortalTouchExtension extension;
             extension.Bind(touched);
             return std::make_unique<MortalTouchControl>(nullptr, r, extension);
         },
         false},
        {"door", 15, [](const TouchRequest& r) { return std::make_unique<OpenDoorControl>(nullptr, r); }, true},
        {"pass-under", 16, [](const TouchRequest& r) { return std::make_unique<PassUnderControl>(nullptr, r); }, false},
        {"pull", 17, [](const TouchRequest& r) { return std::make_unique<PullObjectControl>(nullptr, r); }, true},
    };
    const auto runToEnd = [this](FlowControl& control) {
        for (int32_t n = 0; n < 300 && control.GetCurrentState() != kFlowEnd; ++n) {
            TickContext tick = Tick();
            control.Tick(tick);
        }
    };
    for (const Case& c : cases) {
        for (const bool scripted : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (scripted ? " with a script" : " without a script"));
            std::optional<testsupport::EventTouchScriptScope> script;
            if (scripted)
                script.emplace();
            TouchRequest r = request;
            r.kind = c.kind;
            r.entryIndex = scripted ? testsupport::EventTouchScriptScope::kEntry : -1;
            std::unique_ptr<FlowControl> control = c.make(r);
            ASSERT_EQ(control->HasScript(), scripted);
            ASSERT_TRUE(control->Start());
            runToEnd(*control);
            if (scripted && c.scriptHoldsSuccess) {
                EXPECT_EQ(control->GetCurrentState(), kFlowSuccess) << "the script's PauseEnd is awaited";
                control->PauseEnd();
                runToEnd(*control);
            }
            EXPECT_EQ(control->GetCurrentState(), kFlowEnd);
            EXPECT_EQ(control->GetResult(), kFlowSucceeded);
        }
    }
    Character::CharacterManager::ReleaseCharacter(touched);
}

}  // namespace

namespace {

using namespace Game::Touchmode;

class DoorPoseTest : public testsupport::TouchRig {
protected:
    void SetUp() override
    {
        TouchRig::SetUp();
        testsupport::ResetMapForTest();
    }
    void TearDown() override
    {
        testsupport::ResetMapForTest();
        TouchRig::TearDown();
    }
};

TEST_F(DoorPoseTest, APoseNeedsAnEntryADoorObjectAndAKnownPose)
{
    ASSERT_NE(MakePlayer(), nullptr);
    TouchmodeManager* manager = TouchmodeManager::GetInstance();
    EXPECT_FALSE(manager->SetDoorPose(0, 0, 1.0f)) << "no tables";
    testsupport::TouchEntryScene scene;
    scene.tables.defs[0].doorMapId = kPoseDoor;
    EXPECT_FALSE(manager->SetDoorPose(-1, 0, 1.0f));
    EXPECT_FALSE(manager->SetDoorPose(manager->GetEntryCount(), 0, 1.0f));
    for (int32_t pose = 0; pose <= 4; ++pose)
        EXPECT_FALSE(manager->SetDoorPose(0, pose, 0.0f)) << "no door object: " << pose;
    EXPECT_FALSE(OpenedOnMap(kPoseDoor)) << "nothing found, nothing marked";
}

}  // namespace

namespace {

using namespace Game::Touchmode;

class OpenDoorStageTest : public testsupport::TouchRig {
protected:
    OpenDoorExtension DoorExtension(int32_t soundIndex)
    {
        OpenDoorExtension extension;
        extension.doorMapId = 0;
        extension.targetStageId = testsupport::TouchDoorStage::kStageId;
        extension.targetObject = doors.door;
        extension.doorKind = 7;
        extension.doorDistance = 100.0f;
        extension.soundIndex = soundIndex;
        extension.objectRecord = &doors.record;
        return extension;
    }
    testsupport::TouchDoorStage doors;
};

TEST_F(OpenDoorStageTest, TheOpenSoundWaitsForTheMotionsRequest)
{
    ASSERT_NE(MakePlayer(), nullptr);
    ASSERT_NE(doors.door, nullptr);
    doors.PlaceAt(30.0f, 40.0f);
    TouchRequest request;
    request.kind = 15;
    request.entryIndex = 12;
    request.times[0] = 0.0f;
    request.times[1] = 10.0f;
    for (const int32_t soundIndex : {14, Sound::kNoDoorSound}) {
        Sound::DelayedSe* delayed = Sound::GameSoundManager::GetSeManager().GetDelayed();
        for (int32_t i = 0; i < Sound::kDelayedSeCount; ++i)
            delayed[i].Empty();
        OpenDoorControl control(nullptr, request, DoorExtension(soundIndex));
        EXPECT_EQ(control.GetTargetObjectRef(), doors.door);
        ASSERT_TRUE(control.Start());
        TickContext tick = Tick();
        for (int i = 0; i < 4; ++i)
            control.Tick(tick);
        ASSERT_EQ(control.GetCurrentState(), kFlowMove);
        control.Tick(tick);
        EXPECT_EQ(delayed[0].id, -1) << "no sound before the request";
        TouchmodeManager::GetInstance()->CreateRunner(&doors);
        TouchmodeManager::GetInstance()->RequestTouchSe();
        control.Tick(tick);
        EXPECT_FALSE(TouchmodeManager::GetInstance()->ConsumeTouchSeRequest()) << "the request is taken";
        if (soundIndex == 14) {
            EXPECT_EQ(delayed[0].id, 191);
            EXPECT_EQ(delayed[0].key1, 0x800007);
            EXPECT_EQ(delayed[0].key2, 12);
            EXPECT_EQ(delayed[0].param.position.x, 30.0f);
            EXPECT_EQ(delayed[0].param.position.z, 40.0f);
        } else {
            EXPECT_EQ(delayed[0].id, -1) << "index 42 plays nothing";
        }
        TouchmodeManager::GetInstance()->DestroyRunner();
    }
}

TEST_F(OpenDoorStageTest, ThePlayerStandsByTheDoorAndTheCameraBaseIsTheTurnedDoor)
{
    ASSERT_NE(MakePlayer(), nullptr);
    ASSERT_NE(doors.door, nullptr);
    doors.PlaceAt(30.0f, 40.0f);
    TouchRequest request;
    request.kind = 15;
    request.times[0] = 10.0f;
    request.touchRotation = Math::Vector4{0.0f, 1.5707964f, 0.0f, 0.0f};
    request.playerOffset = Math::Vector4{0.0f, 0.0f, 10.0f, 0.0f};
    OpenDoorControl control(nullptr, request, DoorExtension(14));
    ASSERT_TRUE(control.Start());
    TickContext tick = Tick();
    control.Tick(tick);
    ASSERT_EQ(control.Tick(tick), kFlowIn);
    // A quarter turn: the offset's z runs along the world's x.
    EXPECT_NEAR(player->modelMatrix.r[3].x, 40.0f, 1e-4);
    EXPECT_NEAR(player->modelMatrix.r[3].z, 40.0f, 1e-4);
    EXPECT_NEAR(control.GetSavedPlayerMatrix().r[3].x, 30.0f, 1e-4);
    EXPECT_NEAR(control.GetSavedPlayerMatrix().r[2].x, 1.0f, 1e-4);
}

// The object runs back only when the touch is let go in MOVE.
TEST_F(OpenDoorStageTest, GoingOutFromMoveRunsTheObjectBack)
{
    ASSERT_NE(MakePlayer(), nullptr);
    ASSERT_NE(doors.door, nullptr);
    TouchRequest request;
    request.kind = 15;
    request.times[0] = 0.0f;
    request.times[1] = 10.0f;
    OpenDoorControl control(nullptr, request, DoorExtension(14));
    ASSERT_TRUE(control.Start());
    TickContext tick = Tick();
    control.Tick(tick);
    ASSERT_EQ(control.Tick(tick), kFlowIn);
    doors.door->motion->SetSpeed(0.75f);
    control.EnterOut(&tick);
    EXPECT_EQ(doors.door->motion->GetSpeed(), 0.75f) << "from IN";
    ASSERT_EQ(control.Tick(tick), kFlowWait);
    control.EnterOut(&tick);
    EXPECT_EQ(doors.door->motion->GetSpeed(), 0.75f) << "from WAIT";
    ASSERT_EQ(control.Tick(tick), kFlowMove);
    control.EnterOut(&tick);
    EXPECT_EQ(doors.door->motion->GetSpeed(), -1.0f) << "from MOVE";
}

// Only a touch-mode script ends a result state's pause; a door that no
// ghost joins has no script, and leaves its SUCCESS by itself instead of
// holding the player there for good.
TEST_F(OpenDoorStageTest, ADoorWithoutAScriptLeavesItsSuccessByItself)
{
    ASSERT_NE(MakePlayer(), nullptr);
    ASSERT_NE(doors.door, nullptr);
    TouchRequest request;
    request.kind = 15;
    request.times[0] = 0.0f;
    request.times[1] = 0.1f;
    request.times[2] = 0.1f;
    OpenDoorControl control(nullptr, request, DoorExtension(Sound::kNoDoorSound));
    ASSERT_TRUE(control.Start());
    TickContext tick = Tick();
    int32_t ticks = 0;
    while (control.GetCurrentState() != kFlowSuccess && ticks < 100) {
        control.Tick(tick);
        ++ticks;
    }
    ASSERT_EQ(control.GetCurrentState(), kFlowSuccess);
    EXPECT_FALSE(control.HasScript());
    control.Tick(tick);
    EXPECT_EQ(control.GetCurrentState(), kFlowPostAct) << "no PauseEnd was given";
}

TEST_F(OpenDoorStageTest, PostActLastsWhileThePlayerIsWithinTheDoorDistance)
{
    ASSERT_NE(MakePlayer(), nullptr);
    ASSERT_NE(doors.door, nullptr);
    doors.PlaceAt(0.0f, 0.0f);
    TouchRequest request;
    request.kind = 15;
    OpenDoorControl control(nullptr, request, DoorExtension(14));
    TickContext tick = Tick();
    struct Case {
        float x;
        bool done;
    };
    for (const Case& c : {Case{100.0f, false}, Case{50.0f, false}, Case{101.0f, true}, Case{400.0f, true}}) {
        Character::CharacterObject::SetWorldMatrix(
            player, Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {c.x, 0, 0, 1}}});
        EXPECT_EQ(control.IsPostActDone(&tick), c.done) << c.x;
    }
    // The stage put away: no door reference, nothing holds the touch.
    ASSERT_TRUE(Stage::DeactivateStage(doors.stage));
    EXPECT_EQ(control.GetTargetObjectRef(), nullptr);
    Character::CharacterObject::SetWorldMatrix(
        player, Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {10, 0, 0, 1}}});
    EXPECT_TRUE(control.IsPostActDone(&tick));
}

// Does nothing, so that the player takes act requests.
struct HandedBackBehavior final : Character::ActBehaviorBase {};

// Handed back in POSTACT (motion kind 12), the player gets act 194 in
// control mode with the second flag and the Finder down, act 311 once the
// stick is pushed or its motion has ended; action 39 held without 37 only
// arms its sub-state.
TEST_F(OpenDoorStageTest, TheHandedBackPlayerTakesItsActFromTheControlsAndTheStick)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Game::Player::PlayerObject* object = Game::Player::GetPlayerObject();
    ASSERT_NE(object, nullptr);
    ASSERT_NE(System::Input::GetActionButton(Entry(), 39), System::Input::GetActionButton(Entry(), 37));
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    player->InstallBehavior(::new (arena->Allocate(sizeof(HandedBackBehavior), &qmgl::kDefaultTag))
                                HandedBackBehavior,
                            arena);
    TouchRequest request;
    request.kind = 15;
    OpenDoorControl control(nullptr, request, DoorExtension(14));
    struct Case {
        const char* name;
        bool controlMode, secondFlag, finderRaised, stick, hold39, hold37, ended;
        int32_t subState;
        int32_t act;  // -1: none
        int32_t subStateAfter;
    };
    const Case cases[] = {
        {"idle", true, false, false, false, false, false, false, -1, -1, -1},
        {"second flag", true, true, false, false, false, false, false, -1, 194, -1},
        {"second flag before the stick", true, true, false, true, false, false, false, -1, 194, -1},
        {"Finder up", true, true, true, false, false, false, false, -1, -1, -1},
        {"no control mode", false, true, false, false, false, false, false, -1, -1, -1},
        {"stick", true, false, false, true, false, false, false, -1, 311, -1},
        {"motion ended", true, false, false, false, false, false, true, -1, 311, -1},
        {"39 arms", true, false, false, false, true, false, true, -1, -1, 0},
        {"39 keeps an armed count", true, false, false, false, true, false, false, 3, -1, 3},
        {"39 with 37", true, false, false, false, true, true, true, -1, 311, -1},
    };
    for (const Case& c : cases) {
        testsupport::OneMotionPack pack(12, c.ended ? -1 : 0);
        ASSERT_TRUE(pack.Ready());
        player->animation.Bind(pack.Pack(), nullptr);
        // Takes the bound motion; a step ends the one without a follow-up.
        const float dt = c.ended ? 0.1f : 0.0f;
        player->animation.BeginFrame(dt);
        Animation::MotionStep step;
        player->animation.Advance(dt, player, &player->motion, &step);
        ASSERT_TRUE(player->animation.IsMotionKind12()) << c.name;
        ASSERT_EQ(player->animation.IsMotionEnded(), c.ended) << c.name;
        object->SetControlMode(c.controlMode);
        object->SetSecondControlFlag(c.secondFlag);
        if (c.finderRaised)
            object->RaiseFinder();
        object->GetMoveRecord().SetSubState(c.subState);
        host::pad::GamepadState stick;
        stick.thumbLeftX = c.stick ? 32767 : 0;
        env.backend.SetGamepadInput(0, stick);
        Frame();
        if (c.hold39 && c.hold37)
            HoldActions({39, 37});
        else if (c.hold39)
            HoldActions({39});
        Character::CharacterObject::RequestAct(player, -1);
        player->moveState.SetMode(0);
        TickContext tick = Tick();
        control.UpdatePostAct(&tick);
        int32_t act = 0;
        Character::CharacterObject::GetActRequest(player, &act, nullptr);
        EXPECT_EQ(act, c.act) << c.name;
        EXPECT_EQ(player->moveState.mode, c.act != -1 ? 12 : 0) << c.name;
        EXPECT_EQ(object->GetMoveRecord().GetSubState(), c.subStateAfter) << c.name;
        if (c.finderRaised)
            object->LowerFinder();
        env.backend.SetGamepadInput(0, host::pad::GamepadState{});
        Frame();
        player->animation.Bind(nullptr, nullptr);
    }
    object->SetControlMode(true);
    object->SetSecondControlFlag(false);
}

}  // namespace

namespace {

using namespace Game::Touchmode;

class PullAndWindowTest : public testsupport::TouchRig {
protected:
    TouchRequest Request(int32_t kind)
    {
        TouchRequest request;
        request.kind = kind;
        request.times[0] = 0.0f;
        request.times[1] = 0.05f;
        request.times[2] = 0.0f;
        return request;
    }
    testsupport::TouchDoorStage objects;
};

TEST_F(PullAndWindowTest, AWindowKeepsTheLockUntilThePlayerIsBackInControl)
{
    ASSERT_NE(MakePlayer(), nullptr);
    OpenDoorExtension window;
    window.targetStageId = testsupport::TouchDoorStage::kStageId;
    window.objectRecord = &objects.record;
    window.doorKind = 27;
    OpenDoorControl control(nullptr, Request(15), window);
    EXPECT_EQ(control.GetPostActAct(), Character::CharacterObject::ResolveMotion(player, 208));
    System::Input::SetTouchModeInputLock(true);
    TouchmodeManager::GetInstance()->SetPlayerFree(false);
    TickContext tick = Tick();
    control.EnterPostAct(&tick);
    EXPECT_TRUE(System::Input::IsTouchModeInputLocked()) << "a window keeps the lock in POSTACT";
    EXPECT_FALSE(TouchmodeManager::GetInstance()->IsPlayerFree());

    window.doorKind = 7;
    OpenDoorControl door(nullptr, Request(15), window);
    door.EnterPostAct(&tick);
    EXPECT_FALSE(System::Input::IsTouchModeInputLocked()) << "a door frees the player early";
    EXPECT_TRUE(TouchmodeManager::GetInstance()->IsPlayerFree());
}

// A pull waits out its MOVE time unless the player's animation has just
// applied a requested motion: then MOVE ends on that tick.
TEST_F(PullAndWindowTest, AMotionJustAppliedEndsThePullEarly)
{
    ASSERT_NE(MakePlayer(), nullptr);
    for (const bool applied : {false, true}) {
        TouchRequest request = Request(20);
        request.times[1] = 10.0f;
        PullObjectControl control(nullptr, request);
        control.SetCancelAllowed(false);
        player->animation.BeginFrame(1.0f / 60.0f);
        ASSERT_TRUE(control.Start());
        TickContext tick = Tick();
        for (int32_t i = 0; i < 20 && control.GetCurrentState() != kFlowMove; ++i)
            control.Tick(tick);
        ASSERT_EQ(control.GetCurrentState(), kFlowMove) << applied;
        control.Tick(tick);
        ASSERT_EQ(control.GetCurrentState(), kFlowMove) << "0.017 s of a 10 s pull";
        if (applied) {
            player->animation.PlayMotion(3, 0, 0.0f, 1.0f, -1.0f);
            Animation::MotionStep step;
            player->animation.Update(player, &player->motion, &step);
            ASSERT_TRUE(player->animation.HasStartedMotion());
        }
        control.Tick(tick);
        EXPECT_EQ(control.GetCurrentState() == kFlowPostMove, applied) << applied;
        EXPECT_EQ(control.GetCurrentState() == kFlowMove, !applied) << applied;
        player->animation.BeginFrame(1.0f / 60.0f);
    }
}

TEST_F(PullAndWindowTest, APullOfNamedMotionsTheSetLacksStillRunsToTheEnd)
{
    ASSERT_NE(MakePlayer(), nullptr);
    for (const bool stageGone : {false, true}) {
        PullObjectExtension pull;
        pull.stageId = testsupport::TouchDoorStage::kStageId;
        pull.objectRecord = &objects.record;
        pull.pullName = "drawer01";
        pull.soundIndex = 3;
        PullObjectControl control(nullptr, Request(21), pull);
        control.SetCancelAllowed(false);
        EXPECT_EQ(control.GetTargetMoveMotion(), nullptr) << "no load set 477: no object motion";
        if (stageGone) {
            ASSERT_TRUE(Stage::DeactivateStage(objects.stage));
        }
        EXPECT_EQ(control.GetTargetObjectRef() == nullptr, stageGone);
        System::Input::SetTouchModeInputLock(true);
        ASSERT_TRUE(control.Start());
        TickContext tick = Tick();
        int32_t ticks = 0;
        while (control.GetCurrentState() != kFlowEnd && ticks < 200) {
            if (control.GetCurrentState() == kFlowSuccess)
                control.PauseEnd();
            control.Tick(tick);
            ++ticks;
        }
        ASSERT_EQ(control.GetCurrentState(), kFlowEnd) << stageGone;
        EXPECT_EQ(control.GetResult(), kFlowSucceeded);
        EXPECT_FALSE(System::Input::IsTouchModeInputLocked());
        EXPECT_TRUE(TouchmodeManager::GetInstance()->IsPlayerFree());
        EXPECT_EQ(objects.door->motion->GetSpeed(), 1.0f) << "the object's rate is given back";
    }
}

}  // namespace

namespace {

using namespace Game::Touchmode;

class DoorMotionsTest : public testsupport::TouchRig {
protected:
    testsupport::TouchDoorStage doors;
};

TEST_F(DoorMotionsTest, TheDoorClosesWithItsSoundOnceShut)
{
    ASSERT_NE(MakePlayer(), nullptr);
    ASSERT_NE(doors.door, nullptr);
    testsupport::TouchObjectMotions motions(
        {{"door_left_slide_open", 1.0f}, {"door_left_slide_close", 2.5f}, {"door_left_slide_closed", 0.5f}});
    doors.PlaceAt(30.0f, 40.0f);
    TouchRequest request;
    request.kind = 15;
    request.entryIndex = 12;
    for (const int32_t soundIndex : {15, Sound::kNoDoorSound}) {
        Sound::DelayedSe* delayed = Sound::GameSoundManager::GetSeManager().GetDelayed();
        for (int32_t i = 0; i < Sound::kDelayedSeCount; ++i)
            delayed[i].Empty();
        OpenDoorExtension extension;
        extension.targetStageId = testsupport::TouchDoorStage::kStageId;
        extension.objectRecord = &doors.record;
        extension.doorKind = 3;
        extension.soundIndex = soundIndex;
        OpenDoorControl control(nullptr, request, extension);
        ASSERT_NE(control.GetTargetCancelMotion(), nullptr);
        TickContext tick = Tick();
        control.EndPostAct(&tick);
        EXPECT_EQ(doors.door->motion->GetPendingMotion(), control.GetTargetCancelMotion()) << "the door shuts";
        if (soundIndex == 15) {
            EXPECT_EQ(delayed[0].id, 195);
            EXPECT_NEAR(delayed[0].delay, 2.5f, 1e-3) << "when the door has shut";
            EXPECT_EQ(delayed[0].key1, 0);
            EXPECT_EQ(delayed[0].key2, 0);
        } else {
            EXPECT_EQ(delayed[0].id, -1) << "index 42 plays nothing";
        }
    }
}

TEST_F(DoorMotionsTest, DoorPosesSetTheirMotionAndStartTime)
{
    ASSERT_NE(MakePlayer(), nullptr);
    ASSERT_NE(doors.door, nullptr);
    testsupport::TouchObjectMotions motions(
        {{"door_left_slide_open", 1.0f}, {"door_left_slide_close", 2.5f}, {"door_left_slide_closed", 0.5f}});
    testsupport::TouchEntryScene scene;
    const Stage::StageObjectRecord* record = &doors.record;
    scene.tables.defs[0].keyRef = &record;
    scene.tables.defs[0].doorKind = 3;
    scene.tables.defs[0].doorMapId = kPoseDoor;
    TouchmodeManager* manager = TouchmodeManager::GetInstance();
    struct Case {
        int32_t pose;
        const char* motion;
        float start;
    };
    const Case cases[] = {{0, "door_left_slide_open", 0.0f},
                          {1, "door_left_slide_open", 1.0f},
                          {2, "door_left_slide_close", 0.0f},
                          {3, "door_left_slide_closed", 0.5f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(manager->SetDoorPose(0, c.pose, 0.0f)) << c.pose;
        EXPECT_EQ(doors.door->motion->GetPendingMotion(), FindTouchObjectMotion(c.motion)) << c.pose;
        doors.door->motion->Update(0.0f, 0.0f);
        EXPECT_NEAR(doors.door->motion->GetTime(), c.start, 1e-3) << c.pose;
    }
    EXPECT_FALSE(manager->SetDoorPose(0, 4, 0.0f));
    EXPECT_TRUE(OpenedOnMap(kPoseDoor));
}

// Without a player to wait for, IN and OUT wait for the door's motion.
TEST_F(DoorMotionsTest, BackingOutWaitsForTheDoorsMotion)
{
    ASSERT_NE(doors.door, nullptr);
    testsupport::TouchObjectMotions motions({{"door_left_slide_open", 1.0f}});
    TouchRequest request;
    request.kind = 15;
    OpenDoorExtension extension;
    extension.targetStageId = testsupport::TouchDoorStage::kStageId;
    extension.objectRecord = &doors.record;
    extension.doorKind = 3;
    OpenDoorControl control(nullptr, request, extension);
    TickContext tick = Tick();
    Animation::MotionObject* object = doors.door->motion;
    ASSERT_TRUE(object->SetMotion(control.GetTargetMoveMotion(), 0.0f, 0.5f, 1.0f));
    object->Update(0.0f, 0.0f);
    EXPECT_FALSE(control.IsPreOutDone(&tick)) << "opening";
    object->Update(0.0f, 1.0f);
    EXPECT_TRUE(control.IsPreOutDone(&tick)) << "open";
    ASSERT_TRUE(object->SetMotion(control.GetTargetMoveMotion(), 0.0f, 0.5f, -1.0f));
    object->Update(0.0f, 0.0f);
    EXPECT_FALSE(control.IsPreOutDone(&tick)) << "closing";
    object->Update(0.0f, 1.0f);
    EXPECT_TRUE(control.IsPreOutDone(&tick)) << "back at the start";
}

// Half the input: the player, the door and the running camera at half speed.
TEST_F(DoorMotionsTest, TheDoorAndTheCameraFollowTheMoveRate)
{
    ASSERT_NE(MakePlayer(), nullptr);
    ASSERT_NE(doors.door, nullptr);
    testsupport::TouchObjectMotions motions({{"door_left_slide_open", 1.0f}});
    testsupport::TouchViewScope view;
    class HalfDoor : public OpenDoorControl {
    public:
        using OpenDoorControl::OpenDoorControl;
        float GetMoveInput(TickContext*) override { return 0.5f; }
    };
    TouchRequest request;
    request.kind = 15;
    request.times[0] = 0.0f;
    request.times[1] = 10.0f;
    OpenDoorExtension extension;
    extension.targetStageId = testsupport::TouchDoorStage::kStageId;
    extension.objectRecord = &doors.record;
    extension.doorKind = 3;
    HalfDoor control(nullptr, request, extension);
    ASSERT_TRUE(control.Start());
    TickContext tick = Tick();
    for (int i = 0; i < 4; ++i)
        control.Tick(tick);
    ASSERT_EQ(control.GetCurrentState(), kFlowMove);
    EXPECT_EQ(doors.door->motion->GetPendingMotion(), control.GetTargetMoveMotion()) << "the door opens with MOVE";
    control.Tick(tick);
    EXPECT_EQ(player->animation.GetSpeed(), 0.5f);
    EXPECT_EQ(doors.door->motion->GetSpeed(), 0.5f);
    EXPECT_EQ(view.camera.playbackSpeed, 0.5f);
}

TEST_F(DoorMotionsTest, PullNamesTakeTheirSuffixes)
{
    ASSERT_NE(MakePlayer(), nullptr);
    testsupport::TouchObjectMotions motions({{"drawer01_b", 1.0f}, {"drawer01_a", 1.0f}, {"drawer01_d", 1.0f}});
    TouchRequest request;
    request.kind = 21;
    PullObjectExtension pull;
    pull.pullName = "drawer01";
    PullObjectControl control(nullptr, request, pull);
    EXPECT_EQ(control.GetTargetMoveMotion(), motions.Package().GetAnimation(0));
    EXPECT_EQ(control.GetTargetFailMotion(), motions.Package().GetAnimation(1));
    EXPECT_EQ(control.GetTargetCancelMotion(), motions.Package().GetAnimation(2));
    request.kind = 17;
    PullObjectControl drawer(nullptr, request, pull);
    EXPECT_EQ(drawer.GetTargetMoveMotion(), nullptr) << "the fixed drawer names are not in the package";
}

}  // namespace
