#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/math/random.h"
#include "support/arena_scope.h"
#include "support/random_script.h"
#include "system/memory/arenas.h"

namespace {

using Act::BehaviorNode;
using Act::Blackboard;
using Act::CompositeBehaviorNode;

// A leaf that logs every call as "name:Operation" and answers from a script.
class RecordingLeaf final : public Act::behavior_macro_detail::action_node {
public:
    RecordingLeaf(std::vector<std::string>* log, std::string name, int32_t priority)
        : action_node(priority), m_log(log), m_name(std::move(name))
    {
    }
    ~RecordingLeaf() override { Note("Destroy"); }
    bool Check(Blackboard&) override
    {
        Note("Check");
        return checkPasses;
    }
    int32_t Run(Blackboard&) override
    {
        Note("Run");
        return result;
    }
    void Reset() override { Note("Reset"); }
    void Enter(Blackboard&) override { Note("Enter"); }
    void Exit(Blackboard&) override { Note("Exit"); }

    bool checkPasses = true;
    int32_t result = Act::kBehaviorSuccess;

private:
    void Note(const char* what) { m_log->push_back(m_name + ":" + what); }

    std::vector<std::string>* m_log;
    std::string m_name;
};

class BehaviorNodeTest : public ::testing::Test {
protected:
    void TearDown() override { qmx::math::SetRandomSeed(1); }

