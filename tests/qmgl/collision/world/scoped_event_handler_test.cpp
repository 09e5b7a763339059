// Scoped event handlers: the group they install and remove, the choice of
// the handler's own object in a contact, and a response driven through a
// world's steps.
#include "qmgl/collision/world/scoped_event_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "collision_world_fixture.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/core/debug_check.h"

namespace {

using Collision::PairEvent;
using Collision::PartyEvent;
using Collision::ScopedEventHandler;
using Math::Vector4;
using qmgl::CCollisionObject;
using collisiontest::CollisionRig;
using collisiontest::Drop;

struct Seen {
    CCollisionObject* own;
    Vector4 ownPoint;
    Vector4 otherPoint;
};
std::vector<Seen> g_seen;
int g_calls = 0;

// A response that records what the handler's own side of each contact is.
struct RecordOwn {
    template <typename P>
    static void Respond(P& part, CCollisionObject* a, CCollisionObject* b, const void* contact)
    {
        ++g_calls;
        Collision::S_OWN_CONTACT own;
        if (Collision::ChooseOwnObject(part.kindIndex, a, b, contact, &own))
            g_seen.push_back(Seen{own.own, own.ownPoint, own.otherPoint});
    }
};

using PartyHandler = ScopedEventHandler<RecordOwn, PartyEvent>;
using PairHandler = ScopedEventHandler<RecordOwn, PairEvent>;

class ScopedEventHandlerTest : public collisiontest::WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        g_seen.clear();
        g_calls = 0;
    }
};

TEST_F(ScopedEventHandlerTest, InstallsTheGameGroupAndRemovesItWhenDestroyed)
{
    auto party = std::make_unique<PartyHandler>(world, 7);
    auto pair = std::make_unique<PairHandler>(world, 3);
    ASSERT_TRUE(party->IsRegistered());
    ASSERT_TRUE(pair->IsRegistered());
    EXPECT_EQ(party->groupIndex, 0u);
    EXPECT_EQ(pair->groupIndex, 1u);
    EXPECT_EQ(party->kindIndex, 7);
    EXPECT_EQ(party->eventWorld, world);

    const qmgl::S_COLLISION_EVENT_GROUP* g = world->GetEventTable().GetGroup(party->groupIndex);
    EXPECT_EQ(g->handler, party.get());
    EXPECT_EQ(g->mode, qmgl::kEventModeParty);
    EXPECT_EQ(g->threshold, 0u);
    EXPECT_EQ(g->flags, 7u);
    EXPECT_EQ(g->userValue, reinterpret_cast<uint64_t>(static_cast<qmgl::ICollisionEventHandler*>(party.get())));
    EXPECT_EQ(world->GetEventTable().GetGroup(pair->groupIndex)->mode, qmgl::kEventModePair);

    party.reset();
    EXPECT_FALSE(world->IsEventGroupInstalled(0));
    EXPECT_TRUE(world->IsEventGroupInstalled(1));
    pair.reset();
    EXPECT_FALSE(world->IsEventGroupInstalled(1));
}

// A handler the world had no room for removes nothing: the group index it
// holds may be another handler's.
TEST_F(ScopedEventHandlerTest, AFailedRegistrationRemovesNoGroupOnDestruction)
{
    std::vector<std::unique_ptr<PartyHandler>> all;
    for (uint32_t i = 0; i < qmgl::kCollisionEventGroups; ++i) {
        all.push_back(std::make_unique<PartyHandler>(world, 1));
        ASSERT_TRUE(all.back()->IsRegistered());
    }
    {
        PartyHandler extra(world, 1);
        EXPECT_FALSE(extra.IsRegistered());
    }
    for (uint32_t i = 0; i < qmgl::kCollisionEventGroups; ++i)
        EXPECT_TRUE(world->IsEventGroupInstalled(i)) << i;
    PartyHandler none(nullptr, 1);
    EXPECT_FALSE(none.IsRegistered());
}

