// The monitoring-camera view over the real layout manager and common fade:
// the whole sequence with each transition one Update later, the two story
// hand-overs, the hold, the active flag read only when idle, the missing
// fade, the debug switch, the direction lock left set and the story's
// conditions on the view.
#include "game/direction/monitoring_camera_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/debug/debug_menu_value_property.h"
#include "game/direction/direction_io.h"
#include "game/direction/monitoring_camera_debug_menu.h"
#include "game/event2d/layout_handle.h"
#include "game/story/event_script/script_opcodes.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/world_opcodes/opcodes_camera.h"
#include "layout/layout_manager.h"
#include "prg/layout/layout_loader_fixture.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_rig.h"
#include "support/layout/common_fade_scope.h"
#include "system/input/input_actions.h"
#include "system/singleton_ptr.h"

namespace {

using Game::Direction::MonitoringCameraManager;
using Layout::LayoutCommonFade;

// Exact in float, so elapsed sums compare exactly.
constexpr float kMonCamStep = 0.25f;
// More updates than any fade of the view takes.
constexpr int32_t kMonCamFadeBound = 100;

namespace es = Game::Story::EventScript;

// A story event's reading of condition `condition` (the view's conditions
// take no operands), through the script's own condition list.
bool StoryCondition(int32_t condition)
{
    testsupport::EventScriptAssembler code;
    code.TestWords(condition, {});
    const std::vector<uint8_t>& bytes = code.Bytes();
    es::ScriptThread thread(1, bytes.data(), static_cast<uint32_t>(bytes.size()), -1.0);
    const uint8_t* pc = bytes.data();
    return es::EvaluateConditionList(&thread, &pc);
}

// Runs one of the story's monitoring-camera commands.
void StoryCommand(uint32_t opcode, const std::vector<int32_t>& operands = {})
{
    testsupport::SingleInstruction instruction(static_cast<uint16_t>(opcode), operands);
    EXPECT_EQ(instruction.Run(), es::kResultAdvance) << opcode;
}

// Answers the close action as pressed while `pressed` is set.
class PressedCloseIo : public Game::Direction::DirectionIo {
public:
    void PlaySound(int32_t) override {}
    bool IsActionTriggered(int32_t action) override
    {
        ++asked;
        lastAction = action;
        return pressed;
    }
    bool pressed = false;
    int32_t asked = 0;
    int32_t lastAction = -1;
};

class MonitoringCameraTest : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        layouts = Layout::LayoutManager::Create();
        ASSERT_NE(layouts, nullptr);
        fades = new testsupport::CommonFadeScope(&fadeHeap);
        Game::Direction::SetDirectionIo(&io);
        System::Input::ResetInputLocks();
        Game::Event2D::Event2D_Test::GetInstance()->ClearLog();
        camera = MonitoringCameraManager::GetInstance();
        camera->Reset();
    }
    void TearDown() override
    {
        // Also after a set-up that stopped before it had the manager.
        if (camera != nullptr)
            camera->Reset();
        // The manager is a process-wide singleton: the next test (of another
        // suite, in a shuffled order) must find none.
        System::SingletonPtr<MonitoringCameraManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        camera = nullptr;
        // The debug switch's flag too: a test stopped with it on leaves it on.
        Game::Direction::MonCamDebugMenu::ModeFlag() = false;
        System::Input::ResetInputLocks();
        Game::Direction::SetDirectionIo(nullptr);
        delete fades;
        Layout::LayoutManager::Destroy();
        LayoutLoaderFixture::TearDown();
    }

    LayoutCommonFade& Fade() { return fades->Fade(); }
    void FinishFade()
    {
        for (int32_t i = 0; i < kMonCamFadeBound && Fade().IsFading(); ++i)
            Fade().Update();
        ASSERT_FALSE(Fade().IsFading());
    }
    // The layout manager takes the requests and the loaders run them.
    void LoadLayouts()
    {
        layouts->Update();
        LoadAndSetUp();
    }
    void Step() { camera->Update(kMonCamStep); }
    // Drives a fresh request up to the update that ran state 3.
    void RunToReady()
    {
        camera->SetActive(1);
        RunRequestToReady();
    }
    // The same from a request already made.
    void RunRequestToReady()
    {
        Step();
        FinishFade();
        Step();
        Step();
        LoadLayouts();
        Step();
        Step();
        ASSERT_EQ(camera->GetState(), MonitoringCameraManager::kReady);
    }
    // From state 3 to the update that ran state 5.
    void RunToShowing()
    {
        camera->BeginView();
        RunRevealToShowing();
    }
    // The same once the view has been begun.
    void RunRevealToShowing()
    {
        Step();
        FinishFade();
        Step();
        Step();
        ASSERT_EQ(camera->GetState(), MonitoringCameraManager::kShowing);
    }

    // The fade layout's last reference goes through the set-up queue, which
    // runs in the loader fixture's tear-down: its heap outlives both.
    testsupport::RecordingAllocator fadeHeap;
    Layout::LayoutManager* layouts = nullptr;
    testsupport::CommonFadeScope* fades = nullptr;
    PressedCloseIo io;
    MonitoringCameraManager* camera = nullptr;
};

