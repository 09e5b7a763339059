// The control's holder character, a start that copies another thread's
// trigger lists, and the thread queries by event id.
#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "game/story/event_script/event_script_control.h"
#include "support/arena_scope.h"
#include "support/event_script_assembler.h"
#include "support/event_script_probes.h"
#include "support/event_script_rig.h"
#include "support/item_manager_scope.h"

namespace {

using Game::Story::EventScript::ScriptThread;
using Asm = testsupport::EventScriptAssembler;

std::vector<uint8_t> Halting()
{
    Asm c;
    c.Op(Asm::kHalt);
    return c.Bytes();
}

// Reset makes the holder (type 0, id 0); Stop, and the end of the last
// thread, let it go.
TEST(EventScriptHolderTest, ResetMakesTheHolderAndTheEndReleasesIt)
{
    testsupport::ArenaScope arenas;
    testsupport::ItemManagerScope items;
    testsupport::EventCodeTable codes;
    Asm ending;
    ending.Op(Asm::kWait, {1});
    ending.Op(Asm::kEnd);
    codes.Add(1, ending.Bytes());
    testsupport::EventScriptControlRig rig(&codes);
    auto* control = rig.Control();
    control->Reset();
    ASSERT_NE(control->GetHolderCharacter(), nullptr);
    EXPECT_EQ(control->GetHolderCharacter()->GetType(), 0);
    control->Stop();
    EXPECT_EQ(control->GetHolderCharacter(), nullptr);
    control->Reset();
    control->StartMissionEvents(1, 0);
    EXPECT_TRUE(control->Update(0.5));
    EXPECT_NE(control->GetHolderCharacter(), nullptr);
    EXPECT_FALSE(control->Update(0.5));
    EXPECT_EQ(control->GetHolderCharacter(), nullptr);
}

TEST(EventScriptHolderTest, CopiedStartTakesListsAndFlags)
{
    testsupport::EventCodeTable codes;
    codes.Add(1, Halting());
    codes.Add(2, Halting());
    testsupport::EventScriptControlRig rig(&codes);
    auto* control = rig.Control();
    ScriptThread* from = control->StartEvent(1, -1.0, nullptr);
    ASSERT_NE(from, nullptr);
    from->ZoneList() = {3, 4};
    from->StageList() = {0x1234u};
    from->StepList() = {-1};
    from->SetFlags(0x24u);
    ScriptThread* copy = control->StartEvent(2, -1.0, from);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ZoneList(), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(copy->StageList(), (std::vector<uint32_t>{0x1234u}));
    EXPECT_EQ(copy->StepList(), (std::vector<int32_t>{-1}));
    EXPECT_EQ(copy->GetFlags(), 0x424u);
}

TEST(EventScriptHolderTest, QueriesByEventId)
{
    testsupport::EventScriptProbes probes;
    testsupport::EventCodeTable codes;
    Asm waiting;
    waiting.Op(Asm::kWaitUntil);
    waiting.Test(testsupport::EventScriptProbes::kLiteral, {1, 0});
    waiting.Op(Asm::kHalt);
    codes.Add(1, waiting.Bytes());
    Asm dormant;
    dormant.Op(testsupport::EventScriptProbes::kAddZone, {-12345});
    const size_t armed = dormant.Op(Asm::kArmTrigger);
    dormant.Op(Asm::kHalt);
    codes.Add(2, dormant.Bytes());
    testsupport::EventScriptControlRig rig(&codes);
    auto* control = rig.Control();
    control->StartMissionEvents(1, 0);
    ScriptThread* trigger = control->StartEvent(2, -1.0, nullptr);
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->IsAtRestartPoint());
    EXPECT_EQ(trigger->GetRestartPoint(), codes.CodeOf(2) + armed + 4);
    control->Update(0.5);
    EXPECT_TRUE(control->IsEventActive(1));
    EXPECT_TRUE(control->IsEventWaiting(1));
    EXPECT_TRUE(control->IsEventTriggered(1));
    EXPECT_TRUE(control->IsEventActive(2));
    EXPECT_FALSE(control->IsEventTriggered(2));
    EXPECT_FALSE(control->IsEventWaiting(2));
    for (int32_t id : {3, -1}) {
        EXPECT_FALSE(control->IsEventActive(id));
        EXPECT_EQ(control->FindThread(id), nullptr);
    }
}

}  // namespace
