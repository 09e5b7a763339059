// The menu state machine over states that log their lifecycle calls in one
// trace: start, push, back, change and the end of the machine in their call
// order, refused requests (pending, unknown, out of range, the current
// state's own id, detached states) and stack nodes that cannot be made.
#include "menu/menu_state_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/arena_exhaustion.h"
#include "support/arena_scope.h"
#include "system/memory/arenas.h"
#include "system/milestone_report.h"

namespace {

using Menu::MenuStateManager;

using MenuTrace = std::vector<std::string>;

class TraceState : public Menu::MenuStateBase {
public:
    TraceState(int32_t id, const char* name, MenuTrace* trace) : MenuStateBase(id), m_name(name), m_trace(trace) {}

    void Enter() override { Log("Enter"); }
    void Exit() override { Log("Exit"); }
    void Resume() override { Log("Resume"); }
    void Suspend() override { Log("Suspend"); }
    void OnEntered() override { Log("OnEntered"); }
    void Update() override
    {
        Log("Update");
        if (onUpdate) {
            // Once: a request is what one frame of the state asks for.
            std::function<void(TraceState&)> once = std::move(onUpdate);
            onUpdate = nullptr;
            once(*this);
        }
    }

    // Runs inside the next Update, as a state's own requests do.
    std::function<void(TraceState&)> onUpdate;

private:
    void Log(const char* call) { m_trace->push_back(m_name + "." + call); }

    std::string m_name;
    MenuTrace* m_trace;
};

class MenuStateManagerTest : public ::testing::Test {
public:  // the case scripts reach the rig through a reference
    void SetUp() override
    {
        ASSERT_TRUE(arenas.IsComplete());
        for (TraceState* state : {&a, &b, &c})
            manager.RegisterState(state);
    }
    // Start(A) and its first frame, then a clean trace.
    void Started()
    {
        ASSERT_TRUE(manager.Start(0));
        ASSERT_FALSE(manager.Update());
        trace.clear();
    }
    void Pushed(int32_t id)
    {
        ASSERT_TRUE(manager.RequestPush(id));
        manager.ApplyRequest();
        ASSERT_FALSE(manager.Update());
    }

