// The state chart over the game arena: which transition fires and what
// Dispatch answers, handlers entered and left, re-entry (a dispatch, a
// Destroy, new states) refused, descriptions that cannot be added,
// allocation failures, single ownership of captured state, and Destroy
// giving back every byte and every captured state.
#include "system/state_chart.h"

#include <gtest/gtest.h>

#include <cstddef>

#include <string>
#include <vector>

#include "qmgl/core/memory_allocator.h"
#include "support/arena_scope.h"
#include "system/memory/arena_failure_countdown.h"
#include "system/memory/arenas.h"
#include "system/state_chart_make.h"

namespace {

using System::StateChart;
using System::StateChartDescription;
using System::StateChartEvent;
using System::StateChartTail;

constexpr uint64_t kChartStates = 3;

// Counts destructions of captured state: a moved-from probe counts nothing.
class DestroyProbe {
public:
    explicit DestroyProbe(int* destroyed) : m_destroyed(destroyed) {}
    DestroyProbe(DestroyProbe&& other) noexcept : m_destroyed(other.m_destroyed) { other.m_destroyed = nullptr; }
    DestroyProbe(const DestroyProbe&) = delete;
    ~DestroyProbe()
    {
        if (m_destroyed != nullptr)
            ++*m_destroyed;
    }

private:
    int* m_destroyed;
};

// A handler that logs its calls and answers `handleResult`.
class LoggingHandler final : public System::StateChartHandler {
public:
    LoggingHandler(std::vector<std::string>* log, const char* name, void* data)
        : m_log(log), m_name(name), m_data(data)
    {
    }
    void* Enter(StateChart*, void*) override
    {
        m_log->push_back(std::string("enter ") + m_name);
        return m_data;
    }
    void Exit(void* data, StateChart*) override
    {
        m_log->push_back(std::string("exit ") + m_name + (data == m_data ? "" : " (wrong data)"));
    }
    int32_t Handle(void*, const StateChartEvent&, bool isUpdate) override
    {
        m_log->push_back(std::string("handle ") + m_name + (isUpdate ? " update" : " event"));
        return handleResult;
    }
    int32_t handleResult = -1;

private:
    std::vector<std::string>* m_log;
    const char* m_name;
    void* m_data;
};

class StateChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        m_baseline = Arena()->GetUsedSize();
    }
    static qmgl::IMemoryAllocator* Arena() { return System::get_game_allocator(); }
    int64_t UsedSinceSetUp() const { return Arena()->GetUsedSize() - m_baseline; }

    // An action that logs `name`.
    System::StateChartAction Log(const char* name)
    {
        return System::MakeStateChartAction([this, name](void*, void*) { log.push_back(name); });
    }
    System::StateChartGuard Answer(const char* name, bool answer)
    {
        return System::MakeStateChartGuard([this, name, answer](void*, void*) {
            log.push_back(name);
            return answer;
        });
    }
    void Build(uint64_t count = kChartStates)
    {
        chart.AllocateStates(count, tails);
    }
    template <std::size_t G, std::size_t A>
    void Add(int32_t from, int32_t target, System::StateChartGuard (&&guards)[G],
             System::StateChartAction (&&actions)[A])
    {
        StateChartDescription description(from, target);
        EXPECT_TRUE(description.SetGuards(std::move(guards)));
        EXPECT_TRUE(description.SetActions(std::move(actions)));
        EXPECT_TRUE(chart.AddTransition(description, tails));
    }
    // Without guards.
    template <std::size_t A>
    void Add(int32_t from, int32_t target, System::StateChartAction (&&actions)[A])
    {
        StateChartDescription description(from, target);
        EXPECT_TRUE(description.SetActions(std::move(actions)));
        EXPECT_TRUE(chart.AddTransition(description, tails));
    }
    // Neither guards nor actions.
    void Add(int32_t from, int32_t target)
    {
        StateChartDescription description(from, target);
        EXPECT_TRUE(chart.AddTransition(description, tails));
    }
    int32_t Update()
    {
        return chart.Dispatch(this, StateChartEvent{&frameData, &System::kStateChartUpdateEvent}, true);
    }

    testsupport::ArenaScope m_arenas;
    int64_t m_baseline = 0;
    StateChart chart;
    StateChartTail tails[8] = {};
    std::vector<std::string> log;
    int frameData = 0;
};

