// The condition-list fold: left to right without precedence, a false "and"
// skips exactly one test, a true "or" ends the list, and the counter ends
// on the first instruction after the list.
#include <gtest/gtest.h>

#include <vector>

#include "game/story/event_script/script_opcodes.h"
#include "game/story/event_script/script_thread.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_probes.h"

namespace {

using Game::Story::EventScript::EvaluateConditionList;
using Game::Story::EventScript::ScriptThread;
using testsupport::EventScriptAssembler;
using testsupport::EventScriptProbes;
using testsupport::ProbeLog;

struct FoldCase {
    const char* name;
    // Builds the list; tests are tagged 1, 2, 3 in order.
    void (*build)(EventScriptAssembler& code, const int32_t values[3]);
    int32_t values[3];
    bool result;
    std::vector<int32_t> tested;
};

void AndOr(EventScriptAssembler& code, const int32_t v[3])
{
    code.Test(EventScriptProbes::kLiteral, {1, v[0]});
    code.And().Test(EventScriptProbes::kLiteral, {2, v[1]});
    code.Or().Test(EventScriptProbes::kLiteral, {3, v[2]});
}

void NotAnd(EventScriptAssembler& code, const int32_t v[3])
{
    code.Not().Test(EventScriptProbes::kLiteral, {1, v[0]});
    code.And().Not().Test(EventScriptProbes::kLiteral, {2, v[1]});
    code.Test(EventScriptProbes::kLiteral, {3, v[2]});
}

void OrFirst(EventScriptAssembler& code, const int32_t v[3])
{
    code.Test(EventScriptProbes::kLiteral, {1, v[0]});
    code.Or().Test(EventScriptProbes::kLiteral, {2, v[1]});
    code.And().Test(EventScriptProbes::kLiteral, {3, v[2]});
}

TEST(ConditionListTest, FoldIsLeftToRight)
{
    const FoldCase cases[] = {
        {"a and b or c: all true", AndOr, {1, 1, 0}, true, {1, 2}},
        {"a and b or c: a false skips b, c decides", AndOr, {0, 1, 1}, true, {1, 3}},
        {"a and b or c: a false, c false", AndOr, {0, 1, 0}, false, {1, 3}},
        {"a and b or c: b false, c true", AndOr, {1, 0, 1}, true, {1, 2, 3}},
        {"not a and not b, then c replaces", NotAnd, {0, 0, 0}, false, {1, 2, 3}},
        {"not a false skips not b; the skip clears the not", NotAnd, {1, 0, 1}, true, {1, 3}},
        {"a or ... ends the list on a true a", OrFirst, {1, 0, 0}, true, {1}},
        {"a false or b true and c", OrFirst, {0, 1, 0}, false, {1, 2, 3}},
    };
    for (const FoldCase& c : cases) {
        EventScriptProbes probes;
        EventScriptAssembler code;
        c.build(code, c.values);
        const size_t after = code.Op(EventScriptProbes::kMark, {9});
        code.Op(EventScriptAssembler::kHalt);
        ScriptThread thread(1, code.Bytes().data(), static_cast<uint32_t>(code.Size()), -1.0);
        const uint8_t* pc = code.Bytes().data();
        EXPECT_EQ(EvaluateConditionList(&thread, &pc), c.result) << c.name;
        EXPECT_EQ(ProbeLog().conditionCalls, c.tested) << c.name;
        EXPECT_EQ(pc, code.Bytes().data() + after) << c.name;
    }
}

// A condition number outside 0 .. 120 tests false even where the table's
// neighbouring entries hold condition handlers.
TEST(ConditionListTest, ConditionOutsideTheTableTestsFalse)
{
    using namespace Game::Story::EventScript;
    EventScriptProbes probes;
    const ConditionHandler yes = [](ScriptThread*, const uint8_t**) { return true; };
    testsupport::ScopedHandlerEntry below(kFirstConditionEntry - 1, testsupport::ScopedHandlerEntry::Condition(yes));
    testsupport::ScopedHandlerEntry above(ConditionEntry(kConditionCount),
                                          testsupport::ScopedHandlerEntry::Condition(yes));
    for (int32_t condition : {-1, 121, 125, 1 << 20}) {
        EventScriptAssembler code;
        code.Not().Test(condition);
        code.Op(EventScriptAssembler::kHalt);
        ScriptThread thread(1, code.Bytes().data(), static_cast<uint32_t>(code.Size()), -1.0);
        const uint8_t* pc = code.Bytes().data();
        EXPECT_TRUE(EvaluateConditionList(&thread, &pc)) << condition;
    }
}

// A list that runs off the code leaves the counter on the code's end.
TEST(ConditionListTest, ListAtTheCodeEndStopsThere)
{
    EventScriptProbes probes;
    EventScriptAssembler code;
    code.Test(EventScriptProbes::kLiteral, {1, 1});
    code.Or();
    ScriptThread thread(1, code.Bytes().data(), static_cast<uint32_t>(code.Size()), -1.0);
    const uint8_t* pc = code.Bytes().data();
    EXPECT_TRUE(EvaluateConditionList(&thread, &pc));
    EXPECT_EQ(pc, thread.GetCodeEnd());
}

}  // namespace
