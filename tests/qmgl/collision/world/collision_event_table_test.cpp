// Event-handler groups: who meets whom, the fire rule over a contact's
// steps, claims, shared counters, re-entry from a handler and removed
// objects, driven through a world's Update and DispatchEvents.
#include "qmgl/collision/world/collision_event_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "collision_world_fixture.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/collision_task.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/core/debug_check.h"
#include "support/expect_debug_checks.h"

namespace {

using Math::Vector4;
using qmgl::CCollisionObject;
using qmgl::S_COLLISION_EVENT_DESC;
using qmgl::S_COLLISION_EVENT_GROUP;

struct Event {
    const S_COLLISION_EVENT_GROUP* group;
    CCollisionObject* a;
    CCollisionObject* b;
    uint64_t count;
    bool hasData;
};

class RecordingHandler : public qmgl::ICollisionEventHandler {
public:
    void OnEvent(S_COLLISION_EVENT_GROUP* group, CCollisionObject* a, CCollisionObject* b, uint64_t count,
                 void* contactData) override
    {
        events.push_back(Event{group, a, b, count, contactData != nullptr});
        if (onEvent)
            onEvent(a, b);
    }
    std::vector<uint64_t> Counts() const
    {
        std::vector<uint64_t> counts;
        for (const Event& e : events)
            counts.push_back(e.count);
        return counts;
    }
    std::vector<Event> events;
    std::function<void(CCollisionObject*, CCollisionObject*)> onEvent;
};

// Contact listeners get the record bound to their argument 0, so the count
// lives outside the callable.
int g_listenerCalls = 0;

uint64_t CountCall(void* record, void*, void*, void*)
{
    if (record != nullptr)
        ++g_listenerCalls;
    return 1;
}

class EventGroupTest : public collisiontest::WorldFixture {
protected:
    // Two spheres of radius 1, 1.5 apart: in contact.
    void MakePair()
    {
        a = Add(rig.system->CreateSphere(Vector4{0, 0, 0, 0}, 1.0f));
        b = Add(rig.system->CreateSphere(Vector4{1.5f, 0, 0, 0}, 1.0f));
    }
    // One step with a moved (so queued) and the events dispatched; `apart`
    // moves it out of reach.
    void Step(bool apart = false)
    {
        wiggle = -wiggle;
        a->SetPosition(Vector4{apart ? -5.0f : 0.0f, wiggle, 0, 0});
        ASSERT_TRUE(world->Update(false, false, false, true, false, nullptr, nullptr, 0, false));
        ASSERT_TRUE(world->DispatchEvents(false, nullptr));
    }
    int64_t Install(uint32_t mode, uint64_t threshold, uint64_t flags, uint64_t mapIndex = 0)
    {
        S_COLLISION_EVENT_DESC desc;
        desc.mode = mode;
        desc.threshold = threshold;
        desc.flags = flags;
        desc.mapIndex = mapIndex;
        return world->AddEventHandler(desc, &handler);
    }

    RecordingHandler handler;
    CCollisionObject* a = nullptr;
    CCollisionObject* b = nullptr;
    float wiggle = 0.01f;
};

TEST_F(EventGroupTest, FireRuleOverFiveStepsAndASeparation)
{
    constexpr uint64_t kSep = qmgl::kCollisionSeparation;
    struct Case {
        const char* name;
        uint64_t threshold;
        uint64_t flags;
        std::vector<uint64_t> counts;
    };
    const Case cases[] = {
        {"threshold 0, flags 0: the first step", 0, 0, {0}},
        {"threshold 0, flags 7: every step", 0, 7, {0, 1, 2, 3, 4}},
        {"threshold 2, flags 1: the first three", 2, 1, {0, 1, 2}},
        {"threshold 2, flags 3: from the third on", 2, 3, {2, 3, 4}},
        {"flags 8: the first step and the separation", 0, 8, {0, kSep}},
        {"threshold all bits: the separation only", kSep, 0, {kSep}},
    };
    MakePair();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler.events.clear();
        const int64_t group = Install(qmgl::kEventModeParty, c.threshold, c.flags);
        ASSERT_EQ(group, 0);
        ASSERT_TRUE(world->AddPartyEventMember(0, a));
        ASSERT_TRUE(world->AddPartyEventMember(0, b));
        for (int i = 0; i < 5; ++i)
            Step();
        Step(true);
        Step(true);
        EXPECT_EQ(handler.Counts(), c.counts);
        for (const Event& e : handler.events)
            EXPECT_EQ(e.hasData, e.count != kSep) << "a separation passes no contact data";
        ASSERT_TRUE(world->RemoveEventHandler(0));
    }
}

