// The touch interactions' rig: fresh arenas and character manager, the
// game input over the scripted pad (pad 0 connected) and a player character
// of a playable kind with its player object, all put back around each test.
// HoldTouch presses or lets go of the pad button that carries the touch
// action; Tick() is a tick context of 1/60 s reading pad 0.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/event2d/layout_handle.h"
#include "game/player/player_object.h"
#include "game/story/search/search_object.h"
#include "system/singleton_ptr.h"
#include "game/touch/control/flow_control.h"
#include "game/touch/control/touch_control.h"
#include "game/touch/touch_machine.h"
#include "game/touch/touchmode_manager.h"
#include "game/touch/script/touchmode_script_operate.h"
#include "qmx/io/virtual_pad.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "sound/se/se_slot.h"
#include "support/arena_scope.h"
#include "support/input/game_input_rig.h"
#include "support/game/recording_camera.h"
#include "system/input/input_actions.h"

namespace testsupport {

// A set of touch tables written from short row specs; while installed,
// the touch-mode manager reads it for every set.
class TouchTableFixture {
public:
    struct Row {
        int32_t kind = 1;
        int32_t zone = -1;
    };
    enum Table { kEntryDefs, kAreas, kCameraDefs, kViewDefs, kPoseDefs, kTargetDefs, kNone };

    // A trigger area of `diameter` and `height` on the base centre (x, y, z).
    void SetArea(std::size_t row, float x, float y, float z, float diameter = 200.0f, float height = 100.0f)
    {
        areas[row] = Game::Touchmode::TouchArea{x, y, z, diameter, height, 0.0f, 0.0f};
    }
    void SetTarget(std::size_t row, float x, float y, float z)
    {
        targets[row].target[0] = x;
        targets[row].target[1] = y;
        targets[row].target[2] = z;
    }

    // `rows` entries, then the terminator unless `terminated` is false.
    void Write(const std::vector<Row>& rows, bool terminated = true)
    {
        const std::size_t count = rows.size() + (terminated ? 1 : 0);
        defs.assign(count, Game::Touchmode::TouchEntryDef{});
        areas.assign(count, Game::Touchmode::TouchArea{});
        cameras.assign(count, Game::Touchmode::TouchCameraDef{});
        views.assign(count, Game::Touchmode::TouchViewDef{});
        poses.assign(count, Game::Touchmode::TouchPoseDef{});
        targets.assign(count, Game::Touchmode::TouchTargetDef{1, 0, {}, {}, Game::Touchmode::kNoGhostListGroup,
                                                              Game::Touchmode::kNoTouchSound});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            defs[i].kind = rows[i].kind;
            defs[i].zone = rows[i].zone;
            defs[i].doorMapId = -1;
        }
    }
    void Install()
    {
        s_active = this;
        Game::Touchmode::TouchmodeManager::GetInstance()->SetTableSource(&Source);
    }
    static void Source(int32_t /*set*/, Game::Touchmode::TouchTableBinding* out)
    {
        TouchTableFixture& f = *s_active;
        *out = Game::Touchmode::TouchTableBinding{f.defs.data(),  f.areas.data(), f.cameras.data(), f.views.data(),
                                               f.poses.data(), f.targets.data(),
                                               static_cast<int64_t>(f.defs.size())};
        switch (f.missing) {
        case kEntryDefs: out->entryDefs = nullptr; break;
        case kAreas: out->areas = nullptr; break;
        case kCameraDefs: out->cameraDefs = nullptr; break;
        case kViewDefs: out->viewDefs = nullptr; break;
        case kPoseDefs: out->poseDefs = nullptr; break;
        case kTargetDefs: out->targetDefs = nullptr; break;
        case kNone: break;
        }
    }