TEST_F(StateChartTest, RefusingGuardSkipsToTheInternalTransitionAfterIt)
{
    Build();
    Add(0, 1, {Answer("refuse", false), Answer("never asked", true)}, {Log("first")});
    Add(0, System::kStateChartInternal, {Log("second a"), Log("second b")});
    chart.Start(this);

    EXPECT_EQ(Update(), System::kStateChartInternal);
    EXPECT_EQ(log, (std::vector<std::string>{"refuse", "second a", "second b"}));
    EXPECT_EQ(chart.GetCurrentState(), 0);
}

TEST_F(StateChartTest, TransitionMovesAndTellsTheNewState)
{
    Build();
    Add(0, 2, {Answer("accept", true)}, {Log("move")});
    Add(2, 1);
    chart.Start(this);

    EXPECT_EQ(Update(), 2);
    EXPECT_EQ(chart.GetCurrentState(), 2);
    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(Update(), System::kStateChartNone) << "state 1 has no transitions";
    EXPECT_EQ(chart.GetCurrentState(), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"accept", "move"}));
}

TEST_F(StateChartTest, TransitionToNoneAnswersTheHandlerAndKeepsTheState)
{
    struct Case {
        const char* name;
        bool withHandler;
        int32_t expected;
    };
    const Case cases[] = {{"handler answering 7", true, 7}, {"no handler", false, System::kStateChartNone}};
    for (const Case& c : cases) {
        StateChart local;
        StateChartTail localTails[2] = {};
        int data = 0;
        LoggingHandler handler(&log, "s0", &data);
        handler.handleResult = 7;
        local.AllocateStates(2, localTails);
        if (c.withHandler)
            local.SetHandler(0, &handler);
        StateChartDescription description(0, System::kStateChartNone);
        ASSERT_TRUE(description.SetActions({Log("fired")}));
        local.AddTransition(description, localTails);
        local.Start(this);
        log.clear();

        EXPECT_EQ(local.Dispatch(this, StateChartEvent{&frameData, &System::kStateChartUpdateEvent}, true),
                  c.expected)
            << c.name;
        EXPECT_EQ(local.GetCurrentState(), 0) << c.name;
        EXPECT_EQ(log.back(), "fired") << c.name;
    }
}

TEST_F(StateChartTest, OnlyUpdateEventsWithDataFireTransitions)
{
    const System::StateChartEventType other{};
    Build();
    Add(0, 1, {Answer("guard", true)}, {Log("fired")});
    chart.Start(this);

    EXPECT_EQ(chart.Dispatch(this, StateChartEvent{&frameData, &other}, true), System::kStateChartNone);
    EXPECT_EQ(chart.Dispatch(this, StateChartEvent{nullptr, &System::kStateChartUpdateEvent}, true),
              System::kStateChartNone);
    EXPECT_TRUE(log.empty()) << "not even a guard is asked";
    EXPECT_EQ(chart.GetCurrentState(), 0);
}

TEST_F(StateChartTest, DispatchFromInsideAnActionIsRefused)
{
    int32_t inner = 0;
    Build();
    StateChartDescription description(0, 1);
    ASSERT_TRUE(description.SetActions({System::MakeStateChartAction([this, &inner](void*, void*) {
        inner = chart.Dispatch(this, StateChartEvent{&frameData, &System::kStateChartUpdateEvent}, true);
    })}));
    chart.AddTransition(description, tails);
    chart.Start(this);

    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(inner, System::kStateChartNone);
    EXPECT_EQ(chart.GetCurrentState(), 1) << "the refused dispatch moved nothing";
}

TEST_F(StateChartTest, HandlersAreEnteredAndLeftWithTheirData)
{
    int data0 = 0;
    int data2 = 0;
    LoggingHandler first(&log, "s0", &data0);
    LoggingHandler third(&log, "s2", &data2);
    Build();
    chart.SetHandler(0, &first);
    chart.SetHandler(2, &third);
    Add(0, 1, {Log("to 1")});
    Add(1, 2, {Log("to 2")});
    chart.Start(this);
    EXPECT_EQ(chart.GetCurrentData(), &data0);

    EXPECT_EQ(Update(), 1);
    EXPECT_EQ(chart.GetCurrentData(), nullptr) << "a state without a handler has no data";
    EXPECT_EQ(Update(), 2);
    chart.ExitCurrentState();
    // Actions run before the new state is entered; leaving state 1 calls no Exit.
    EXPECT_EQ(log, (std::vector<std::string>{"enter s0", "handle s0 update", "to 1", "exit s0", "to 2",
                                             "enter s2", "exit s2"}));
    EXPECT_EQ(chart.GetCurrentData(), nullptr);
}