TEST_F(MonitoringCameraTest, TheSequenceRunsEachTransitionOneUpdateLater)
{
    Step();
    EXPECT_EQ(camera->GetState(), MonitoringCameraManager::kIdle);
    EXPECT_FALSE(Fade().IsFading()) << "nothing is requested";

    camera->SetEnableMark(7);
    EXPECT_EQ(camera->GetActive(), 1) << "the enable mark is the active flag";
    Step();  // state 0
    EXPECT_EQ(camera->GetState(), MonitoringCameraManager::kIdle);
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kCovering);
    EXPECT_EQ(Fade().GetState(), LayoutCommonFade::kCovering);
    EXPECT_EQ(Fade().GetColour(), LayoutCommonFade::kBlack);
    EXPECT_EQ(Fade().drawPriority, MonitoringCameraManager::kFadeLayer);
    ASSERT_GE(Game::Event2D::Event2D_Test::GetInstance()->GetCallCount(), 1);
    EXPECT_EQ(Game::Event2D::Event2D_Test::GetInstance()->GetLastCall().kind, Game::Event2D::PanelCall::kHide);
    layouts->Update();
    EXPECT_NE(layouts->FindGroup(37), nullptr) << "screen set 4 is requested";
    EXPECT_NE(layouts->FindGroup(38), nullptr);

    Step();  // state 1, still fading
    EXPECT_EQ(camera->GetState(), MonitoringCameraManager::kCovering);
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kCovering);
    EXPECT_FALSE(System::Input::IsDirectionInputLocked());
    FinishFade();
    Step();  // state 1, covered
    EXPECT_TRUE(System::Input::IsDirectionInputLocked());
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kLoading);

    Step();  // state 2, still loading
    EXPECT_EQ(camera->GetState(), MonitoringCameraManager::kLoading);
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kLoading);
    LoadLayouts();
    Step();  // state 2, loaded
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kReady);
    EXPECT_FALSE(camera->IsViewShowing());

    Step();  // state 3
    EXPECT_TRUE(camera->IsViewShowing()) << "from the update that runs state 3";
    EXPECT_TRUE(camera->IsActive()) << "the in-game scene's name for it";
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kReady);
    Step();
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kReady) << "waits for BeginView";

    camera->BeginView();
    EXPECT_EQ(camera->GetState(), MonitoringCameraManager::kReady);
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kRevealing);
    EXPECT_EQ(Fade().GetState(), LayoutCommonFade::kUncovering);
    EXPECT_EQ(layouts->GetScreenState(), MonitoringCameraManager::kViewScreenState);

    Step();  // state 4, still fading
    EXPECT_EQ(camera->GetState(), MonitoringCameraManager::kRevealing);
    EXPECT_EQ(camera->GetElapsed(), kMonCamStep);
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kRevealing);
    FinishFade();
    Step();  // state 4, shown
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kShowing);

    Step();  // state 5, no press
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kShowing);
    EXPECT_EQ(io.lastAction, MonitoringCameraManager::kCloseAction);
    io.pressed = true;
    Step();  // state 5, closed
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kHiding);
    EXPECT_EQ(Fade().GetState(), LayoutCommonFade::kCovering);
    EXPECT_FALSE(camera->IsClosing()) << "the state that ran is still 5";

    Step();  // state 6, fading
    EXPECT_TRUE(camera->IsClosing());
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kHiding);
    FinishFade();
    Step();  // state 6, covered
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kHidden);
    EXPECT_EQ(camera->GetElapsed(), 6 * kMonCamStep) << "states 4 to 6 ran six updates";

    Step();  // state 7
    EXPECT_TRUE(camera->IsClosing());
    EXPECT_TRUE(camera->IsViewShowing());
    EXPECT_EQ(camera->GetElapsed(), 6 * kMonCamStep) << "state 7 does not count";
    camera->EndView();
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kRestoring);
    EXPECT_EQ(Fade().GetState(), LayoutCommonFade::kUncovering);
    EXPECT_EQ(layouts->GetScreenState(), MonitoringCameraManager::kNormalScreenState);

    Step();  // state 8, fading
    EXPECT_FALSE(camera->IsViewShowing()) << "false from the update that runs state 8";
    EXPECT_EQ(camera->GetActive(), 1);
    FinishFade();
    Step();  // state 8, done
    EXPECT_EQ(camera->GetActive(), 0);
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kIdle);
    Step();
    EXPECT_EQ(camera->GetState(), MonitoringCameraManager::kIdle);
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kIdle) << "the sequence is over";
    EXPECT_TRUE(System::Input::IsDirectionInputLocked()) << "the story event owns the lock";
    EXPECT_EQ(camera->GetElapsed(), 6 * kMonCamStep) << "never reset by the sequence";
}