    Table missing = kNone;
    std::vector<Game::Touchmode::TouchEntryDef> defs;
    std::vector<Game::Touchmode::TouchArea> areas;
    std::vector<Game::Touchmode::TouchCameraDef> cameras;
    std::vector<Game::Touchmode::TouchViewDef> views;
    std::vector<Game::Touchmode::TouchPoseDef> poses;
    std::vector<Game::Touchmode::TouchTargetDef> targets;

private:
    static inline TouchTableFixture* s_active = nullptr;
};

// The running camera of mode 2 (a recording camera): its view is the active
// view, with the identity as view-projection until the test sets another
// (a point is then on screen when |x| and |y| are below 1).
class TouchViewScope {
public:
    TouchViewScope()
    {
        Enter();
        Set(Math::Vector4{0.0f, 0.0f, -100.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    }
    // Runs the camera again, after a camera manager reset, keeping the view
    // that was set (entering computes a view of its own).
    void Enter()
    {
        const qmgl::CCamera kept = camera.view;
        Game::Camera::CameraRequest request;
        int32_t id = 0;
        request.InitFixed(id);
        EnterCamera(request);
        Set(kept.eye, kept.target, kept.viewProjection);
    }
    ~TouchViewScope() { Game::Camera::CameraManager::Clear(); }
    TouchViewScope(const TouchViewScope&) = delete;
    TouchViewScope& operator=(const TouchViewScope&) = delete;

    void Set(const Math::Vector4& eye, const Math::Vector4& target,
             const Math::Matrix44& viewProjection = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}})
    {
        camera.view.eye = eye;
        camera.view.target = target;
        camera.view.viewProjection = viewProjection;
    }
    // The view the running camera reports as its orbit (fov in radians).
    void SetOrbit(const Math::Vector4& eye, const Math::Vector4& target, float fov, float roll)
    {
        camera.view.eye = eye;
        camera.view.target = target;
        camera.view.fieldOfView = fov;
        camera.view.roll = roll;
    }

    RecordingCamera camera{Game::Camera::kCameraModeFixed};

private:
    ModeCameraScope m_scope{Game::Camera::kCameraModeFixed, &camera};
};

// A generic control whose path guards answer what its script says, run in
// every touch while a ScriptedControlScope is alive. It records the tick
// context it last saw in PREACT.
class ScriptedControl : public Game::Touchmode::TouchControl {
public:
    struct Script {
        bool immediateSuccess = false;  // PREACT goes to SUCCESS
        bool successDone = true;        // SUCCESS goes on to POSTACT at once
        bool postActDone = true;        // POSTACT ends at once (result 1)
        bool helperAppeared = false;    // set on entering SUCCESS
        Game::Touchmode::TickContext lastTick;
        int32_t made = 0;
    };
    using TouchControl::TouchControl;

    bool IsFailedAtStart(Game::Touchmode::TickContext* context) override
    {
        s_script->lastTick = *context;
        return false;
    }
    bool IsImmediateSuccess() override { return s_script->immediateSuccess; }
    void EnterSuccess(Game::Touchmode::TickContext* context) override
    {
        TouchControl::EnterSuccess(context);
        m_helperAppeared = s_script->helperAppeared;
    }
    bool IsSuccessDone(Game::Touchmode::TickContext*) override { return s_script->successDone; }
    bool IsPostActDone(Game::Touchmode::TickContext*) override { return s_script->postActDone; }

    static Game::Touchmode::FlowControl* Make(Game::Touchmode::HelperHandle* helper,
                                              const Game::Touchmode::TouchRequest& request)
    {
        void* memory = Game::Touchmode::GameArenaBytes::Allocate(sizeof(ScriptedControl));
        if (memory == nullptr)
            return nullptr;
        ++s_script->made;
        return new (memory) ScriptedControl(helper, request);
    }
    static inline Script* s_script = nullptr;
};

class ScriptedControlScope {
public:
    ScriptedControlScope()
    {
        ScriptedControl::s_script = &script;
        Game::Touchmode::SetControlMaker(&ScriptedControl::Make);
    }
    ~ScriptedControlScope()
    {
        Game::Touchmode::SetControlMaker(nullptr);
        ScriptedControl::s_script = nullptr;
    }
    ScriptedControlScope(const ScriptedControlScope&) = delete;
    ScriptedControlScope& operator=(const ScriptedControlScope&) = delete;

