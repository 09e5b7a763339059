// The route walks: home and around within the leash, and to the move target,
// over route graphs built with the graph's editing operations.
#include <gtest/gtest.h>

#include <vector>

#include "character/act/blackboard.h"
#include "act/route_walks.h"
#include "character/act/blackboard_keys.h"
#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/route_search/area_lookup.h"
#include "game/story/story_manager.h"
#include "qmx/math/random.h"
#include "support/arena_scope.h"

namespace {

using Character::CharacterObject;
using Game::RouteSearch::RouteNode;
using Math::Vector4;

class RouteWalksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Character::CharacterManager::Initialize();
        m_c = Character::CharacterManager::CreateCharacter(30, 1, 0);
        ASSERT_NE(m_c, nullptr);
        PlaceAt(0.0f, 0.0f);
    }
    void TearDown() override
    {
        Game::Story::ReleaseStory();
        System::SingletonPtr<Game::Story::StoryManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        Character::CharacterManager::Shutdown();
    }
    // Facing +z (or -z) at (x, 0, z).
    void PlaceAt(float x, float z, bool facingBack = false)
    {
        const float f = facingBack ? -1.0f : 1.0f;
        CharacterObject::SetWorldMatrix(m_c, Math::Matrix44{{{f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, f, 0}, {x, 0, z, 1}}});
    }
    // A node whose room spans 1000 around it, so that the nearest node to
    // any point of the test is the one the point is nearest to.
    RouteNode* Node(float x, float z)
    {
        RouteNode* node = Graph()->AddNode(Vector4{x, 0, z, 1}, 0, 0, -1, 0, -1);
        Game::Story::AreaBox area;
        area.InitBoxValues(x, 0, z, 20000, 2000, 20000, 0, 0, 0, true);
        node->AddArea(area);
        return node;
    }
    static Game::RouteSearch::AreaLookup* Graph() { return Game::Story::StoryManager::GetInstance()->GetRouteGraph(); }
    void SetHome(float x, float z, float leash)
    {
        m_c->blackboard.GetVector(Act::Keys::HomePosition) = Vector4{x, 0, z, 1};
        m_c->blackboard.GetFloat(Act::Keys::HomeLeashRadius) = leash;
    }
    const Vector4& Target() const { return m_c->moveState.targetPoint; }
    RouteNode* Waypoint() const { return static_cast<RouteNode*>(m_c->routeWaypoint); }
    void ExpectStopped(const char* name, bool waypointCleared = true)
    {
        EXPECT_EQ(m_c->moveState.mode, 0) << name;
        EXPECT_EQ(m_c->moveState.requestDistance, 500.0f) << name;
        if (waypointCleared) {
            EXPECT_EQ(Waypoint(), nullptr) << name;
        }
    }

    testsupport::ArenaScope m_arenas;
    CharacterObject* m_c = nullptr;
};

TEST_F(RouteWalksTest, WithoutRouteNodesBothWalksHeadStraightForTheirTarget)
{
    SetHome(0.0f, 500.0f, 2000.0f);
    EXPECT_TRUE(Character::NavigateToTarget(m_c, true, 30.0f));
    EXPECT_EQ(Target().z, 500.0f);
    EXPECT_EQ(Target().y, 30.0f) << "raised by the offset";
    EXPECT_EQ(Target().w, 0.0f);
    // Not restarting without a waypoint: on the way while inside the leash
    // and not yet there.
    EXPECT_TRUE(Character::NavigateToTarget(m_c, false, 0.0f));
    PlaceAt(0.0f, 450.0f);
    m_c->moveState.mode = 13;
    EXPECT_FALSE(Character::NavigateToTarget(m_c, false, 0.0f)) << "within 120 of home";
    ExpectStopped("home reached");

    PlaceAt(0.0f, 0.0f);
    m_c->blackboard.GetVector(Act::Keys::MoveTargetPosition) = Vector4{900, 0, 0, 1};
    EXPECT_TRUE(Character::NavigateToMoveTarget(m_c, true));
    EXPECT_EQ(Target().x, 900.0f);
    EXPECT_TRUE(Character::NavigateToMoveTarget(m_c, false)) << "runs again as a restart";
    EXPECT_EQ(Target().x, 900.0f);
}

TEST_F(RouteWalksTest, AMoveTargetWithin120UnitsStopsAtOnce)
{
    Node(0.0f, 0.0f);
    m_c->routeWaypoint = Graph()->GetNodes()[0];
    m_c->moveState.mode = 13;
    m_c->moveState.requestDistance = 80.0f;
    m_c->blackboard.GetVector(Act::Keys::MoveTargetPosition) = Vector4{119, 999, 0, 1};
    EXPECT_FALSE(Character::NavigateToMoveTarget(m_c, true));
    ExpectStopped("within 120");
}