TEST(ScopedEventHandlerChoice, TheOwnObjectIsTheOneOfTheHandlersKind)
{
    CollisionRig rig{16};
    CCollisionObject* a = rig.system->CreateSphere(Vector4{0, 0, 0, 0}, 1.0f);
    CCollisionObject* b = rig.system->CreateSphere(Vector4{0, 0, 0, 0}, 1.0f);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const Vector4 contact[2] = {Vector4{1, 2, 3, 1}, Vector4{4, 5, 6, 1}};
    struct Case {
        uint64_t maskA, maskB;
        int32_t kind;
        int expect;  // 0 none, 1 A ours, 2 B ours
    } cases[] = {
        {0x80, 0x01, 7, 1},  {0x01, 0x80, 7, 2},  {0x80, 0x80, 7, 0}, {0x01, 0x02, 7, 0},
        {0x180, 0x02, 7, 1},  // lowest set bit decides
        {0x00, 0x80, 7, 2},  {0x00, 0x01, -1, 0}, {0x00, 0x00, -1, 0},
    };
    for (const Case& c : cases) {
        a->categoryBits = c.maskA;
        b->categoryBits = c.maskB;
        Collision::S_OWN_CONTACT own;
        const bool chosen = Collision::ChooseOwnObject(c.kind, a, b, contact, &own);
        EXPECT_EQ(chosen, c.expect != 0) << c.maskA << " " << c.maskB;
        if (!chosen || c.expect == 0)
            continue;
        EXPECT_EQ(own.own, c.expect == 1 ? a : b);
        EXPECT_EQ(own.other, c.expect == 1 ? b : a);
        EXPECT_EQ(own.ownPoint.x, c.expect == 1 ? 1.0f : 4.0f);
        EXPECT_EQ(own.otherPoint.x, c.expect == 1 ? 4.0f : 1.0f);
    }
    a->categoryBits = 0x80;
    b->categoryBits = 0x01;
    Collision::S_OWN_CONTACT own;
    EXPECT_FALSE(Collision::ChooseOwnObject(7, a, b, nullptr, &own)) << "a separation report has no contact";
    EXPECT_FALSE(Collision::ChooseOwnObject(7, nullptr, b, contact, &own));
    EXPECT_FALSE(Collision::ChooseOwnObject(7, a, nullptr, contact, &own));
    EXPECT_EQ(Collision::ObjectKindIndex(nullptr), -1);
    Drop(a);
    Drop(b);
}

TEST_F(ScopedEventHandlerTest, RespondsAtEveryStepOfAContactWithItsOwnSide)
{
    CCollisionObject* body = Add(rig.system->CreateSphere(Vector4{0, 0, 0, 0}, 1.0f));
    CCollisionObject* wall = Add(rig.system->CreateSphere(Vector4{1.5f, 0, 0, 0}, 1.0f));
    body->categoryBits = 0x80;
    wall->categoryBits = 0x01;
    PartyHandler handler(world, 7);
    ASSERT_TRUE(handler.IsRegistered());
    ASSERT_TRUE(world->AddPartyEventMember(handler.groupIndex, body));
    ASSERT_TRUE(world->AddPartyEventMember(handler.groupIndex, wall));

    float wiggle = 0.01f;
    for (int step = 0; step < 3; ++step) {
        wiggle = -wiggle;
        body->SetPosition(Vector4{0, wiggle, 0, 0});
        ASSERT_TRUE(world->Update(false, false, false, true, false, nullptr, nullptr, 0, false));
        ASSERT_TRUE(world->DispatchEvents(false, nullptr));
    }
    EXPECT_EQ(g_calls, 3);
    ASSERT_EQ(g_seen.size(), 3u);
    for (const Seen& s : g_seen) {
        EXPECT_EQ(s.own, body);
        // The body's own point lies towards the wall, the wall's towards it.
        EXPECT_LT(s.ownPoint.x, s.otherPoint.x + 1.0f);
        EXPECT_GT(s.ownPoint.x, 0.0f);
        EXPECT_LT(s.otherPoint.x, 1.5f);
    }

    // Apart: no separation report reaches the response.
    body->SetPosition(Vector4{-5, 0, 0, 0});
    ASSERT_TRUE(world->Update(false, false, false, true, false, nullptr, nullptr, 0, false));
    ASSERT_TRUE(world->DispatchEvents(false, nullptr));
    EXPECT_EQ(g_calls, 3);
}

}  // namespace