    ScriptedControl::Script script;
};

// One kind-1 entry of zone 0 around the origin (diameter 200, height 100)
// with its target on screen, loaded into a fresh runner and enabled: a
// player standing at the origin is offered it. Needs the arenas, a player
// and no running camera (the scene brings its own view).
class TouchEntryScene {
public:
    TouchEntryScene()
    {
        tables.Write({TouchTableFixture::Row{1, 0}, TouchTableFixture::Row{1, 0}});
        tables.SetArea(0, 0.0f, 0.0f, 0.0f);
        tables.SetTarget(0, 0.5f, 0.5f, 0.0f);
        tables.Install();
        Game::Touchmode::TouchmodeManager* manager = Manager();
        EXPECT_TRUE(manager->CreateRunner(&m_sceneContext));
        EXPECT_TRUE(manager->LoadStageEntries(Game::Touchmode::kTouchTableSetGame));
        EXPECT_TRUE(manager->SetEntryEnabled(0, true));
    }
    ~TouchEntryScene()
    {
        Manager()->DestroyRunner();
        Manager()->SetTableSource(nullptr);
    }
    TouchEntryScene(const TouchEntryScene&) = delete;
    TouchEntryScene& operator=(const TouchEntryScene&) = delete;

    static Game::Touchmode::TouchmodeManager* Manager() { return Game::Touchmode::TouchmodeManager::GetInstance(); }
    // One frame of the manager.
    void Frame() { Manager()->Update(1.0f / 60.0f); }
    // The search makes entry 0 the candidate.
    bool Offer()
    {
        Frame();
        return Manager()->GetTouchId() == 0 && Manager()->IsPromptShown();
    }
    // A touch of `entry` in the runner, as the manager's start leaves it.
    bool StartTouch(int32_t entry = 0)
    {
        Game::Touchmode::TouchRequest request;
        request.times[0] = 0.0f;  // IN is done at once
        Game::Touchmode::TouchRunner* runner = Manager()->GetRunner();
        if (!runner->StartTouch(request))
            return false;
        runner->SetEntry(entry);
        return true;
    }
    // Frames until the running control is in `phase` (at most 60).
    bool FramesToPhase(int32_t phase)
    {
        Game::Touchmode::TouchRunner* runner = Manager()->GetRunner();
        for (int i = 0; i < 60 && runner->IsRunning(); ++i) {
            if (runner->GetPhase() == phase)
                return true;
            Frame();
        }
        return runner->IsRunning() && runner->GetPhase() == phase;
    }

    TouchTableFixture tables;
    TouchViewScope view;

private:
    int m_sceneContext = 0;
};

// A running touch of the generic control in a fresh runner, for tests of
// what other systems do while a touch runs; the touch's enemy freeze is
// undone so that the characters under test keep moving. Needs the arenas.
class RunningTouchScope {
public:
    RunningTouchScope()
    {
        Game::Touchmode::TouchmodeManager* manager = Game::Touchmode::TouchmodeManager::GetInstance();
        manager->CreateRunner(&m_sceneContext);
        Game::Touchmode::TouchRunner* runner = manager->GetRunner();
        EXPECT_NE(runner, nullptr);
        if (runner == nullptr)
            return;
        EXPECT_TRUE(runner->StartTouch(Game::Touchmode::TouchRequest{}));
        runner->SetEnemiesFrozen(false);
    }
    ~RunningTouchScope() { Game::Touchmode::TouchmodeManager::GetInstance()->DestroyRunner(); }
    RunningTouchScope(const RunningTouchScope&) = delete;
    RunningTouchScope& operator=(const RunningTouchScope&) = delete;

private:
    int m_sceneContext = 0;
};

