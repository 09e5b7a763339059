#include "game/touch/script/touchmode_script_signals.h"

#include <gtest/gtest.h>

#include "game/touch/control/touch_flow_transitions.h"
#include "game/touch/touch_machine.h"
#include "game/touch/touch_request.h"
#include "game/touch/touchmode_manager.h"
#include "qmx/xml/xml_element.h"
#include "support/game/touch_rig.h"
#include "support/game/touch_script_scope.h"

namespace {

using Game::Touchmode::ScriptOperateContext;
using Game::Touchmode::ScriptResource;
using Game::Touchmode::TouchmodeManager;

// The generic control, except that SUCCESS waits for the pause end as the
// flow's own rule says.
class PauseWaitingControl final : public testsupport::ScriptedControl {
public:
    using ScriptedControl::ScriptedControl;
    bool IsSuccessDone(Game::Touchmode::TickContext* context) override
    {
        return Game::Touchmode::FlowControl::IsSuccessDone(context);
    }
    static Game::Touchmode::FlowControl* Make(Game::Touchmode::HelperHandle* helper,
                                              const Game::Touchmode::TouchRequest& request)
    {
        void* memory = Game::Touchmode::GameArenaBytes::Allocate(sizeof(PauseWaitingControl));
        return memory != nullptr ? new (memory) PauseWaitingControl(helper, request) : nullptr;
    }
};

using TouchScriptSignalsTest = testsupport::TouchRig;

int32_t RunningState()
{
    const Game::Touchmode::TouchRunner* runner = TouchmodeManager::GetInstance()->GetRunner();
    const Game::Touchmode::TouchMachine* machine = runner != nullptr ? runner->GetMachine() : nullptr;
    const Game::Touchmode::FlowControl* control = machine != nullptr ? machine->GetControl() : nullptr;
    return control != nullptr ? control->GetCurrentState() : -1;
}

TEST_F(TouchScriptSignalsTest, PauseEndLetsARunningSuccessMoveOn)
{
    MakePlayer();
    ScriptResource::ScriptPauseEndOperate pauseEnd("", "SUCCESS", 2.0f);
    ScriptOperateContext context;
    context.state = Game::Touchmode::kFlowSuccess;
    // Without a touch the signal goes nowhere.
    pauseEnd.Execute(&context, 1.5f, 0.5f);

    testsupport::ScriptedControlScope scope;
    scope.script.immediateSuccess = true;
    Game::Touchmode::SetControlMaker(&PauseWaitingControl::Make);
    // A touch with a script, whose pause its PauseEnd ends.
    testsupport::EventTouchScriptScope script;
    Game::Touchmode::TouchRequest request;
    request.entryIndex = testsupport::EventTouchScriptScope::kEntry;
    int sceneContext = 0;
    TouchmodeManager* manager = TouchmodeManager::GetInstance();
    ASSERT_TRUE(manager->CreateRunner(&sceneContext));
    ASSERT_TRUE(manager->GetRunner()->StartTouch(request));
    for (int i = 0; i < 30 && RunningState() != Game::Touchmode::kFlowSuccess; ++i)
        manager->Update(1.0f / 60.0f);
    ASSERT_EQ(RunningState(), Game::Touchmode::kFlowSuccess);
    for (int i = 0; i < 5; ++i)
        manager->Update(1.0f / 60.0f);
    ASSERT_EQ(RunningState(), Game::Touchmode::kFlowSuccess) << "SUCCESS waits for the pause end";
    // Another state's window does not signal.
    context.state = Game::Touchmode::kFlowWait;
    pauseEnd.Execute(&context, 1.5f, 0.5f);
    manager->Update(1.0f / 60.0f);
    ASSERT_EQ(RunningState(), Game::Touchmode::kFlowSuccess);
    context.state = Game::Touchmode::kFlowSuccess;
    pauseEnd.Execute(&context, 1.5f, 0.5f);
    manager->Update(1.0f / 60.0f);
    EXPECT_NE(RunningState(), Game::Touchmode::kFlowSuccess);
    manager->DestroyRunner();
}

TEST_F(TouchScriptSignalsTest, InvalidateCancelClearsTheCancelOnlyInItsWindow)
{
    ScriptResource::ScriptInvalidateCancelOperate invalidate("", "WAIT", 5.0f);
    ScriptOperateContext context;
    context.state = Game::Touchmode::kFlowWait;
    int32_t cleared = 0;
    for (float time = 0.0f; time < 10.0f; time += 0.5f) {
        context.cancelAllowed = true;
        invalidate.Execute(&context, time, 0.5f);
        if (!context.cancelAllowed) {
            ++cleared;
            EXPECT_EQ(time, 4.5f);
        }
    }
    EXPECT_EQ(cleared, 1);
}

TEST_F(TouchScriptSignalsTest, TouchmodeInfoNeverActs)
{
    MakePlayer();
    testsupport::TouchScriptContext scene(player);
    ScriptResource::ScriptTouchmodeInfoOperate info(qmx::xml::CElement{});
    info.SetTargetState("WAIT");
    info.SetTargetFrame(1.0f);
    const ScriptOperateContext before = scene.context;
    info.Execute(scene.In(Game::Touchmode::kFlowWait), 0.5f, 0.5f);
    EXPECT_EQ(scene.context.cancelAllowed, before.cancelAllowed);
    EXPECT_EQ(scene.context.cameraRequestId, before.cameraRequestId);
    EXPECT_EQ(Game::Camera::CameraManager::GetPendingRequest().mode, 0);
}

}  // namespace