TEST_F(StateChartTest, HandlerAnswerOutsideUpdatesEndsTheDispatch)
{
    struct Case {
        int32_t handlerAnswer;
        int32_t expected;
    };
    const Case cases[] = {{5, 0}, {System::kStateChartInternal, System::kStateChartInternal}};
    for (const Case& c : cases) {
        int data = 0;
        LoggingHandler handler(&log, "s0", &data);
        handler.handleResult = c.handlerAnswer;
        StateChart local;
        StateChartTail localTails[2] = {};
        local.AllocateStates(2, localTails);
        local.SetHandler(0, &handler);
        StateChartDescription description(0, 1);
        local.AddTransition(description, localTails);
        local.Start(this);

        EXPECT_EQ(local.Dispatch(this, StateChartEvent{&frameData, &System::kStateChartUpdateEvent}, false),
                  c.expected)
            << c.handlerAnswer;
        EXPECT_EQ(local.GetCurrentState(), 0) << c.handlerAnswer;
        local.ExitCurrentState();
    }
}

TEST_F(StateChartTest, DescriptionsOutsideTheChartAreIgnored)
{
    struct Case {
        const char* name;
        int32_t from;
        int32_t target;
    };
    const Case cases[] = {
        {"from past the states", 3, 1},
        {"negative from", -1, 1},
        {"target past the states", 0, 3},
        {"target below -2", 0, -3},
    };
    int destroyed = 0;
    Build();
    for (const Case& c : cases) {
        StateChartDescription description(c.from, c.target);
        ASSERT_TRUE(description.SetActions(
            {System::MakeStateChartAction([probe = DestroyProbe(&destroyed)](void*, void*) {})}))
            << c.name;
        EXPECT_FALSE(chart.AddTransition(description, tails)) << c.name;
        EXPECT_EQ(description.GetActionCount(), 1u) << c.name << ": the description keeps its arrays";
    }
    EXPECT_EQ(destroyed, 4) << "each ignored description released its captured state";
    chart.Start(this);
    EXPECT_EQ(Update(), System::kStateChartNone);
    EXPECT_EQ(chart.GetCurrentState(), 0);
    EXPECT_EQ(Update(), System::kStateChartNone) << "the chart still reads its own states";
}

TEST_F(StateChartTest, DestroyRunsEveryManageThunkAndGivesTheArenaBack)
{
    int destroyed = 0;
    {
        StateChart local;
        StateChartTail localTails[kChartStates] = {};
        local.AllocateStates(kChartStates, localTails);
        for (int32_t from = 0; from < 3; ++from) {
            StateChartDescription description(from, (from + 1) % 3);
            ASSERT_TRUE(description.SetGuards(
                {System::MakeStateChartGuard([probe = DestroyProbe(&destroyed)](void*, void*) { return true; })}));
            ASSERT_TRUE(description.SetActions(
                {System::MakeStateChartAction([probe = DestroyProbe(&destroyed)](void*, void*) {}),
                 System::MakeStateChartAction([](void*, void*) {})}));
            local.AddTransition(description, localTails);
        }
        local.Start(this);
        EXPECT_EQ(local.Dispatch(this, StateChartEvent{&frameData, &System::kStateChartUpdateEvent}, true), 1);
        EXPECT_GT(UsedSinceSetUp(), 0);
        local.Destroy();
        EXPECT_EQ(destroyed, 6);
        EXPECT_EQ(UsedSinceSetUp(), 0);
        EXPECT_EQ(local.Dispatch(this, StateChartEvent{&frameData, &System::kStateChartUpdateEvent}, true),
                  System::kStateChartNone);
    }
    EXPECT_EQ(destroyed, 6) << "the destructor after Destroy releases nothing twice";
    EXPECT_EQ(UsedSinceSetUp(), 0);
}