// A touch-mode script context as a flow fills it: the given player, a ghost
// character made here (suspended, as a touch's ghost waits), a reaction
// record with no act, the touch without a helper and its cancel allowed.
// Needs the character manager.
class TouchScriptContext {
public:
    explicit TouchScriptContext(Character::CharacterObject* player, uint32_t ghostType = 2)
    {
        ghost = Character::CharacterManager::CreateCharacter(ghostType, 7, 0);
        EXPECT_NE(ghost, nullptr);
        if (ghost != nullptr)
            ghost->flags |= 0x4;
        context.SetPlayer(player);
        context.SetGhost(ghost);
        context.reactionRecord = &reaction;
        context.noHelper = true;
        context.cancelAllowed = true;
    }
    TouchScriptContext(const TouchScriptContext&) = delete;
    TouchScriptContext& operator=(const TouchScriptContext&) = delete;

    // The context in flow state `state` (an index into the state names).
    Game::Touchmode::ScriptOperateContext* In(int32_t state)
    {
        context.state = state;
        return &context;
    }

    Character::CharacterObject* ghost = nullptr;
    Game::Touchmode::ScriptReactionRecord reaction;
    Game::Touchmode::ScriptOperateContext context;
};

// Over a plain test the rig owns the arenas and the character manager;
// over another fixture (the ghost rig) that fixture owns both, and they
// outlive the rig's own teardown.
template <class Base>
class TouchRigOver : public GameInputRigOver<Base> {
    using Input = GameInputRigOver<Base>;
    static constexpr bool kOwnsWorld = std::is_same_v<Base, ::testing::Test>;

protected:
    using Input::Entry;
    using Input::env;
    using Input::Frame;

    void SetUp() override
    {
        Input::SetUp();
        if constexpr (kOwnsWorld)
            Character::CharacterManager::Initialize();
        env.backend.ConnectGamepad(0);
        Frame();
    }
    void TearDown() override
    {
        Game::Touchmode::TouchmodeManager::GetInstance()->DestroyRunner();
        // The flows post camera requests: none is left pending for the next test.
        Game::Camera::CameraManager::Clear();
        System::SingletonPtr<Game::Touchmode::TouchmodeManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        System::SingletonPtr<Game::Event2D::LayoutHandle>::Holder().Handle(System::SingletonInvalidateEvent{});
        Game::Player::ClearPlayerCharacter();
        Character::SetPlayerCharacter(nullptr);
        if constexpr (kOwnsWorld)
            Character::CharacterManager::Shutdown();
        Input::TearDown();
    }

