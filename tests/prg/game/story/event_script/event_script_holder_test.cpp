// The control's holder character, a start that copies another thread's
// trigger lists, and the thread queries by event id.
#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "game/story/event_script/event_script_control.h"
#include "support/arena_scope.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_probes.h"
#include "support/game/event_script_rig.h"
#include "support/item/item_manager_scope.h"
#include "item/item_manager.h"
#include "system/memory/arenas.h"

namespace {

using Game::Story::EventScript::ScriptThread;
using HolderAsm = testsupport::EventScriptAssembler;

std::vector<uint8_t> Halting()
{
    HolderAsm c;
    c.Op(HolderAsm::kHalt);
    return c.Bytes();
}

// Reset makes the holder (type 0, id 0); Stop, the end of the last thread
// and a second reset let it go, and the items it holds with it.
TEST(EventScriptHolderTest, ResetMakesTheHolderAndTheEndReleasesIt)
{
    testsupport::ArenaScope arenas;
    testsupport::ItemManagerScope items;
    testsupport::EventCodeTable codes;
    HolderAsm ending;
    ending.Op(HolderAsm::kWait, {1});
    ending.Op(HolderAsm::kEnd);
    codes.Add(1, ending.Bytes());
    testsupport::EventScriptControlRig rig(&codes);
    auto* control = rig.Control();
    control->Reset();
    ASSERT_NE(control->GetHolderCharacter(), nullptr);
    EXPECT_EQ(control->GetHolderCharacter()->GetType(), 0);
    const auto holdItem = [control] {
        return testsupport::MakeItem<Item::ItemWork>(System::get_game_allocator(), 4, 6,
                                                     control->GetHolderCharacter(), Item::kDefaultWorkTag);
    };
    const auto heldCount = [] { return Item::CollectAllItems().count; };
    ASSERT_NE(holdItem(), nullptr);
    EXPECT_EQ(heldCount(), 1u);
    control->Stop();
    EXPECT_EQ(control->GetHolderCharacter(), nullptr);
    control->Reset();
    ASSERT_NE(holdItem(), nullptr);
    control->Reset();
    EXPECT_EQ(heldCount(), 0u);
    EXPECT_NE(control->GetHolderCharacter(), nullptr);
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
    HolderAsm waiting;
    waiting.Op(HolderAsm::kWaitUntil);
    waiting.Test(testsupport::EventScriptProbes::kLiteral, {1, 0});
    waiting.Op(HolderAsm::kHalt);
    codes.Add(1, waiting.Bytes());
    HolderAsm dormant;
    dormant.Op(testsupport::EventScriptAssembler::kAddTriggerZone, {-12345});
    const size_t armed = dormant.Op(HolderAsm::kArmTrigger);
    dormant.Op(HolderAsm::kHalt);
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
