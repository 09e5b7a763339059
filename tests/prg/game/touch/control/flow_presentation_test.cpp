// What the flow's default actions do to the player, the camera, the prompt,
// the weather flag and the story's records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/environment/weather_state.h"
#include "game/environment/zone/zone_manager.h"
#include "game/ghost/ghost_manager.h"
#include "support/effect/effect_manager_rig.h"
#include "support/postfx/post_effect_store.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/recording_allocator.h"
#include "system/game_stage_manager.h"
#include "game/event2d/layout_handle.h"
#include "game/story/story_manager.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "character/character_types.h"
#include "game/touch/control/touch_control.h"
#include "game/touch/touchmode_manager.h"
#include "game/touch/script/touchmode_script_resource.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "system/input/vibrate_manager.h"
#include "support/app/achievement_platform_scope.h"
#include "support/game/touch_rig.h"
#include "support/game/touch_script_scope.h"

namespace {

using namespace Game::Touchmode;

class PresentedFlow : public ExtendedTouchControl<PassUnderExtension> {
public:
    using ExtendedTouchControl::ExtendedTouchControl;
    float GetMoveInput(TickContext*) override { return moveInput; }
    bool IsTouchReleased(TickContext* context) override { return released && FlowControl::IsTouchReleased(context); }
    bool IsInDone(TickContext*) override { return inDone; }
    bool IsPreOutDone(TickContext*) override { return false; }
    void Place(TickContext* context) { PlacePlayer(context); }
    float moveInput = 0.0f;
    bool released = false;
    bool inDone = false;
};

class FlowPresentationTest : public testsupport::TouchRig {
protected:
    void SetUp() override
    {
        TouchRig::SetUp();
        ASSERT_NE(MakePlayer(), nullptr);
        request.times[0] = 10.0f;
        request.times[1] = 10.0f;
    }
    void TearDown() override
    {
        Game::Story::StoryManager::GetInstance()->AdoptTouchmodeScript(nullptr);
        Game::Story::StoryManager::GetInstance()->SetHelperEscapeCount(0);
        TouchRig::TearDown();
    }
    // Start, the first tick, and into IN.
    void RunToIn(PresentedFlow& flow)
    {
        ASSERT_TRUE(flow.Start());
        TickContext tick = Tick();
        flow.Tick(tick);
        ASSERT_EQ(flow.Tick(tick), kFlowIn);
    }
    static Game::Event2D::LayoutHandle* Prompt() { return Game::Event2D::LayoutHandle::GetInstance(); }
    TouchRequest request;
};

TEST_F(FlowPresentationTest, PlacePlayerTurnsTheOffsetByTheTouchRotation)
{
    request.touchRotation = Math::Vector4{0.0f, std::numbers::pi_v<float> / 2.0f, 0.0f, 0.0f};
    request.playerOffset = Math::Vector4{0.0f, 0.0f, 100.0f, 0.0f};
    request.targetPoint = Math::Vector4{10.0f, 0.0f, 0.0f, 0.0f};
    PresentedFlow flow(nullptr, request);
    TickContext tick = Tick();
    flow.Place(&tick);
    const Math::Matrix44& m = player->GetWorldMatrix();
    const float expected[4][3] = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {110, 0, 0}};
    for (int r = 0; r < 4; ++r) {
        EXPECT_NEAR(m.r[r].x, expected[r][0], 1e-5) << r;
        EXPECT_NEAR(m.r[r].y, expected[r][1], 1e-5) << r;
        EXPECT_NEAR(m.r[r].z, expected[r][2], 1e-5) << r;
    }
    EXPECT_EQ(std::memcmp(&flow.GetSavedPlayerMatrix(), &player->modelMatrix, sizeof(Math::Matrix44)), 0);
}

