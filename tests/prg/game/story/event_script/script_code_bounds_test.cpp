// Code that would run the machine off its event's code, or into the wrong
// part of the handler table, ends the thread instead (active 0).
#include <gtest/gtest.h>

#include <vector>

#include "game/story/event_script/handler_table.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_probes.h"
#include "support/game/event_script_rig.h"

namespace {

using namespace Game::Story::EventScript;
using testsupport::EventScriptAssembler;
using testsupport::EventScriptProbes;
using testsupport::ProbeLog;
using BoundsAsm = EventScriptAssembler;

// The opcode these tests empty with a guard.
constexpr uint16_t kEmptied = 200;

struct BoundsCase {
    const char* name;
    void (*build)(BoundsAsm& code);
};

const BoundsCase kBoundsCases[] = {
    {"opcode 370 reaches no condition", [](BoundsAsm& c) { c.Op(370); }},
    {"opcode 65535", [](BoundsAsm& c) { c.Op(0xFFFF); }},
    {"empty opcode entry", [](BoundsAsm& c) { c.Op(kEmptied); }},
    {"length 0", [](BoundsAsm& c) { c.Word(EventScriptProbes::kMark); }},
    {"instruction past the end", [](BoundsAsm& c) { c.Word(EventScriptProbes::kMark | 3u << 16).Word(1); }},
    {"running off the end", [](BoundsAsm& c) { c.Op(EventScriptProbes::kMark, {1}); }},
    {"word cut by the end", [](BoundsAsm& c) { c.Op(EventScriptProbes::kMark, {1}); c.Word(0); }},
    {"if without endif", [](BoundsAsm& c) {
         c.Op(BoundsAsm::kIf);
         c.Test(EventScriptProbes::kLiteral, {1, 0});
         c.Op(EventScriptProbes::kMark, {2});
     }},
    {"else without endif", [](BoundsAsm& c) {
         c.Op(BoundsAsm::kIf);
         c.Test(EventScriptProbes::kLiteral, {1, 1});
         c.Op(BoundsAsm::kElse);
         c.Op(BoundsAsm::kHalt);
     }},
    {"while without end-while", [](BoundsAsm& c) {
         c.Op(BoundsAsm::kWhile);
         c.Test(EventScriptProbes::kLiteral, {1, 0});
         c.Op(BoundsAsm::kHalt);
     }},
    {"break without end-while", [](BoundsAsm& c) { c.Op(BoundsAsm::kBreak); c.Op(BoundsAsm::kHalt); }},
    {"end-while with an empty loop stack", [](BoundsAsm& c) { c.Op(BoundsAsm::kEndWhile); c.Op(BoundsAsm::kHalt); }},
    {"break out of no loop", [](BoundsAsm& c) { c.Op(BoundsAsm::kBreak); c.Op(BoundsAsm::kEndWhile); c.Op(BoundsAsm::kHalt); }},
    {"wait-until list off the end", [](BoundsAsm& c) { c.Op(BoundsAsm::kWaitUntil); c.Test(EventScriptProbes::kLiteral, {1, 1}); }},
    {"restart loop that never yields", [](BoundsAsm& c) { c.Op(BoundsAsm::kRestart); }},
    {"loop that never yields", [](BoundsAsm& c) {
         c.Op(BoundsAsm::kWhile);
         c.Test(EventScriptProbes::kLiteral, {1, 1});
         c.Op(BoundsAsm::kEndWhile);
     }},
};

TEST(ScriptCodeBoundsTest, FaultyCodeEndsTheThread)
{
    EventScriptProbes probes;
    // Condition 0's entry records a call of either kind, as opcode 370
    // would make it without the opcode range test.
    HandlerEntry stray;
    stray.condition = [](ScriptThread*, const uint8_t**) {
        ProbeLog().marks.push_back(-370);
        return true;
    };
    stray.opcode = [](ScriptThread*) -> uint32_t {
        ProbeLog().marks.push_back(-370);
        return 3;
    };
    testsupport::ScopedHandlerEntry condition0(ConditionEntry(0), stray);
    testsupport::ScopedHandlerEntry emptied(OpcodeEntry(kEmptied), HandlerEntry{});
    for (const BoundsCase& c : kBoundsCases) {
        testsupport::EventCodeTable codes;
        testsupport::EventScriptControlRig rig(&codes);
        BoundsAsm code;
        c.build(code);
        codes.Add(1, code.Bytes(), 2);
        ProbeLog().marks.clear();
        ScriptThread* thread = rig.Control()->StartEvent(1, -1.0, nullptr);
        ASSERT_NE(thread, nullptr) << c.name;
        // Some faults show only once the thread runs on.
        for (int32_t i = 0; i < 3 && thread->IsActive(); ++i)
            thread->Step(0.5);
        EXPECT_FALSE(thread->IsActive()) << c.name;
        for (int32_t mark : ProbeLog().marks)
            EXPECT_NE(mark, -370) << c.name;
    }
}

// The same faults in a running control: the thread is dropped at the next
// update and the control stops.
TEST(ScriptCodeBoundsTest, ControlDropsTheEndedThread)
{
    EventScriptProbes probes;
    testsupport::EventCodeTable codes;
    testsupport::EventScriptControlRig rig(&codes);
    BoundsAsm code;
    code.Op(EventScriptProbes::kMarkYield, {1});
    code.Op(EventScriptProbes::kMark, {2});
    codes.Add(1, code.Bytes());
    rig.Control()->StartMissionEvents(1, 0);
    EXPECT_FALSE(rig.Control()->Update(0.5));
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(rig.Control()->GetThreads().empty());
}

}  // namespace
