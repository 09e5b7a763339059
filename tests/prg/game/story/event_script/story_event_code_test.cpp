// The control reads event code out of the parsed story data, where events
// lie back to back at any byte and each ends at its own size.
#include <gtest/gtest.h>

#include <vector>

#include "game/story/story_data/data_manage.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_probes.h"
#include "support/game/event_script_rig.h"
#include "support/game/spd_writer.h"

namespace {

using testsupport::EventScriptAssembler;
using testsupport::EventScriptProbes;
using testsupport::ProbeLog;

TEST(StoryEventCodeTest, EventsRunFromThePackedStoryData)
{
    EventScriptProbes probes;
    EventScriptAssembler numbered;
    numbered.Op(EventScriptProbes::kMark, {21});
    numbered.Op(EventScriptAssembler::kHalt);
    EventScriptAssembler cut;  // one instruction, then two bytes of the next event's size
    cut.Op(EventScriptProbes::kMark, {31});
    std::vector<uint8_t> cutBytes = cut.Bytes();
    cutBytes.push_back(static_cast<uint8_t>(EventScriptAssembler::kHalt));
    cutBytes.push_back(0x01);
    testsupport::SpdWriter file;
    file.Header();
    file.Events(2, 1000, {{0xAA, 0xBB, 0xCC}, cutBytes, numbered.Bytes()});
    Game::Story::DataManage* data = Game::Story::DataManage::GetInstance();
    ASSERT_TRUE(data->Parse(file.Bytes().data(), file.Bytes().size()));

    testsupport::EventScriptControlRig rig(nullptr);
    auto* control = rig.Control();
    control->StartMissionEvents(1000, 0);
    Game::Story::EventScript::ScriptThread* thread = control->FindThread(1000);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->GetCodeStart(), data->GetEventCode(1000));
    EXPECT_TRUE(thread->IsActive());
    // Event 1 starts at byte 3 and ends inside what would be a halt: the
    // thread stops at its own end.
    Game::Story::EventScript::ScriptThread* cutThread = control->StartEvent(1, -1.0, nullptr);
    ASSERT_NE(cutThread, nullptr);
    EXPECT_FALSE(cutThread->IsActive());
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{21, 31}));
    // An id of no event has no code.
    EXPECT_EQ(control->StartEvent(2, -1.0, nullptr), nullptr);
    EXPECT_EQ(control->StartEvent(999, -1.0, nullptr), nullptr);
    data->Reset();
    EXPECT_EQ(control->StartEvent(0, -1.0, nullptr), nullptr);
}

}  // namespace