// A story event waits on the view through its conditions: 87 holds from
// its request until the sequence has ended (the manager is there all the
// while), 88 and 89 in the two states that wait for its hand-overs, 90
// while the view closes.
TEST_F(MonitoringCameraTest, TheStorysConditionsFollowTheRequestedView)
{
    struct Reading {
        bool requested, ready, hidden, closing;
    };
    const auto read = [] {
        return Reading{StoryCondition(87), StoryCondition(88), StoryCondition(89), StoryCondition(90)};
    };
    const auto expect = [&read](const char* when, Reading want) {
        const Reading got = read();
        EXPECT_EQ(got.requested, want.requested) << when;
        EXPECT_EQ(got.ready, want.ready) << when;
        EXPECT_EQ(got.hidden, want.hidden) << when;
        EXPECT_EQ(got.closing, want.closing) << when;
    };
    Step();
    expect("idle", {false, false, false, false});

    StoryCommand(es::kOpEnableMonitoringCameras, {1});
    expect("requested", {true, false, false, false});
    ASSERT_NO_FATAL_FAILURE(RunRequestToReady());
    expect("ready", {true, true, false, false});

    StoryCommand(es::kOpMonitoringStepA);
    ASSERT_NO_FATAL_FAILURE(RunRevealToShowing());
    expect("showing", {true, false, false, false});
    io.pressed = true;
    Step();
    Step();
    expect("hiding", {true, false, false, true});
    FinishFade();
    Step();
    Step();
    ASSERT_EQ(camera->GetState(), MonitoringCameraManager::kHidden);
    expect("hidden", {true, false, true, true});

    StoryCommand(es::kOpMonitoringStepB);
    Step();
    expect("restoring", {true, false, false, false});
    FinishFade();
    Step();
    Step();
    ASSERT_EQ(camera->GetState(), MonitoringCameraManager::kIdle);
    expect("the sequence has ended", {false, false, false, false});
}

TEST_F(MonitoringCameraTest, TheViewLayoutsAreReleasedByEndView)
{
    RunToReady();
    RunToShowing();
    io.pressed = true;
    Step();
    Step();
    FinishFade();
    Step();
    Step();
    ASSERT_EQ(camera->GetState(), MonitoringCameraManager::kHidden);
    ASSERT_TRUE(layouts->IsSetLoaded(MonitoringCameraManager::kViewScreenSet));
    camera->EndView();
    layouts->Update();
    EXPECT_EQ(layouts->FindGroup(37), nullptr);
    EXPECT_EQ(layouts->FindGroup(38), nullptr);
}

TEST_F(MonitoringCameraTest, HandOversOutsideTheirWaitingStatesAreIgnored)
{
    camera->SetActive(1);
    Step();
    FinishFade();
    Step();
    Step();
    ASSERT_EQ(camera->GetState(), MonitoringCameraManager::kLoading);
    camera->BeginView();
    camera->EndView();
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kLoading);
    EXPECT_FALSE(Fade().IsFading());
    LoadLayouts();
    Step();
    Step();
    Step();
    EXPECT_EQ(camera->GetState(), MonitoringCameraManager::kReady) << "stays in 3 until a later BeginView";
    camera->ContinueFromState7();
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kReady);
    camera->ContinueFromState3();  // the story command's name for BeginView
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kRevealing);
}