TEST_F(FlowPresentationTest, MoveRunsThePlayerAndTheClockAtTheInputRate)
{
    PresentedFlow flow(nullptr, request);
    flow.inDone = true;
    flow.moveInput = 0.5f;
    ASSERT_TRUE(flow.Start());
    TickContext tick = Tick();
    flow.Tick(tick);
    flow.Tick(tick);
    ASSERT_EQ(flow.Tick(tick), kFlowWait);
    ASSERT_EQ(flow.Tick(tick), kFlowMove);
    EXPECT_EQ(player->animation.GetSpeed(), 0.0f) << "MOVE starts still";
    const float before = flow.GetStateTime();
    flow.Tick(tick);
    EXPECT_FLOAT_EQ(flow.GetStateTime() - before, tick.dt * 0.5f);
    EXPECT_EQ(player->animation.GetSpeed(), 0.5f);
    EXPECT_EQ(flow.GetRate(), 0.5f);
    flow.moveInput = -1.0f;
    flow.Tick(tick);
    EXPECT_EQ(flow.GetRate(), 0.0f);
    EXPECT_EQ(player->animation.GetSpeed(), 0.0f);
}

TEST_F(FlowPresentationTest, TheLookAtGoesOffOnTheThirdScriptStepAfterIn)
{
    PresentedFlow flow(nullptr, request);
    RunToIn(flow);
    ASSERT_EQ(player->lookAt.enabled, 1);
    TickContext tick = Tick();
    flow.Tick(tick);
    flow.Tick(tick);
    EXPECT_EQ(player->lookAt.enabled, 1) << "two steps";
    // WAIT runs no script step: it does not count.
    flow.inDone = true;
    ASSERT_EQ(flow.GetLookAtCountdown(), 1);
    flow.Tick(tick);
    ASSERT_EQ(flow.GetCurrentState(), kFlowWait);
    flow.Tick(tick);
    EXPECT_EQ(player->lookAt.enabled, 1);
    EXPECT_EQ(flow.GetLookAtCountdown(), 1);

    PresentedFlow again(nullptr, request);
    RunToIn(again);
    for (int i = 0; i < 3; ++i)
        again.Tick(tick);
    EXPECT_EQ(player->lookAt.enabled, 0);
    EXPECT_EQ(again.GetLookAtCountdown(), -1);
}

// Escapes from a helper are counted up to five; the fifth and every later
// one unlock the achievement.
TEST_F(FlowPresentationTest, HelperEscapesAreCountedUpToFive)
{
    testsupport::AchievementPlatformScope store;
    ASSERT_TRUE(store.Start());
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    TouchmodeManager* manager = TouchmodeManager::GetInstance();
    int scene = 0;
    ASSERT_TRUE(manager->CreateRunner(&scene));
    TouchRunner* runner = manager->GetRunner();
    // The player lets go in WAIT: OUT.
    auto letGo = [&] {
        PresentedFlow flow(&runner->Helper(), request);
        RunToIn(flow);
        flow.inDone = true;
        flow.released = true;
        TickContext tick = Tick();
        ASSERT_EQ(flow.Tick(tick), kFlowWait);
        ASSERT_EQ(flow.Tick(tick), kFlowOut);
    };
    for (int32_t escape = 1; escape <= 7; ++escape) {
        ASSERT_TRUE(runner->Helper().Hold(Character::CharacterManager::CreateCharacter(72, 100, 0))) << escape;
        letGo();
        EXPECT_EQ(story->GetHelperEscapeCount(), std::min(escape, 5)) << escape;
        EXPECT_EQ(store.UnlockCount(34), escape >= 5 ? 1 : 0) << escape;
        runner->Helper().Release();
    }
    // Without a helper nobody escaped.
    story->SetHelperEscapeCount(2);
    letGo();
    EXPECT_EQ(story->GetHelperEscapeCount(), 2);
    story->SetHelperEscapeCount(5);
    letGo();
    EXPECT_EQ(store.UnlockCount(34), 0) << "nobody escaped";
}