TEST_F(StateChartTest, AllocationFailuresLeaveFewerStatesOrTransitions)
{
    // The state array fails: no states, nothing to dispatch to.
    ASSERT_TRUE(System::SetArenaFailureCountdown(System::kArenaGame, 0));
    EXPECT_FALSE(chart.AllocateStates(kChartStates, tails));
    chart.Start(this);
    EXPECT_FALSE(chart.IsStarted());
    EXPECT_EQ(Update(), System::kStateChartNone);

    // The node fails: the transition is missing and its arrays are freed.
    int destroyed = 0;
    ASSERT_TRUE(System::SetArenaFailureCountdown(System::kArenaGame, -1));
    Build();
    {
        StateChartDescription description(0, 1);
        ASSERT_TRUE(description.SetActions(
            {System::MakeStateChartAction([probe = DestroyProbe(&destroyed)](void*, void*) {})}));
        ASSERT_TRUE(System::SetArenaFailureCountdown(System::kArenaGame, 0));
        EXPECT_FALSE(chart.AddTransition(description, tails));
        EXPECT_TRUE(System::HasArenaFailureFired(System::kArenaGame));
    }
    EXPECT_EQ(destroyed, 1);
    chart.Start(this);
    EXPECT_EQ(Update(), System::kStateChartNone);

    // The captured state of a callable fails: the description is refused.
    ASSERT_TRUE(System::SetArenaFailureCountdown(System::kArenaGame, 0));
    {
        StateChartDescription description(0, 1);
        EXPECT_FALSE(description.SetActions(
            {System::MakeStateChartAction([probe = DestroyProbe(&destroyed)](void*, void*) {}), Log("plain")}));
        EXPECT_FALSE(chart.AddTransition(description, tails)) << "a broken description is refused";
    }
    EXPECT_EQ(Update(), System::kStateChartNone);
    EXPECT_TRUE(log.empty());
    chart.Destroy();
    System::SetArenaFailureCountdown(System::kArenaGame, -1);
    EXPECT_EQ(UsedSinceSetUp(), 0);
}

TEST_F(StateChartTest, DestroyAndNewStatesAreRefusedDuringADispatch)
{
    bool destroyed = true;
    bool reallocated = true;
    Build();
    StateChartDescription description(0, 1);
    ASSERT_TRUE(description.SetActions({System::MakeStateChartAction([this, &destroyed, &reallocated](void*, void*) {
        destroyed = chart.Destroy();
        StateChartTail otherTails[kChartStates] = {};
        reallocated = chart.AllocateStates(kChartStates, otherTails);
    })}));
    ASSERT_TRUE(chart.AddTransition(description, tails));
    chart.Start(this);

    EXPECT_EQ(Update(), 1) << "the walked list was still there";
    EXPECT_FALSE(destroyed);
    EXPECT_FALSE(reallocated);
    EXPECT_EQ(chart.GetCurrentState(), 1);
    EXPECT_TRUE(chart.Destroy()) << "outside the dispatch";
    EXPECT_EQ(UsedSinceSetUp(), 0);
    EXPECT_EQ(Update(), System::kStateChartNone);
}

TEST_F(StateChartTest, ACallableOwnsItsCapturedStateAlone)
{
    int destroyed = 0;
    {
        // Never handed to a description: it destroys its state as it goes.
        System::StateChartAction unused = System::MakeStateChartAction([probe = DestroyProbe(&destroyed)](void*, void*) {});
        ASSERT_FALSE(unused.IsEmpty());
        EXPECT_GT(UsedSinceSetUp(), 0);
    }
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(UsedSinceSetUp(), 0);

    // Moving hands the state over: it is destroyed once, by the last owner.
    {
        System::StateChartAction first = System::MakeStateChartAction([probe = DestroyProbe(&destroyed)](void*, void*) {});
        System::StateChartAction second(std::move(first));
        EXPECT_TRUE(first.IsEmpty());
        System::StateChartAction third = Log("plain");
        third = std::move(second);
        EXPECT_EQ(destroyed, 1) << "nothing destroyed while an owner holds it";
    }
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(UsedSinceSetUp(), 0);

    // The array fails: the callable stays with the caller's list, which
    // destroys it once; the description holds nothing to free again.
    System::StateChartAction kept = System::MakeStateChartAction([probe = DestroyProbe(&destroyed)](void*, void*) {});
    {
        StateChartDescription description(0, 1);
        ASSERT_TRUE(System::SetArenaFailureCountdown(System::kArenaGame, 0));
        EXPECT_FALSE(description.SetActions({std::move(kept)}));
        System::SetArenaFailureCountdown(System::kArenaGame, -1);
        EXPECT_EQ(destroyed, 3);
        EXPECT_EQ(description.GetActionCount(), 0u);
    }
    EXPECT_TRUE(kept.IsEmpty());
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(UsedSinceSetUp(), 0);
}

}  // namespace