TEST_F(MonitoringCameraTest, HoldKeepsTheViewOpenUntilItIsCleared)
{
    RunToReady();
    RunToShowing();
    camera->SetHold(3);
    EXPECT_EQ(camera->GetHold(), 1);
    io.pressed = true;
    for (int32_t i = 0; i < 3; ++i)
        Step();
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kShowing);
    EXPECT_FALSE(Fade().IsFading());
    camera->SetHold(0);
    Step();
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kHiding);
    EXPECT_TRUE(Fade().IsFading());
}

TEST_F(MonitoringCameraTest, ActiveMattersOnlyInStateZero)
{
    camera->SetActive(1);
    Step();
    camera->SetActive(0);
    FinishFade();
    Step();
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kLoading) << "clearing does not stop it";

    // Run the rest; setting active again on the way changes nothing, and
    // state 8 clears it.
    Step();
    LoadLayouts();
    Step();
    Step();
    camera->SetActive(1);
    RunToShowing();
    io.pressed = true;
    Step();
    io.pressed = false;
    Step();
    FinishFade();
    Step();
    Step();
    camera->EndView();
    Step();
    FinishFade();
    Step();
    EXPECT_EQ(camera->GetActive(), 0);
    Step();
    Step();
    EXPECT_EQ(camera->GetState(), MonitoringCameraManager::kIdle);
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kIdle) << "no second sequence";
}

TEST_F(MonitoringCameraTest, WithoutTheFadeUpdateWaitsAndHandOversSkipTheFade)
{
    RunToReady();
    Layout::SetCommonFade(nullptr);
    camera->BeginView();
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kRevealing);
    EXPECT_EQ(layouts->GetScreenState(), MonitoringCameraManager::kViewScreenState);
    Step();
    Step();
    EXPECT_EQ(camera->GetState(), MonitoringCameraManager::kReady) << "the next state is not taken";
    EXPECT_EQ(camera->GetElapsed(), 0.0f);
    Layout::SetCommonFade(&Fade());
    Step();
    EXPECT_EQ(camera->GetState(), MonitoringCameraManager::kRevealing);

    camera->Reset();
    Layout::SetCommonFade(nullptr);
    camera->SetActive(1);
    Step();
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kIdle) << "no request without the fade";
    Layout::SetCommonFade(&Fade());
}

TEST_F(MonitoringCameraTest, ResetClearsEveryField)
{
    RunToReady();
    RunToShowing();
    camera->SetHold(1);
    camera->Reset();
    EXPECT_EQ(camera->GetActive(), 0);
    EXPECT_EQ(camera->GetHold(), 0);
    EXPECT_EQ(camera->GetElapsed(), 0.0f);
    EXPECT_EQ(camera->GetState(), MonitoringCameraManager::kIdle);
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kIdle);
}

TEST_F(MonitoringCameraTest, TheDebugSwitchRequestsTheView)
{
    Game::Direction::MonCamDebugMenu page;
    EXPECT_EQ(page.GetLabel(), "Monitoring Camera");
    page.OnOpen();
    page.OnOpen();
    ASSERT_EQ(page.GetChildren().size(), 1u) << "one switch, built once";
    Debug::DebugMenuValueProperty<bool>* modeSwitch = page.GetSwitch();
    ASSERT_NE(modeSwitch, nullptr);
    EXPECT_EQ(modeSwitch->GetLabel(), "mode on");
    EXPECT_FALSE(Game::Direction::MonCamDebugMenu::ModeFlag());

    Debug::DebugMenuInput right;
    right.triggered = 1u << Debug::kMenuPadRight;
    right.held = right.triggered;
    modeSwitch->HandleInput(right);  // the switch passes its input on to the page
    EXPECT_TRUE(Game::Direction::MonCamDebugMenu::ModeFlag());
    EXPECT_EQ(camera->GetActive(), 1);
    Step();
    EXPECT_EQ(camera->GetNextState(), MonitoringCameraManager::kCovering);

    camera->SetActive(0);
    modeSwitch->HandleInput(Debug::DebugMenuInput{});
    EXPECT_EQ(camera->GetActive(), 0) << "an unchanged switch copies nothing";
    modeSwitch->HandleInput(right);
    EXPECT_FALSE(Game::Direction::MonCamDebugMenu::ModeFlag());
    EXPECT_EQ(camera->GetActive(), 0);
}

}  // namespace