TEST_F(FlowPresentationTest, QuietZonesHaveNoLoopAndTheWeatherFlagComesBack)
{
    Game::Environment::CreateWeatherState();
    Game::Environment::WeatherState* weather = Game::Environment::GetWeatherState();
    ASSERT_NE(weather, nullptr);
    for (const int32_t zone : {0, 1, 2, 3, 25}) {
        Game::ZoneManager::GetInstance()->SetCurrentZone(zone);
        weather->SetSplashEnabled(true);
        Sound::GameSoundManager::GetSeManager().StopTouchSound();
        PresentedFlow flow(nullptr, request);
        RunToIn(flow);
        const bool quiet = zone == 1 || zone == 2 || zone == 25;
        EXPECT_EQ(Sound::GameSoundManager::GetSeManager().IsTouchSoundOn(), !quiet) << zone;
        EXPECT_FALSE(weather->IsSplashEnabled()) << "hidden while the touch runs";
        TickContext tick = Tick();
        flow.LeaveResult(&tick);
        EXPECT_TRUE(weather->IsSplashEnabled()) << zone;
        EXPECT_FALSE(Sound::GameSoundManager::GetSeManager().IsTouchSoundOn()) << zone;
    }
    Game::ZoneManager::GetInstance()->SetCurrentZone(0);
    Game::Environment::DestroyWeatherState();
}

TEST_F(FlowPresentationTest, AScriptCameraSilencesTheFlowAndAnInvalidatedCancelHidesThePromptOnce)
{
    ScriptResource script("RES:/touchmode/touchmode.tmscript", nullptr);
    script.ParseText("<TouchmodeScript><Touchmode Name=\"TOUCH_M08A_MINZOKU_YANEURA\">"
                     "<TouchmodeInfo Target=\"TOUCH_M08A_MINZOKU_YANEURA\"/>"
                     "<CameraFixed TargetState=\"IN\" TargetFrame=\"1\"/>"
                     "<InvalidateCancel TargetState=\"IN\" TargetFrame=\"2\"/></Touchmode></TouchmodeScript>");
    script.SetReferenceCount(100);
    Game::Story::StoryManager::GetInstance()->AdoptTouchmodeScript(&script);
    request.entryIndex = 1167;
    // The script's cameras need a player with motions (never read here).
    static const int kMotions = 0;
    player->motionTable = &kMotions;
    PresentedFlow flow(nullptr, request);
    ASSERT_TRUE(flow.HasScript());
    RunToIn(flow);
    const int32_t flowCamera = flow.GetCameraRequestId();
    EXPECT_NE(flowCamera, -1) << "IN posts the flow's Scene camera";
    EXPECT_FALSE(flow.HasScriptCamera());
    EXPECT_EQ(Prompt()->GetLastCall().kind, Game::Event2D::PanelCall::kShow) << "shown on IN";
    Prompt()->ClearLog();
    TickContext tick = Tick();
    flow.Tick(tick);
    flow.Tick(tick);
    EXPECT_TRUE(flow.HasScriptCamera());
    EXPECT_NE(flow.GetCameraRequestId(), flowCamera);
    const int32_t scriptRequest = Game::Camera::CameraManager::GetPendingRequest().requestId;
    EXPECT_EQ(flow.GetCameraRequestId(), scriptRequest);
    flow.Tick(tick);
    flow.Tick(tick);
    EXPECT_FALSE(flow.IsCancelAllowed());
    ASSERT_EQ(Prompt()->GetCallCount(), 1) << "hidden once by the invalidated cancel";
    EXPECT_EQ(Prompt()->GetLastCall().kind, Game::Event2D::PanelCall::kHide);
    // The flow's own MOVE camera is suppressed now.
    flow.inDone = true;
    flow.moveInput = 1.0f;
    flow.Tick(tick);
    flow.Tick(tick);
    ASSERT_EQ(flow.GetCurrentState(), kFlowMove);
    EXPECT_EQ(Game::Camera::CameraManager::GetPendingRequest().requestId, scriptRequest);
    Game::Story::StoryManager::GetInstance()->AdoptTouchmodeScript(nullptr);
    player->motionTable = nullptr;
}