    testsupport::ArenaScope arenas;
    MenuTrace trace;
    TraceState a{0, "A", &trace};
    TraceState b{1, "B", &trace};
    TraceState c{2, "C", &trace};
    MenuStateManager manager;
};

TEST_F(MenuStateManagerTest, LifecycleCallsRunInTheirOrder)
{
    struct Case {
        const char* name;
        std::function<void(MenuStateManagerTest&)> script;
        MenuTrace trace;
        int32_t depth;
    };
    const Case cases[] = {
        {"start with an unregistered id",
         [](MenuStateManagerTest& t) {
             EXPECT_FALSE(t.manager.Start(7));
             EXPECT_EQ(t.manager.GetStackTop(), nullptr);
             EXPECT_FALSE(t.manager.Start(-1));
             ASSERT_TRUE(t.manager.Start(0));
             EXPECT_FALSE(t.manager.Start(Menu::kStateNone));
             EXPECT_EQ(t.manager.GetStackTop(), &t.a) << "a refused start leaves the stack";
         },
         {"A.Enter"}, 1},
        {"start, then update",
         [](MenuStateManagerTest& t) {
             ASSERT_TRUE(t.manager.Start(0));
             t.trace.push_back("|");
             EXPECT_FALSE(t.manager.Update());
         },
         {"A.Enter", "|", "A.Update"}, 1},
        {"push A to B",
         [](MenuStateManagerTest& t) {
             t.Started();
             ASSERT_TRUE(t.manager.RequestPush(1));
             t.manager.ApplyRequest();
             t.trace.push_back("|");
             EXPECT_FALSE(t.manager.Update());
             EXPECT_EQ(t.manager.GetCurrentState(), &t.b);
             EXPECT_EQ(t.manager.GetPreviousState(), &t.a);
         },
         {"|", "A.Suspend", "B.Enter", "B.OnEntered", "B.Update"}, 2},
        {"back from B",
         [](MenuStateManagerTest& t) {
             t.Started();
             t.Pushed(1);
             t.trace.clear();
             t.b.RequestBack();
             t.b.ApplyRequest();
             EXPECT_FALSE(t.manager.Update());
         },
         {"B.Exit", "A.Resume", "A.OnEntered", "A.Update"}, 1},
        {"change A to C from A's update",
         [](MenuStateManagerTest& t) {
             t.Started();
             t.a.onUpdate = [](TraceState& self) {
                 self.RequestChange(2);
                 self.ApplyRequest();
             };
             EXPECT_FALSE(t.manager.Update());
             t.trace.push_back("|");
             EXPECT_FALSE(t.manager.Update());
             EXPECT_EQ(t.manager.GetCurrentId(), 2);
         },
         {"A.Update", "|", "A.Exit", "C.Enter", "C.OnEntered", "C.Update"}, 1},
        {"back from the only state ends the machine in the same update",
         [](MenuStateManagerTest& t) {
             t.Started();
             t.a.onUpdate = [](TraceState& self) {
                 self.RequestBack();
                 self.ApplyRequest();
             };
             EXPECT_TRUE(t.manager.Update());
             t.trace.push_back("|");
             EXPECT_TRUE(t.manager.Update()) << "a done machine stays done";
         },
         {"A.Update", "A.Exit", "|"}, 0},
        {"change after push in one frame: the push wins",
         [](MenuStateManagerTest& t) {
             t.Started();
             ASSERT_TRUE(t.manager.RequestPush(1));
             t.manager.RequestChange(2);
             t.manager.RequestBack();
             EXPECT_FALSE(t.manager.RequestPush(2));
             EXPECT_EQ(t.manager.GetRequestKind(), Menu::kRequestPush);
             EXPECT_EQ(t.manager.GetRequestedId(), 1);
             t.manager.ApplyRequest();
             t.manager.ApplyRequest();  // applied once only
             EXPECT_FALSE(t.manager.Update());
             EXPECT_EQ(t.manager.GetRequestKind(), Menu::kRequestNone);
             EXPECT_TRUE(t.manager.RequestPush(2)) << "the next frame takes requests again";
         },
         {"A.Suspend", "B.Enter", "B.OnEntered", "B.Update"}, 2},
        {"requests for ids 23 and above, negative or unregistered",
         [](MenuStateManagerTest& t) {
             t.Started();
             for (int32_t id : {23, 24, 1000, -1, 7}) {
                 EXPECT_FALSE(t.manager.RequestPush(id)) << id;
                 t.manager.RequestChange(id);
                 EXPECT_EQ(t.manager.GetRequestKind(), Menu::kRequestNone) << id;
             }
             t.manager.ApplyRequest();
             EXPECT_FALSE(t.manager.Update());
         },
         {"A.Update"}, 1},
        {"a request for the current state's own id is refused",
         [](MenuStateManagerTest& t) {
             t.Started();
             EXPECT_FALSE(t.manager.RequestPush(0));
             t.manager.RequestChange(0);
             EXPECT_EQ(t.manager.GetRequestKind(), Menu::kRequestNone);
             // The menu does not lock up: the next request is taken.
             EXPECT_TRUE(t.manager.RequestPush(1));
             t.manager.ApplyRequest();
             EXPECT_FALSE(t.manager.Update());
         },
         {"A.Suspend", "B.Enter", "B.OnEntered", "B.Update"}, 2},
        {"two backs in a row come home to the first state's id",
         [](MenuStateManagerTest& t) {
             t.Started();
             t.Pushed(1);
             t.Pushed(2);
             t.trace.clear();
             for (int32_t i = 0; i < 2; ++i) {
                 t.manager.RequestBack();
                 t.manager.ApplyRequest();
                 EXPECT_FALSE(t.manager.Update());
             }
             EXPECT_EQ(t.manager.GetCurrentState(), &t.a);
             EXPECT_EQ(t.manager.GetCurrentId(), 0);
             EXPECT_FALSE(t.manager.RequestPush(0)) << "A's own id";
             EXPECT_TRUE(t.manager.RequestPush(2));
         },
         {"C.Exit", "B.Resume", "B.OnEntered", "B.Update", "B.Exit", "A.Resume", "A.OnEntered", "A.Update"}, 1},
        {"after UnregisterAll a state's requests do nothing",
         [](MenuStateManagerTest& t) {
             t.Started();
             t.manager.UnregisterAll();
             EXPECT_EQ(t.a.GetManager(), nullptr);
             EXPECT_EQ(t.c.GetManager(), nullptr);
             EXPECT_FALSE(t.a.RequestPush(1));
             t.a.RequestChange(1);
             t.a.RequestBack();
             t.a.ApplyRequest();
             EXPECT_EQ(t.manager.GetRequestKind(), Menu::kRequestNone);
             EXPECT_FALSE(t.manager.IsRegistered(0));
             EXPECT_EQ(t.manager.GetCurrentState(), nullptr);
             EXPECT_TRUE(t.manager.Update()) << "nothing on the stack";
         },
         {}, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        manager.UnregisterAll();
        trace.clear();
        for (TraceState* state : {&a, &b, &c}) {
            state->onUpdate = nullptr;
            manager.RegisterState(state);
        }
        test.script(*this);
        EXPECT_EQ(trace, test.trace);
        EXPECT_EQ(manager.GetStackDepth(), test.depth);
    }
}

TEST_F(MenuStateManagerTest, TheFirstStateOfAnIdKeepsIt)
{
    TraceState second{0, "A2", &trace};
    manager.RegisterState(&second);
    manager.RegisterState(nullptr);
    EXPECT_EQ(second.GetManager(), &manager) << "the second is still told its manager";
    ASSERT_TRUE(manager.Start(0));
    EXPECT_EQ(trace, (MenuTrace{"A.Enter"}));

    // An id given before registration keys the state (the second map
    // detail object).
    TraceState fifth{3, "E", &trace};
    fifth.SetId(5);
    manager.RegisterState(&fifth);
    EXPECT_TRUE(manager.IsRegistered(5));
    EXPECT_FALSE(manager.IsRegistered(3));
    TraceState outside{Menu::kStateNone, "X", &trace};
    manager.RegisterState(&outside);
    EXPECT_FALSE(manager.IsRegistered(Menu::kStateNone));
}

TEST_F(MenuStateManagerTest, StackNodesThatCannotBeMadeRefuseWithoutThrowing)
{
    Started();
    testsupport::ArenaExhaustion full(System::get_game_allocator());
    // A push or change without a node is dropped; the machine runs on and
    // the next request is taken.
    for (const bool push : {true, false}) {
        SCOPED_TRACE(push);
        if (push)
            ASSERT_TRUE(manager.RequestPush(1));
        else
            manager.RequestChange(1);
        manager.ApplyRequest();
        EXPECT_EQ(manager.GetRequestKind(), Menu::kRequestNone);
        EXPECT_EQ(manager.GetStackTop(), &a);
        EXPECT_FALSE(manager.Update());
        EXPECT_EQ(manager.GetStackDepth(), 1);
    }
    EXPECT_EQ(trace, (MenuTrace{"A.Update", "A.Update"}));
    EXPECT_FALSE(manager.Start(1)) << "no node for the started state";
    EXPECT_EQ(manager.GetStackTop(), &a);
    EXPECT_EQ(manager.GetStackDepth(), 1);
    full.FreeAll();
    EXPECT_TRUE(manager.Start(1));
}

// A script follows the menus by their milestones: a state opens when it is
// entered and closes when it exits, and one that a push suspends stays open.
TEST_F(MenuStateManagerTest, EachStateSaysWhenItOpensAndCloses)
{
    std::vector<std::string> lines;
    System::SetMilestoneListener(
        [](void* context, const char* line) { static_cast<std::vector<std::string>*>(context)->push_back(line); },
        &lines);
    ASSERT_TRUE(manager.Start(0));
    ASSERT_FALSE(manager.Update());
    Pushed(1);
    b.RequestBack();
    b.ApplyRequest();
    ASSERT_FALSE(manager.Update());
    a.RequestChange(2);
    a.ApplyRequest();
    ASSERT_FALSE(manager.Update());
    c.RequestBack();
    c.ApplyRequest();
    EXPECT_TRUE(manager.Update());
    System::SetMilestoneListener(nullptr, nullptr);
    const std::vector<std::string> expected = {"menu: title menu opens", "menu: pause opens",
                                               "menu: pause closes",     "menu: title menu closes",
                                               "menu: inventory opens",  "menu: inventory closes"};
    EXPECT_EQ(lines, expected);
}

}  // namespace