TEST_F(RouteWalksTest, TheMoveTargetWalkFollowsTheRouteNodeByNode)
{
    RouteNode* n[4] = {Node(0, 0), Node(1000, 0), Node(2000, 0), Node(3000, 0)};
    for (int i = 0; i < 3; ++i)
        Graph()->AddLinkPair(n[i], n[i + 1], -1);
    m_c->blackboard.GetVector(Act::Keys::MoveTargetPosition) = Vector4{3100, 0, 0, 1};
    EXPECT_TRUE(Character::NavigateToMoveTarget(m_c, true));
    EXPECT_EQ(Waypoint(), n[1]);
    EXPECT_EQ(Target().x, 1000.0f);
    // On the way: the waypoint stays until it is reached.
    PlaceAt(500.0f, 0.0f);
    EXPECT_TRUE(Character::NavigateToMoveTarget(m_c, false));
    EXPECT_EQ(Waypoint(), n[1]);
    PlaceAt(1000.0f, 50.0f);
    EXPECT_TRUE(Character::NavigateToMoveTarget(m_c, false));
    EXPECT_EQ(Waypoint(), n[2]);
    PlaceAt(2000.0f, 0.0f);
    EXPECT_TRUE(Character::NavigateToMoveTarget(m_c, false));
    EXPECT_EQ(Waypoint(), n[3]);
    // At the node nearest to the target, the target itself.
    PlaceAt(3000.0f, 0.0f);
    m_c->blackboard.GetVector(Act::Keys::MoveTargetPosition) = Vector4{3400, 0, 0, 1};
    EXPECT_TRUE(Character::NavigateToMoveTarget(m_c, false));
    EXPECT_EQ(Target().x, 3400.0f);
    EXPECT_EQ(Waypoint(), n[3]);
    // A target node the route cannot reach stops the walk.
    RouteNode* island = Node(-5000, 0);
    PlaceAt(0.0f, 0.0f);
    m_c->blackboard.GetVector(Act::Keys::MoveTargetPosition) = Vector4{-5000, 0, 0, 1};
    m_c->moveState.mode = 13;
    EXPECT_FALSE(Character::NavigateToMoveTarget(m_c, true));
    ExpectStopped("unreachable", false);
    (void)island;
}

TEST_F(RouteWalksTest, ANodeOutsideTheLeashWalksTheRouteTowardsTheNodeNearestHome)
{
    RouteNode* n[4] = {Node(0, 0), Node(1000, 0), Node(2000, 0), Node(3000, 0)};
    for (int i = 0; i < 3; ++i)
        Graph()->AddLinkPair(n[i], n[i + 1], -1);
    SetHome(3000.0f, 0.0f, 500.0f);
    EXPECT_TRUE(Character::NavigateToTarget(m_c, true, 0.0f));
    EXPECT_EQ(Waypoint(), n[1]);
    EXPECT_EQ(Target().x, 1000.0f);
    PlaceAt(1000.0f, 0.0f);
    EXPECT_TRUE(Character::NavigateToTarget(m_c, false, 10.0f));
    EXPECT_EQ(Waypoint(), n[2]);
    EXPECT_EQ(Target().x, 2000.0f);
    EXPECT_EQ(Target().y, 10.0f);
    // Still far from the move target: on the way while the height is valid.
    PlaceAt(1500.0f, 0.0f);
    EXPECT_TRUE(Character::NavigateToTarget(m_c, false, 0.0f));
    EXPECT_EQ(Waypoint(), n[2]);
}

TEST_F(RouteWalksTest, InsideTheLeashTheRoamPicksOnlyLinksAheadOfTheCharacter)
{
    RouteNode* w = Node(0, 0);
    RouteNode* ahead = Node(0, 600);
    RouteNode* behind = Node(0, -600);
    RouteNode* side = Node(600, 0);  // at 90 degrees: not ahead
    for (RouteNode* to : {ahead, behind, side})
        Graph()->AddLinkPair(w, to, -1);
    SetHome(0.0f, 0.0f, 2000.0f);
    for (int32_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        qmx::math::SetRandomSeed(seed);
        PlaceAt(0.0f, 0.0f);
        EXPECT_TRUE(Character::NavigateToTarget(m_c, true, 0.0f)) << seed;
        EXPECT_EQ(Waypoint(), ahead) << seed;
        EXPECT_EQ(Target().z, 600.0f) << seed;
    }
    // A picked node outside the leash leaves no waypoint.
    SetHome(0.0f, -300.0f, 400.0f);
    PlaceAt(0.0f, 0.0f);
    EXPECT_TRUE(Character::NavigateToTarget(m_c, true, 0.0f));
    EXPECT_EQ(Waypoint(), nullptr);
    EXPECT_EQ(Target().z, 600.0f);

    // Facing back, only the node behind is ahead; with that link gone the
    // only links lie behind or beside, and the walk stops.
    SetHome(0.0f, 0.0f, 2000.0f);
    PlaceAt(0.0f, 0.0f, true);
    EXPECT_TRUE(Character::NavigateToTarget(m_c, true, 0.0f));
    EXPECT_EQ(Waypoint(), behind);
    Graph()->RemoveLinkPair(w, behind);
    m_c->moveState.mode = 13;
    EXPECT_FALSE(Character::NavigateToTarget(m_c, true, 0.0f));
    ExpectStopped("only links behind");
}

}  // namespace