TEST_F(FlowPresentationTest, SuccessStandsStillUntilThePauseEnds)
{
    // A script's PauseEnd is what the pause waits for: without a script the
    // pause would be over from the start.
    testsupport::EventTouchScriptScope script;
    request.entryIndex = testsupport::EventTouchScriptScope::kEntry;
    request.times[0] = 0.0f;
    request.times[1] = 0.0f;
    request.times[2] = 0.0f;
    PresentedFlow flow(nullptr, request);
    ASSERT_TRUE(flow.HasScript());
    flow.inDone = true;
    flow.moveInput = 1.0f;
    ASSERT_TRUE(flow.Start());
    TickContext tick = Tick();
    for (int i = 0; i < 10 && flow.GetCurrentState() != kFlowSuccess; ++i)
        flow.Tick(tick);
    ASSERT_EQ(flow.GetCurrentState(), kFlowSuccess);
    for (int i = 0; i < 5; ++i)
        flow.Tick(tick);
    EXPECT_EQ(flow.GetStateTime(), 0.0f);
    EXPECT_EQ(player->animation.GetSpeed(), 0.0f);
    flow.PauseEnd();
    EXPECT_EQ(flow.Tick(tick), kFlowPostAct);
    EXPECT_EQ(player->animation.GetSpeed(), 1.0f);
}

}  // namespace