    // A player character of `kind` with its player object.
    Character::CharacterObject* MakePlayer(int32_t kind = 0)
    {
        player = Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(kind), 1, 0);
        EXPECT_NE(player, nullptr);
        if (player == nullptr)
            return nullptr;
        Game::Player::CreatePlayerObject(kind, player);
        Character::SetPlayerCharacter(player);
        return player;
    }

    // Presses (or releases) the gamepad button whose virtual button carries
    // the touch action, and runs the input frame.
    void HoldTouch(bool held) { HoldAction(Game::Touchmode::kTouchAction, held); }
    // The same for any game action.
    void HoldAction(int32_t action, bool held)
    {
        const int32_t button = System::Input::GetActionButton(Entry(), action);
        // The sixteen button bits, then the two triggers.
        for (uint32_t candidate = 0; candidate < 18; ++candidate) {
            host::pad::GamepadState state;
            if (candidate < 16)
                state.buttons = static_cast<uint16_t>(1u << candidate);
            else if (candidate == 16)
                state.leftTrigger = 255;
            else
                state.rightTrigger = 255;
            env.backend.SetGamepadInput(0, state);
            Frame();
            if (System::Input::IsButtonInMask(Entry()->pad->GetHeldMask(), button)) {
                if (!held) {
                    env.backend.SetGamepadInput(0, host::pad::GamepadState{});
                    Frame();
                }
                return;
            }
        }
        ADD_FAILURE() << "no pad button carries action " << action;
    }

    // Holds the pad buttons that carry each of `actions` at once, and runs
    // the input frame.
    void HoldActions(std::initializer_list<int32_t> actions)
    {
        host::pad::GamepadState all;
        for (int32_t action : actions) {
            HoldAction(action, true);
            host::pad::GamepadState one;
            env.backend.GetGamepadState(0, &one);
            all.buttons = static_cast<uint16_t>(all.buttons | one.buttons);
            all.leftTrigger = std::max(all.leftTrigger, one.leftTrigger);
            all.rightTrigger = std::max(all.rightTrigger, one.rightTrigger);
        }
        env.backend.SetGamepadInput(0, all);
        Frame();
    }

    Game::Touchmode::TickContext Tick() { return Game::Touchmode::TickContext{1.0f / 60.0f, Entry(), {}}; }

    // The touch loop's sound slot as a touch's start leaves it: busy under
    // the key pair (0x800001, 0). Only a stop by that key pair frees it.
    static void PlantTouchSound()
    {
        Sound::SeSlot& slot = Sound::GameSoundManager::GetSeManager().GetSlots()[0];
        slot.Reset();
        slot.key1 = kTouchSoundKey;
        slot.key2 = 0;
    }
    static bool IsTouchSoundPlaying()
    {
        const Sound::SeSlot& slot = Sound::GameSoundManager::GetSeManager().GetSlots()[0];
        return slot.key1 == kTouchSoundKey && slot.key2 == 0;
    }
    static constexpr int32_t kTouchSoundKey = 0x800001;

    // Presses the touch action in this input frame (pressed-this-frame),
    // holding it afterwards.
    void PressTouch()
    {
        HoldTouch(false);
        HoldTouch(true);
    }

    Character::CharacterObject* player = nullptr;

private:
    struct NoArenas {};
    std::conditional_t<kOwnsWorld, ArenaScope, NoArenas> m_arenas;
};

class TouchRig : public TouchRigOver<::testing::Test> {};

// The touch rig with a player character, the touch-mode manager's prompt
// panel in state -1 and the touch action let go; LoadEntries gives the
// manager a new runner and entries of the given rows, each about the
// origin with its target on screen, all enabled.
template <class Base>
class TouchEntriesRigOver : public TouchRigOver<Base> {
    using Touch = TouchRigOver<Base>;

protected:
    using Touch::HoldTouch;
    using Touch::MakePlayer;

    void SetUp() override
    {
        Touch::SetUp();
        // The base fixture's setup may have reset the camera manager.
        if constexpr (!std::is_same_v<Base, ::testing::Test>)
            view.Enter();
        ASSERT_NE(MakePlayer(), nullptr);
        manager = Game::Touchmode::TouchmodeManager::GetInstance();
        Game::Event2D::LayoutHandle::GetInstance()->SetUnderWordPanelState(-1);
        HoldTouch(false);
    }
    void TearDown() override
    {
        manager->DestroyRunner();
        manager->SetTableSource(nullptr);
        Game::SearchObject::Destroy();
        Touch::TearDown();
    }
    void LoadEntries(const std::vector<TouchTableFixture::Row>& rows)
    {
        manager->DestroyRunner();
        tables.Write(rows);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            tables.SetArea(i, 0.0f, 0.0f, 0.0f);
            tables.SetTarget(i, 0.5f, 0.5f, 0.0f);
        }
        tables.Install();
        ASSERT_TRUE(manager->CreateRunner(&sceneContext));
        ASSERT_TRUE(manager->LoadStageEntries(Game::Touchmode::kTouchTableSetGame));
        for (std::size_t i = 0; i < rows.size(); ++i)
            ASSERT_TRUE(manager->SetEntryEnabled(static_cast<int32_t>(i), true));
    }

    Game::Touchmode::TouchmodeManager* manager = nullptr;
    TouchTableFixture tables;
    TouchViewScope view;
    int sceneContext = 0;
};

class TouchEntriesRig : public TouchEntriesRigOver<::testing::Test> {};

}  // namespace testsupport