TEST_F(EventGroupTest, WhoMeetsWhomByGroupKind)
{
    MakePair();
    struct Case {
        const char* name;
        uint32_t mode;
        uint32_t sideA;
        uint32_t sideB;
        bool fires;
    };
    const Case cases[] = {
        {"pair group, same side", qmgl::kEventModePair, 1, 1, false},
        {"pair group, opposite sides", qmgl::kEventModePair, 0, 1, true},
        {"pair group, opposite the other way", qmgl::kEventModePair, 1, 0, true},
        {"party group", qmgl::kEventModeParty, 0, 0, true},
        {"one exclusive group for both", qmgl::kEventModeExclusive, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler.events.clear();
        ASSERT_EQ(Install(c.mode, 0, 7), 0);
        if (c.mode == qmgl::kEventModePair) {
            ASSERT_TRUE(world->AddPairEventMember(0, a, c.sideA));
            ASSERT_TRUE(world->AddPairEventMember(0, b, c.sideB));
            EXPECT_FALSE(world->AddPartyEventMember(0, a)) << "wrong mode";
        } else if (c.mode == qmgl::kEventModeParty) {
            ASSERT_TRUE(world->AddPartyEventMember(0, a));
            ASSERT_TRUE(world->AddPartyEventMember(0, b));
        } else {
            ASSERT_TRUE(world->AddExclusiveEventMember(0, a));
            ASSERT_TRUE(world->AddExclusiveEventMember(0, b));
            EXPECT_EQ(a->exclusive, 1);
        }
        Step();
        EXPECT_EQ(!handler.events.empty(), c.fires);
        ASSERT_TRUE(world->RemoveEventHandler(0));
        EXPECT_EQ(a->groupBits, 0u);
        EXPECT_EQ(a->exclusive, 0);
    }
    // Two exclusive groups of different membership do meet.
    ASSERT_EQ(Install(qmgl::kEventModeExclusive, 0, 7), 0);
    ASSERT_EQ(Install(qmgl::kEventModeExclusive, 0, 7), 1);
    ASSERT_TRUE(world->AddExclusiveEventMember(0, a));
    ASSERT_TRUE(world->AddExclusiveEventMember(1, b));
    EXPECT_FALSE(world->AddExclusiveEventMember(1, a)) << "an exclusive member joins nothing else";
    handler.events.clear();
    Step();
    EXPECT_FALSE(handler.events.empty());
}

TEST_F(EventGroupTest, ClaimedContactsSkipTheContactListeners)
{
    MakePair();
    int& listenerCalls = g_listenerCalls;
    listenerCalls = 0;
    qmgl::CCollisionFunctionCallable listener(&CountCall, nullptr);
    ASSERT_TRUE(world->AddListener(0, 1, 0, &listener));
    Step();
    EXPECT_EQ(listenerCalls, 1) << "no group: the listener has the contact";
    for (uint64_t flags : {uint64_t{0}, uint64_t{qmgl::kEventFlagPassThrough}}) {
        SCOPED_TRACE(testing::Message() << "flags " << flags);
        listenerCalls = 0;
        ASSERT_EQ(Install(qmgl::kEventModeParty, 0, flags | qmgl::kEventFlagRepeat), 0);
        ASSERT_TRUE(world->AddPartyEventMember(0, a));
        ASSERT_TRUE(world->AddPartyEventMember(0, b));
        Step();
        EXPECT_EQ(listenerCalls, flags == 0 ? 0 : 1);
        ASSERT_TRUE(world->RemoveEventHandler(0));
    }
}

TEST_F(EventGroupTest, GroupsAreReusedAndThe33rdIsRefused)
{
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(Install(qmgl::kEventModePair, 0, 7), i);
    EXPECT_EQ(Install(qmgl::kEventModePair, 0, 7), -1);
    ASSERT_TRUE(world->RemoveEventHandler(1));
    EXPECT_FALSE(world->RemoveEventHandler(1));
    EXPECT_FALSE(world->IsEventGroupInstalled(1));
    EXPECT_EQ(Install(qmgl::kEventModePair, 0, 7), 1);
    EXPECT_FALSE(world->RemoveEventHandler(32));
    EXPECT_FALSE(world->IsEventGroupInstalled(32));
}

TEST_F(EventGroupTest, SharedMapFiresOnlyTheLowerGroup)
{
    MakePair();
    for (uint64_t secondMap : {uint64_t{0}, uint64_t{1}}) {
        SCOPED_TRACE(testing::Message() << "second map " << secondMap);
        handler.events.clear();
        ASSERT_EQ(Install(qmgl::kEventModeParty, 0, 7, 0), 0);
        ASSERT_EQ(Install(qmgl::kEventModeParty, 0, 7, secondMap), 1);
        for (uint64_t g : {0, 1}) {
            ASSERT_TRUE(world->AddPartyEventMember(g, a));
            ASSERT_TRUE(world->AddPartyEventMember(g, b));
        }
        Step();
        Step();
        std::vector<const S_COLLISION_EVENT_GROUP*> fired;
        for (const Event& e : handler.events)
            fired.push_back(e.group);
        const S_COLLISION_EVENT_GROUP* g0 = world->GetEventTable().GetGroup(0);
        const S_COLLISION_EVENT_GROUP* g1 = world->GetEventTable().GetGroup(1);
        if (secondMap == 0)
            EXPECT_EQ(fired, (std::vector<const S_COLLISION_EVENT_GROUP*>{g0, g0}));
        else
            EXPECT_EQ(fired, (std::vector<const S_COLLISION_EVENT_GROUP*>{g0, g1, g0, g1}));
        ASSERT_TRUE(world->RemoveEventHandler(0));
        ASSERT_TRUE(world->RemoveEventHandler(1));
    }
}

TEST_F(EventGroupTest, CategoriesJoinTheWorldsObjects)
{
    MakePair();
    CCollisionObject* far = Add(rig.system->CreateSphere(Vector4{50, 0, 0, 0}, 1.0f));
    a->categoryBits = 1u << 3;
    b->categoryBits = 1u << 5;
    far->categoryBits = 1u << 3;
    ASSERT_EQ(Install(qmgl::kEventModePair, 0, 7), 0);
    ASSERT_TRUE(world->AddPairEventCategory(0, 3, 1));
    EXPECT_FALSE(world->AddPairEventCategory(0, 3, 0)) << "a category stands on one side only";
    ASSERT_TRUE(world->AddPairEventCategory(0, 5, 0));
    EXPECT_EQ(world->GetEventTable().GetGroup(0)->members.count, 3u);
    EXPECT_EQ(a->sideBits & 1u, 1u);
    Step();
    ASSERT_EQ(handler.events.size(), 1u);
    ASSERT_TRUE(world->RemoveEventCategory(0, 3));
    EXPECT_FALSE(world->RemoveEventCategory(0, 3));
    EXPECT_EQ(world->GetEventTable().GetGroup(0)->members.count, 1u);
    EXPECT_EQ(far->groupBits, 0u);
    // An object leaves and joins again by its category's side.
    ASSERT_TRUE(world->LeaveEventGroups(b));
    EXPECT_EQ(b->groupBits, 0u);
    ASSERT_TRUE(world->JoinEventGroups(b));
    EXPECT_EQ(b->groupBits, 1u);
    EXPECT_FALSE(world->JoinEventGroups(nullptr));
}

// A member joined by hand, by its category, or by an earlier join is not
// joined again: after one leave it holds no reference of the group.
TEST_F(EventGroupTest, AMemberIsJoinedOnceHoweverItComesIn)
{
    MakePair();
    a->categoryBits = 1u << 7;
    b->categoryBits = 1u << 7;
    ASSERT_EQ(Install(qmgl::kEventModeParty, 0, 7), 0);
    ASSERT_TRUE(world->AddPartyEventMember(0, a));
    ASSERT_TRUE(world->AddPartyEventCategory(0, 7));
    ASSERT_TRUE(world->AddPartyEventCategory(0, 7)) << "a second refresh";
    ASSERT_TRUE(world->JoinEventGroups(b));
    EXPECT_EQ(world->GetEventTable().GetGroup(0)->members.count, 2u);
    const int32_t held = a->GetReferenceCount();
    ASSERT_TRUE(world->LeaveEventGroups(a));
    EXPECT_EQ(a->groupBits, 0u);
    EXPECT_EQ(a->GetReferenceCount(), held - 1);
    EXPECT_EQ(world->GetEventTable().GetGroup(0)->members.count, 1u);
}

TEST_F(EventGroupTest, AHandlerCallingBackIntoItsWorldIsRefused)
{
    MakePair();
    ASSERT_EQ(Install(qmgl::kEventModeParty, 0, 7), 0);
    ASSERT_TRUE(world->AddPartyEventMember(0, a));
    ASSERT_TRUE(world->AddPartyEventMember(0, b));
    int64_t added = 0;
    bool member = true;
    bool updated = true;
    bool dispatched = true;
    handler.onEvent = [&](CCollisionObject*, CCollisionObject*) {
        added = Install(qmgl::kEventModePair, 0, 0);
        member = world->AddPartyEventMember(0, a);
        updated = world->Update(false, false, false, true, false, nullptr, nullptr, 0, false);
        dispatched = world->DispatchEvents(false, nullptr);
    };
    testsupport::ExpectDebugChecks checks;
    Step();  // would wait for ever on its own locks without the refusal
    ASSERT_EQ(handler.events.size(), 1u);
    EXPECT_EQ(added, -1);
    EXPECT_FALSE(member);
    EXPECT_FALSE(updated);
    EXPECT_FALSE(dispatched);
    EXPECT_EQ(checks.Count(), 4u);
    handler.onEvent = nullptr;
    EXPECT_EQ(Install(qmgl::kEventModePair, 0, 0), 1) << "outside the dispatch it works again";
}

TEST_F(EventGroupTest, AHandlerRemovingItsGroupIsSilencedAndTheGroupGoesAfterTheDispatch)
{
    MakePair();
    CCollisionObject* c = Add(rig.system->CreateSphere(Vector4{0.7f, 1.0f, 0, 0}, 1.0f));
    ASSERT_EQ(Install(qmgl::kEventModeParty, 0, 7), 0);
    for (CCollisionObject* o : {a, b, c})
        ASSERT_TRUE(world->AddPartyEventMember(0, o));
    bool removed = false;
    bool again = true;
    handler.onEvent = [&](CCollisionObject*, CCollisionObject*) {
        // What a handler object destroyed by its own event does.
        removed = world->RemoveEventHandler(0);
        again = world->RemoveEventHandler(0);
    };
    const uint64_t failures = qmgl::GetDebugFailureCount();
    Step();  // three touching pairs, one dispatch
    EXPECT_EQ(handler.events.size(), 1u) << "no call after the removal";
    EXPECT_TRUE(removed);
    EXPECT_FALSE(again);
    EXPECT_EQ(qmgl::GetDebugFailureCount(), failures);
    EXPECT_FALSE(world->IsEventGroupInstalled(0));
    EXPECT_EQ(a->groupBits, 0u);
    handler.onEvent = nullptr;
    Step(true);  // no separation report reaches the removed handler
    EXPECT_EQ(handler.events.size(), 1u);
    EXPECT_EQ(Install(qmgl::kEventModePair, 0, 0), 0) << "the group is free again";
}

TEST_F(EventGroupTest, ARemovedObjectStillGetsItsSeparationReport)
{
    MakePair();
    ASSERT_EQ(Install(qmgl::kEventModeParty, 0, qmgl::kEventFlagRepeat | qmgl::kEventFlagSeparation), 0);
    ASSERT_TRUE(world->AddPartyEventMember(0, a));
    ASSERT_TRUE(world->AddPartyEventMember(0, b));
    Step();
    ASSERT_EQ(handler.Counts(), (std::vector<uint64_t>{0}));
    // b leaves the group and the world and the test drops its reference:
    // only the pair state keeps it alive for the report.
    ASSERT_TRUE(world->RemoveObjectFromEventGroup(0, b));
    EXPECT_FALSE(world->RemoveObjectFromEventGroup(0, b)) << "not a member any more";
    world->RemoveObject(b);
    objects.erase(std::find(objects.begin(), objects.end(), b));
    EXPECT_EQ(b->GetReferenceCount(), 2) << "the test's and the pair state's";
    b->ReleaseReference();
    EXPECT_EQ(b->GetReferenceCount(), 1);
    Step();
    ASSERT_EQ(handler.events.size(), 2u);
    EXPECT_EQ(handler.events[1].count, qmgl::kCollisionSeparation);
    EXPECT_TRUE(handler.events[1].a == b || handler.events[1].b == b) << "the state's own objects, still valid";
    Step();
    EXPECT_EQ(handler.events.size(), 2u) << "the state is gone";
}

}  // namespace