namespace {

using namespace Game::Touchmode;

class GrabbedFlow : public ExtendedTouchControl<PassUnderExtension> {
public:
    using ExtendedTouchControl::ExtendedTouchControl;
    float GetMoveInput(TickContext*) override { return 1.0f; }
    bool IsTouchReleased(TickContext*) override { return false; }
    bool IsInDone(TickContext*) override { return true; }
    const System::Input::StickShakeDetector& Shake() const { return m_shake; }
};

class GhostHandTest : public testsupport::TouchRig {
protected:
    void SetUp() override
    {
        TouchRig::SetUp();
        ASSERT_NE(MakePlayer(), nullptr);
        ASSERT_TRUE(TouchmodeManager::GetInstance()->CreateRunner(&m_scene));
        helper = Character::CharacterManager::CreateCharacter(72, 100, 0);
        ASSERT_TRUE(Runner()->Helper().Hold(helper));
        helper->animation.SetPosition(4.0f);  // past the grab time
        request.times[1] = 10.0f;
    }
    TouchRunner* Runner() { return TouchmodeManager::GetInstance()->GetRunner(); }
    // PREACT, IN, WAIT, MOVE and the grab.
    void RunToGrab(GrabbedFlow& flow)
    {
        ASSERT_TRUE(flow.Start());
        TickContext tick = Tick();
        for (int i = 0; i < 4; ++i)
            flow.Tick(tick);
        ASSERT_EQ(flow.Tick(tick), kFlowGhostHold);
    }
    // Shakes the left stick until the release camera is posted.
    bool ShakeFree(GrabbedFlow& flow)
    {
        const int32_t grabCamera = flow.GetCameraRequestId();
        TickContext tick = Tick();
        for (int i = 0; i < 40 && flow.GetCameraRequestId() == grabCamera; ++i) {
            host::pad::GamepadState state;
            state.thumbLeftX = (i % 2 == 0) ? 32767 : -32767;
            env.backend.SetGamepadInput(0, state);
            Frame();
            flow.Tick(tick);
        }
        env.backend.SetGamepadInput(0, host::pad::GamepadState{});
        Frame();
        return flow.GetCameraRequestId() != grabCamera;
    }
    Character::CharacterObject* helper = nullptr;
    TouchRequest request;

private:
    int m_scene = 0;
};

TEST_F(GhostHandTest, TheGrabDrainsTwentyPointsASecondAndHoldsAtLeastItsMinimum)
{
    player->maxHitPoints = 100;
    player->hitPoints = 100;
    GrabbedFlow flow(&Runner()->Helper(), request);
    testsupport::PostEffectScope postEffects;
    RunToGrab(flow);
    const auto damage = testsupport::StoredPostEffect(6, 6);
    ASSERT_TRUE(damage.has_value()) << "the damage effect at the touches' priority";
    EXPECT_EQ(damage->id, 0);
    EXPECT_TRUE(damage->byTable);
    EXPECT_EQ(Game::Camera::CameraManager::GetPendingRequest().mode, Game::Camera::kCameraModeMotion);
    EXPECT_EQ(Game::Camera::CameraManager::GetPendingRequest().onFinish, Game::Camera::kFinishEndOwnMode);
    TickContext tick = Tick();
    for (int i = 0; i < 60; ++i)
        flow.Tick(tick);
    EXPECT_EQ(player->hitPoints, 80);
    EXPECT_EQ(flow.GetCurrentState(), kFlowGhostHold) << "1 s is below the minimum hold";
    int32_t ticks = 0;
    while (flow.GetCurrentState() == kFlowGhostHold && ticks < 100) {
        const float before = flow.GetStateTime();
        flow.Tick(tick);
        if (flow.GetCurrentState() == kFlowGhostOut) {
            EXPECT_GE(before, 1.5000001f);
        }
        ++ticks;
    }
    ASSERT_EQ(flow.GetCurrentState(), kFlowGhostOut);
    EXPECT_EQ(flow.Shake().count[0], 0u) << "shakes while held do not count";

    player->hitPoints = 1;
    for (int i = 0; i < 30; ++i)
        flow.Tick(tick);
    EXPECT_EQ(player->hitPoints, 0) << "never below 0";

    // Shaking the left stick breaks free: the release camera returns to
    // the default camera, connected.
    ASSERT_TRUE(ShakeFree(flow)) << "the shakes never counted";
    EXPECT_EQ(Game::Camera::CameraManager::GetPendingRequest().mode, Game::Camera::kCameraModeMotion);
    EXPECT_EQ(Game::Camera::CameraManager::GetPendingRequest().onFinish, Game::Camera::kFinishDefaultBlend);
    EXPECT_EQ(player->moveState.mode, kFreeMoveMode);
}

// The grab lights effect 15 on the player and plays 4 frames at 0xAAAA, 1
// at full and 1 at rest, looping; the release's single rest frame then
// ends, on channel 1 both.
TEST_F(GhostHandTest, TheGrabLightsItsEffectAndBothPatternsVibrate)
{
    System::Vibrate::VibrateManager* vibrate = System::Vibrate::VibrateManager::GetInstance();
    ASSERT_NE(vibrate, nullptr);
    vibrate->Reset();
    testsupport::EffectManagerRig effects;
    GrabbedFlow flow(&Runner()->Helper(), request);
    RunToGrab(flow);
    int32_t grabEffects = 0;
    for (const testsupport::EffectCall& call : effects.Calls()) {
        if (call.kind != testsupport::EffectCall::kCreate)
            continue;
        ++grabEffects;
        EXPECT_EQ(call.number, 15);
        EXPECT_EQ(call.attach, player);
        EXPECT_EQ(call.effectIndex, 0);
    }
    EXPECT_EQ(grabEffects, 1);
    ASSERT_TRUE(vibrate->IsChannelActive(1));
    EXPECT_FALSE(vibrate->IsChannelActive(0));
    EXPECT_EQ(vibrate->GetChannelPatternId(1), System::Vibrate::kCallerPatternId);
    // Sampled mid-frame, at odd sixtieths of a second.
    const uint16_t grab[] = {0xAAAA, 0xAAAA, 0xAAAA, 0xAAAA, 0xFFFF, 0, 0xAAAA, 0xAAAA};
    vibrate->Update(1.0f / 60.0f);
    for (size_t frame = 0; frame < std::size(grab); ++frame) {
        EXPECT_EQ(vibrate->GetLastLevel(), grab[frame]) << "frame " << frame;
        vibrate->Update(1.0f / 30.0f);
    }
    EXPECT_TRUE(vibrate->IsChannelActive(1)) << "the grab loops";

    TickContext tick = Tick();
    while (flow.GetCurrentState() == kFlowGhostHold)
        flow.Tick(tick);
    ASSERT_TRUE(ShakeFree(flow));
    ASSERT_TRUE(vibrate->IsChannelActive(1));
    vibrate->Update(1.0f / 60.0f);
    EXPECT_EQ(vibrate->GetLastLevel(), 0);
    EXPECT_TRUE(vibrate->IsChannelActive(1));
    vibrate->Update(1.0f / 30.0f);
    EXPECT_FALSE(vibrate->IsChannelActive(1)) << "the release ends after one frame";
    vibrate->Reset();
}

// The grab is a ghost contact: the event scripts' condition sees the story
// manager's ghost mark from the grab to the next story update, and the ghost
// hand's list entry is registered.
TEST_F(GhostHandTest, TheGrabIsAGhostContactOfTheStory)
{
    // The ghost list is the game's: what the grab registers is put back.
    std::vector<uint8_t> ghostList(64 * 1024, 0);
    Layout::GhostDataManager::WriteSave(ghostList.data());
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    story->Update(1.0f / 60.0f);
    ASSERT_FALSE(story->GetGhostMark());
    const uint32_t type = static_cast<uint32_t>(helper->GetType());
    GrabbedFlow flow(&Runner()->Helper(), request);
    RunToGrab(flow);
    EXPECT_TRUE(story->GetGhostMark());
    if (Character::HasGhostEntry(type)) {
        EXPECT_TRUE(Layout::GhostDataManager::IsEntryRegistered(Character::GetGhostEntryNumber(type)));
    }
    story->Update(1.0f / 60.0f);
    TickContext tick = Tick();
    flow.Tick(tick);
    ASSERT_EQ(flow.GetCurrentState(), kFlowGhostHold);
    EXPECT_FALSE(story->GetGhostMark()) << "the hold that follows is no new contact";
    Layout::GhostDataManager::ReadSave(ghostList.data());
}

TEST_F(GhostHandTest, AWallBehindTheFreedPlayerStopsItsStepBack)
{
    testsupport::RecordingAllocator arena;
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::Create(&arena, 4, nullptr, 64, 0, nullptr);
    ASSERT_NE(system, nullptr);
    qmgl::S_COLLISION_WORLD_DESC desc;
    qmgl::CCollisionWorld* world = system->CreateWorld(0, &desc);
    ASSERT_NE(world, nullptr);
    qmgl::CCollisionBox box;
    box.centre = Math::Vector4{0.0f, 30.0f, -100.0f, 1.0f};
    box.axes[0] = Math::Vector4{1, 0, 0, 0};
    box.axes[1] = Math::Vector4{0, 1, 0, 0};
    box.axes[2] = Math::Vector4{0, 0, 1, 0};
    box.halfExtents = Math::Vector4{50, 50, 10, 0};
    qmgl::CCollisionObject* wall = system->CreateBox(box);
    ASSERT_TRUE(world->AddObject(wall));
    ASSERT_TRUE(world->UpdateBroadPhase(false, nullptr, nullptr, 0, false));
    Game::GameStage::GameStageManager::GetInstance()->SetCollisionWorld(world);
    for (const bool blocked : {true, false}) {
        if (!blocked)
            Game::GameStage::GameStageManager::GetInstance()->SetCollisionWorld(nullptr);
        if (Runner()->Helper().Get() == nullptr) {
            ASSERT_TRUE(Runner()->Helper().Hold(Character::CharacterManager::CreateCharacter(72, 100, 0)));
        }
        Runner()->Helper().Get()->animation.SetPosition(4.0f);
        Character::CharacterObject::SetWorldMatrix(player, Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
        GrabbedFlow flow(&Runner()->Helper(), request);
        RunToGrab(flow);
        TickContext tick = Tick();
        while (flow.GetCurrentState() == kFlowGhostHold)
            flow.Tick(tick);
        Character::CharacterObject::SetWorldMatrix(player, Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}});
        player->animation.SetSpeed(1.0f);
        ASSERT_TRUE(ShakeFree(flow));
        EXPECT_EQ(player->animation.GetSpeed() == 0.0f, blocked) << blocked;
    }
    world->Clear();
    world->ReleaseReference();
    wall->ReleaseReference();
    system->ReleaseReference();
    EXPECT_EQ(arena.LiveCount(), 0);
}

