// The trigger test of a dormant thread: zone list, stage list (only with
// flag bit 5) and story-step list (only while the story manager's step is
// active; an entry of -1 matches any step but -1).
#include <gtest/gtest.h>

#include <vector>

#include "game/environment/zone/zone_manager.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/script_variables.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_rig.h"

namespace {

namespace es = Game::Story::EventScript;
using TriggerAsm = testsupport::EventScriptAssembler;

bool g_stepActive = false;

struct TriggerCase {
    const char* name;
    std::vector<int32_t> zones;
    std::vector<uint32_t> stages;
    std::vector<int32_t> steps;
    uint32_t flags;
    int32_t zone;
    int32_t step;
    bool stepActive;
    bool triggered;
};

TEST(ScriptTriggerTest, TriggerListsDecide)
{
    const TriggerCase cases[] = {
        {"no lists", {}, {}, {}, 0, 4, 0, false, true},
        {"zone listed", {3, 4}, {}, {}, 0, 4, 0, false, true},
        {"zone not listed", {3}, {}, {}, 0, 4, 0, false, false},
        {"stage list ignored without bit 5", {}, {0x7777u}, {}, 0, 4, 0, false, true},
        {"no listed stage enabled", {}, {0x7777u}, {}, es::kThreadFlagStageList, 4, 0, false, false},
        {"step listed", {}, {}, {5, 9}, 0, 4, 9, true, true},
        {"step listed but not active", {}, {}, {9}, 0, 4, 9, false, false},
        {"step not listed", {}, {}, {5}, 0, 4, 9, true, false},
        {"-1 matches a step", {}, {}, {-1}, 0, 4, 12, true, true},
        {"-1 does not match no step", {}, {}, {-1}, 0, 4, -1, true, false},
        {"zone and step both needed", {4}, {}, {7}, 0, 4, 8, true, false},
    };
    Game::ZoneManager* zones = Game::ZoneManager::GetInstance();
    const int32_t savedZone = zones->GetCurrentZone();
    const int32_t savedStep = es::GetVariable(es::kStoryStepVariable);
    es::ControlHooks hooks;
    hooks.isStepActive = [] { return g_stepActive; };
    testsupport::EventScriptControlRig rig(nullptr, hooks);
    TriggerAsm code;
    code.Op(TriggerAsm::kArmTrigger);
    code.Op(TriggerAsm::kHalt);
    for (const TriggerCase& c : cases) {
        es::ScriptThread thread(1, code.Bytes().data(), static_cast<uint32_t>(code.Size()), -1.0);
        thread.Step(0.0);
        ASSERT_FALSE(thread.IsStarted()) << c.name;
        thread.ZoneList() = c.zones;
        thread.StageList() = c.stages;
        thread.StepList() = c.steps;
        thread.SetFlags(c.flags);
        zones->SetCurrentZone(c.zone);
        es::SetVariable(es::kStoryStepVariable, c.step);
        g_stepActive = c.stepActive;
        thread.Step(0.5);
        EXPECT_EQ(thread.GetTriggerState(), c.triggered) << c.name;
        // Dormant threads keep their clock while the trigger is false.
        EXPECT_EQ(thread.GetClock(), c.triggered ? 0.5 : 0.0) << c.name;
    }
    zones->SetCurrentZone(savedZone);
    es::SetVariable(es::kStoryStepVariable, savedStep);
    g_stepActive = false;
}

}  // namespace