    // A selector of type S with one leaf per priority, named A, B, C, ...
    template <class S>
    S* Build(std::initializer_list<int32_t> priorities)
    {
        S* selector = Act::NewBehaviorNode<S>(1);
        char name = 'A';
        for (int32_t p : priorities) {
            RecordingLeaf* leaf = Act::NewBehaviorNode<RecordingLeaf>(&log, std::string(1, name++), p);
            leaves.push_back(leaf);
            selector->PushChild(leaf);
        }
        return selector;
    }
    // The log's calls of one operation, in order.
    std::vector<std::string> Calls(const char* operation) const
    {
        std::vector<std::string> out;
        const std::string suffix = std::string(":") + operation;
        for (const std::string& entry : log) {
            if (entry.size() > suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
                out.push_back(entry.substr(0, entry.size() - suffix.size()));
        }
        return out;
    }

    testsupport::ArenaScope arenas;
    Blackboard board;
    std::vector<std::string> log;
    std::vector<RecordingLeaf*> leaves;
};

using Strings = std::vector<std::string>;

TEST_F(BehaviorNodeTest, EmptyCompositesFailAndKeepTheirRunningChild)
{
    Act::PriorityBehaviorSelector* priority = Build<Act::PriorityBehaviorSelector>({});
    Act::RandomBehaviorSelector* random = Build<Act::RandomBehaviorSelector>({});
    Act::ConcurrentBahaviorSelector* concurrent = Build<Act::ConcurrentBahaviorSelector>({});
    for (CompositeBehaviorNode* node : {static_cast<CompositeBehaviorNode*>(priority),
                                        static_cast<CompositeBehaviorNode*>(random),
                                        static_cast<CompositeBehaviorNode*>(concurrent)}) {
        node->SetRunningChild(3);
        EXPECT_FALSE(node->Check(board));
        EXPECT_EQ(node->Run(board), Act::kBehaviorFailure);
        EXPECT_EQ(node->GetRunningChild(), 3);
        Act::DeleteBehaviorNode(node);
    }
}

TEST_F(BehaviorNodeTest, PriorityTriesHigherFirstThenListOrder)
{
    auto* selector = Build<Act::PriorityBehaviorSelector>({1, 5, 5});
    for (RecordingLeaf* leaf : leaves)
        leaf->result = Act::kBehaviorFailure;
    EXPECT_EQ(selector->Run(board), Act::kBehaviorFailure);
    EXPECT_EQ(Calls("Run"), (Strings{"B", "C", "A"}));
    // Each child: Check, then Enter, Run, Exit within the one call.
    EXPECT_EQ(Strings(log.begin(), log.begin() + 4), (Strings{"B:Check", "B:Enter", "B:Run", "B:Exit"}));

    // A failing Check skips the child; a result other than 1 and 2 fails.
    log.clear();
    leaves[1]->checkPasses = false;
    leaves[2]->result = 7;
    leaves[0]->result = Act::kBehaviorSuccess;
    EXPECT_EQ(selector->Run(board), Act::kBehaviorSuccess);
    EXPECT_EQ(Calls("Run"), (Strings{"C", "A"}));
    Act::DeleteBehaviorNode(selector);
    EXPECT_EQ(Calls("Destroy"), (Strings{"A", "B", "C"}));  // list order
}

TEST_F(BehaviorNodeTest, PriorityPreemptionResetsTheRunningChildOnce)
{
    auto* selector = Build<Act::PriorityBehaviorSelector>({2, 3});  // A low, B high
    RecordingLeaf* a = leaves[0];
    RecordingLeaf* b = leaves[1];
    a->result = Act::kBehaviorRunning;
    b->checkPasses = false;
    EXPECT_EQ(selector->Run(board), Act::kBehaviorRunning);
    EXPECT_EQ(selector->GetRunningChild(), 0);
    EXPECT_EQ(selector->Run(board), Act::kBehaviorRunning);  // running again: no reset
    EXPECT_TRUE(Calls("Reset").empty());

    b->checkPasses = true;  // B becomes runnable and succeeds
    EXPECT_EQ(selector->Run(board), Act::kBehaviorSuccess);
    EXPECT_EQ(Calls("Reset"), (Strings{"A"}));
    EXPECT_EQ(selector->GetRunningChild(), -1);

    // Every Check failing also resets a recorded running child.
    log.clear();
    b->checkPasses = false;
    EXPECT_EQ(selector->Run(board), Act::kBehaviorRunning);
    a->checkPasses = false;
    EXPECT_EQ(selector->Run(board), Act::kBehaviorFailure);
    EXPECT_EQ(Calls("Reset"), (Strings{"A"}));
    // The composite's own Reset drops the running child the same way.
    a->checkPasses = true;
    selector->Run(board);
    selector->Reset();
    EXPECT_EQ(Calls("Reset"), (Strings{"A", "A"}));
    Act::DeleteBehaviorNode(selector);
}

TEST_F(BehaviorNodeTest, RandomPicksByWeight)
{
    struct Case {
        const char* name;
        std::initializer_list<int32_t> weights;
        uint16_t draw;
        const char* picked;  // null: no child runs
    };
    const Case cases[] = {
        {"0,2,2 f 0.5: t 2", {0, 2, 2}, testsupport::kRandomHalf, "C"},
        {"0,2,2 f 1.0: t clamped to 3", {0, 2, 2}, testsupport::kRandomOne, "C"},
        {"0,2,2 f 0.0: t 0", {0, 2, 2}, testsupport::kRandomZero, "B"},
        {"1,1,1 f 1.0: index clamped", {1, 1, 1}, testsupport::kRandomOne, "C"},
        {"1,1,1 f 0.5", {1, 1, 1}, testsupport::kRandomHalf, "B"},
        {"3,1 f 0.74: start 0 of A covers 0-2", {3, 1}, 48496, "A"},
        {"3,1 f 0.76: B", {3, 1}, 49807, "B"},
        {"all weights 0 or below", {0, -1, 0}, testsupport::kRandomOne, nullptr},
        {"the sum of huge weights does not wrap", {INT32_MAX, INT32_MAX, 1}, testsupport::kRandomOne, "C"},
    };
    for (const Case& c : cases) {
        log.clear();
        leaves.clear();
        auto* selector = Build<Act::RandomBehaviorSelector>(c.weights);
        testsupport::ScriptNextRandomValue(c.draw);
        const int32_t result = selector->Run(board);
        if (c.picked == nullptr) {
            EXPECT_EQ(result, Act::kBehaviorFailure) << c.name;
            EXPECT_TRUE(Calls("Check").empty()) << c.name;
        } else {
            EXPECT_EQ(result, Act::kBehaviorSuccess) << c.name;
            EXPECT_EQ(Calls("Check"), Strings{c.picked}) << c.name;  // only the pick is asked
            EXPECT_EQ(Calls("Run"), Strings{c.picked}) << c.name;
        }
        Act::DeleteBehaviorNode(selector);
    }
}

TEST_F(BehaviorNodeTest, RandomPickWhoseCheckFailsFailsTheFrameAndResetsTheRecordedChild)
{
    auto* selector = Build<Act::RandomBehaviorSelector>({1, 1});
    selector->SetRunningChild(0);
    leaves[1]->checkPasses = false;
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    EXPECT_EQ(selector->Run(board), Act::kBehaviorFailure);
    EXPECT_TRUE(Calls("Run").empty());
    EXPECT_EQ(Calls("Reset"), Strings{"A"});
    EXPECT_EQ(selector->GetRunningChild(), -1);
    Act::DeleteBehaviorNode(selector);
}

TEST_F(BehaviorNodeTest, ConcurrentRunsAllUnlessACheckFailsOrAChildFails)
{
    auto* selector = Build<Act::ConcurrentBahaviorSelector>({1, 1, 1});
    leaves[1]->checkPasses = false;
    EXPECT_EQ(selector->Run(board), Act::kBehaviorFailure);
    EXPECT_TRUE(Calls("Run").empty());

    log.clear();
    leaves[1]->checkPasses = true;
    leaves[1]->result = Act::kBehaviorRunning;
    EXPECT_EQ(selector->Run(board), Act::kBehaviorSuccess);
    EXPECT_EQ(Calls("Run"), (Strings{"A", "B", "C"}));
    // The running child is reset right after its Exit.
    const Strings bCalls(log.begin() + 6, log.begin() + 10);
    EXPECT_EQ(bCalls, (Strings{"B:Enter", "B:Run", "B:Exit", "B:Reset"}));
    EXPECT_EQ(selector->GetRunningChild(), -1);

    log.clear();
    leaves[1]->result = Act::kBehaviorFailure;
    EXPECT_EQ(selector->Run(board), Act::kBehaviorFailure);
    EXPECT_EQ(Calls("Run"), (Strings{"A", "B"}));
    Act::DeleteBehaviorNode(selector);
}

TEST_F(BehaviorNodeTest, SelectorRunsMakeNoArenaCall)
{
    auto* priority = Build<Act::PriorityBehaviorSelector>({1, 5, 5, 2});
    auto* random = Build<Act::RandomBehaviorSelector>({0, 2, 2});
    qmgl::IMemoryAllocator* arena = System::get_behavior_allocator();
    const int32_t blocks = arena->GetAllocationCount();
    arena->ResetPeakUsedSize();
    const int64_t used = arena->GetUsedSize();
    for (int i = 0; i < 10; ++i) {
        priority->Run(board);
        random->Run(board);
    }
    EXPECT_EQ(arena->GetAllocationCount(), blocks);
    EXPECT_EQ(arena->GetPeakUsedSize(), used);  // not even a block taken and given back
    Act::DeleteBehaviorNode(priority);
    Act::DeleteBehaviorNode(random);
}

TEST_F(BehaviorNodeTest, LargeCompositesAndTreesReturnTheArenaToItsBaseline)
{
    qmgl::IMemoryAllocator* arena = System::get_behavior_allocator();
    const int64_t baseline = arena->GetUsedSize();
    // 100 children: the scratch arrays leave the stack for the arena.
    auto* priority = Act::NewBehaviorNode<Act::PriorityBehaviorSelector>(1);
    for (int32_t i = 0; i < 100; ++i) {
        auto* leaf = Act::NewBehaviorNode<RecordingLeaf>(&log, "L" + std::to_string(i), i % 7);
        leaf->result = Act::kBehaviorFailure;
        priority->PushChild(leaf);
    }
    ASSERT_EQ(priority->GetChildCount(), 100);
    EXPECT_EQ(priority->Run(board), Act::kBehaviorFailure);
    EXPECT_EQ(Calls("Run").front(), "L6");  // priority 6, lowest position
    EXPECT_EQ(Calls("Run").size(), 100u);
    auto* outer = Act::NewBehaviorNode<Act::RandomBehaviorSelector>(1);
    outer->PushChild(priority);
    Act::DeleteBehaviorNode(outer);
    EXPECT_EQ(arena->GetUsedSize(), baseline);
    EXPECT_EQ(Calls("Destroy").size(), 100u);
}

// Takes every block the behaviour arena still has.
std::vector<void*> HoardBehaviorArena()
{
    qmgl::IMemoryAllocator* arena = System::get_behavior_allocator();
    std::vector<void*> hoard;
    for (uint64_t size : {uint64_t{4096}, uint64_t{16}}) {
        for (void* block = arena->Allocate(size, &qmgl::kDefaultTag); block != nullptr;
             block = arena->Allocate(size, &qmgl::kDefaultTag))
            hoard.push_back(block);
    }
    return hoard;
}

TEST_F(BehaviorNodeTest, WithoutScratchMemoryALargeSelectorRunsNothing)
{
    auto* priority = Act::NewBehaviorNode<Act::PriorityBehaviorSelector>(1);
    auto* random = Act::NewBehaviorNode<Act::RandomBehaviorSelector>(1);
    for (int32_t i = 0; i < 70; ++i) {
        priority->PushChild(Act::NewBehaviorNode<RecordingLeaf>(&log, "P", 1));
        random->PushChild(Act::NewBehaviorNode<RecordingLeaf>(&log, "R", 1));
    }
    std::vector<void*> hoard = HoardBehaviorArena();
    EXPECT_EQ(priority->Run(board), Act::kBehaviorFailure);
    EXPECT_EQ(random->Run(board), Act::kBehaviorFailure);
    EXPECT_TRUE(Calls("Check").empty());
    for (void* block : hoard)
        System::get_behavior_allocator()->Free(block);
    EXPECT_EQ(priority->Run(board), Act::kBehaviorSuccess);
    Act::DeleteBehaviorNode(priority);
    Act::DeleteBehaviorNode(random);
}

TEST_F(BehaviorNodeTest, AChildThatCannotBeListedGoesAndTheListStays)
{
    auto* selector = Build<Act::PriorityBehaviorSelector>({1, 1, 1, 1});  // the first block is full
    qmgl::IMemoryAllocator* arena = System::get_behavior_allocator();
    auto* extra = Act::NewBehaviorNode<RecordingLeaf>(&log, "X", 1);
    // Use up the arena so that the list cannot grow.
    std::vector<void*> hoard = HoardBehaviorArena();
    EXPECT_FALSE(selector->PushChild(extra));
    EXPECT_EQ(Calls("Destroy"), Strings{"X"});
    EXPECT_FALSE(selector->PushChild(nullptr));
    EXPECT_EQ(selector->GetChildCount(), 4);
    EXPECT_EQ(selector->Run(board), Act::kBehaviorSuccess);
    for (void* block : hoard)
        arena->Free(block);
    Act::DeleteBehaviorNode(selector);
}

// With room made for all of them, a list takes its children even while the
// arena has nothing left; a reserve without room changes nothing, and one
// below the room takes nothing.
TEST_F(BehaviorNodeTest, AReservedListTakesItsChildrenWithoutGrowing)
{
    constexpr int32_t kChildren = 12;  // past the first list's four and its doubling to eight
    auto* selector = Act::NewBehaviorNode<Act::PriorityBehaviorSelector>(1);
    std::vector<RecordingLeaf*> leaves;
    for (int32_t i = 0; i < kChildren + 1; ++i)
        leaves.push_back(Act::NewBehaviorNode<RecordingLeaf>(&log, "L", 1));
    ASSERT_TRUE(selector->Reserve(kChildren));
    qmgl::IMemoryAllocator* arena = System::get_behavior_allocator();
    const int64_t used = arena->GetUsedSize();
    EXPECT_TRUE(selector->Reserve(kChildren / 2));
    EXPECT_EQ(arena->GetUsedSize(), used);
    std::vector<void*> hoard = HoardBehaviorArena();
    for (int32_t i = 0; i < kChildren; ++i)
        EXPECT_TRUE(selector->PushChild(leaves[i])) << i;
    EXPECT_FALSE(selector->Reserve(kChildren + 1));
    EXPECT_EQ(selector->GetChildCount(), kChildren);
    EXPECT_EQ(selector->GetChild(kChildren - 1), leaves[kChildren - 1]);
    EXPECT_FALSE(selector->PushChild(leaves[kChildren]));  // no room: the child goes
    for (void* block : hoard)
        arena->Free(block);
    EXPECT_EQ(selector->Run(board), Act::kBehaviorSuccess);
    Act::DeleteBehaviorNode(selector);
}

}  // namespace

namespace {

struct TraceEntry {
    const BehaviorNode* node;
    int32_t result;
};

void RecordTrace(const BehaviorNode& node, int32_t result, void* argument)
{
    static_cast<std::vector<TraceEntry>*>(argument)->push_back(TraceEntry{&node, result});
}

TEST_F(BehaviorNodeTest, TheTraceHookSeesEveryRunChildAfterItsExitChildrenFirst)
{
    // An outer selector over an inner one (A fails, B succeeds) and C.
    auto* inner = Build<Act::PriorityBehaviorSelector>({2, 1});
    leaves[0]->result = Act::kBehaviorFailure;
    auto* outer = Act::NewBehaviorNode<Act::PriorityBehaviorSelector>(1);
    ASSERT_TRUE(outer->PushChild(inner));
    RecordingLeaf* c = Act::NewBehaviorNode<RecordingLeaf>(&log, "C", 0);
    ASSERT_TRUE(outer->PushChild(c));
    std::vector<TraceEntry> trace;
    Act::SetBehaviorTraceHook(&RecordTrace, &trace);
    EXPECT_EQ(Act::RunBehaviorChild(*outer, board), Act::kBehaviorSuccess);
    Act::SetBehaviorTraceHook(nullptr, nullptr);
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[0].node, leaves[0]);
    EXPECT_EQ(trace[0].result, Act::kBehaviorFailure);
    EXPECT_EQ(trace[1].node, leaves[1]);  // the first non-zero result: the chosen leaf
    EXPECT_EQ(trace[1].result, Act::kBehaviorSuccess);
    EXPECT_EQ(trace[2].node, inner);
    EXPECT_EQ(trace[3].node, outer);
    // Uninstalled, nothing more is told.
    EXPECT_EQ(Act::RunBehaviorChild(*outer, board), Act::kBehaviorSuccess);
    EXPECT_EQ(trace.size(), 4u);
    Act::DeleteBehaviorNode(outer);
}

}  // namespace