TEST_F(GhostHandTest, AShownGhostReactsAndTheHelperCountsAsAppeared)
{
    Runner()->Helper().Release();
    Game::Ghost::GhostManager::GetInstance()->ArmTouchGhost(30, 50);
    request.helperId = 1;
    request.kind = 4;
    Game::Player::GetPlayerObject()->SetControlMode(false);
    GrabbedFlow flow(&Runner()->Helper(), request);
    Character::CharacterObject* ghost = flow.GetGhost();
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(flow.GetReactionRecord(), nullptr);
    EXPECT_EQ(flow.GetReactionRecord()->reactionAct, 353);
    TickContext tick = Tick();
    flow.EndGhostDisp(&tick);
    EXPECT_TRUE(flow.HasHelperAppeared());
    EXPECT_NE(ghost->flags & 0x4u, 0u) << "a hidden ghost stays suspended";
    ghost->transparency = 1.0f;
    flow.EndGhostDisp(&tick);
    EXPECT_EQ(ghost->flags & 0x4u, 0u);
    EXPECT_FALSE(ghost->animation.IsFrozen());
    Character::CharacterManager::ReleaseCharacter(ghost);
}

}  // namespace

namespace {

using namespace Game::Touchmode;

class HelperPlacementTest : public testsupport::TouchRig {};

// A player without a skeleton gives the chain's identity: the helper stands
// at the player's origin, turned a quarter, on the floor or the drop below.
TEST_F(HelperPlacementTest, TheHelperStandsOnTheFloorOrBelowTheJointByKind)
{
    ASSERT_NE(MakePlayer(), nullptr);
    int scene = 0;
    ASSERT_TRUE(TouchmodeManager::GetInstance()->CreateRunner(&scene));
    TouchRunner* runner = TouchmodeManager::GetInstance()->GetRunner();
    Character::CharacterObject::SetModelMatrix(
        player, Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {100, 0, 0, 1}}}, true);
    struct Case {
        int32_t kind;
        float y;
        int32_t motion;
    };
    for (const Case& c : {Case{8, 0.0f, 10}, Case{27, 0.0f, 10}, Case{5, -127.60628f, 16}}) {
        Character::CharacterObject* helper = Character::CharacterManager::CreateCharacter(72, 100, 0);
        ASSERT_TRUE(runner->Helper().Hold(helper));
        TouchRequest request;
        request.kind = c.kind;
        request.helperMotionValue = 0.5f;
        TouchControl control(&runner->Helper(), request);
        TickContext tick = Tick();
        control.OnHelperSpawned(&tick);
        EXPECT_NEAR(helper->modelMatrix.r[3].x, 100.0f, 1e-4) << c.kind;
        EXPECT_NEAR(helper->modelMatrix.r[3].y, c.y, 1e-4) << c.kind;
        EXPECT_NEAR(helper->modelMatrix.r[0].z, -1.0f, 1e-6) << "a quarter turn";
        EXPECT_EQ(helper->GetOpacity(), 0.0f) << "hidden until it fades in";
        EXPECT_EQ(helper->animation.GetPendingMotionId(), c.motion) << c.kind;
        EXPECT_EQ(helper->animation.GetPendingSpeed(), 0.5f);
        EXPECT_FLOAT_EQ(helper->animation.GetPendingStartPosition(), 1.6666667f);
        runner->Helper().Release();
    }
}

}  // namespace
