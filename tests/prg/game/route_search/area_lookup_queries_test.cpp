// The route graph's queries: rooms by point (low-priority and avoided room
// groups), routes (checked against a heap Dijkstra on random graphs), routes
// to a path and the path helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <queue>
#include <random>
#include <vector>

#include "game/route_search/area_lookup.h"
#include "route_graph_rig.h"
#include "support/game/room_box_oracle.h"

namespace {

using Game::RouteSearch::AreaLookup;
using Game::RouteSearch::CharPath;
using Game::RouteSearch::RouteNode;

using FindAreaTest = routetest::RouteGraphTest;

TEST_F(FindAreaTest, ALowPriorityRoomLosesAnOverlapEitherWay)
{
    for (bool lowFirst : {true, false}) {
        graph.Clear();
        graph.ClearRoomGroups();
        RouteNode* low = nullptr;
        RouteNode* other = nullptr;
        if (lowFirst) {
            low = Node(0, 0, 0, 1100017);
            other = Node(0, 0, 0, 1200001);
        } else {
            other = Node(0, 0, 0, 1200001);
            low = Node(0, 0, 0, 1100017);
        }
        AddBox(low, -10, -10, -10, 20, 20, 20);
        AddBox(other, -5, -5, -5, 10, 10, 10);
        const Math::Vector4 point{1, 1, 1, 1};
        EXPECT_EQ(graph.FindArea(point, nullptr, false), graph.GetNodes()[0]) << "no list: the first node";
        graph.AddLowPriorityRoomGroup(1100000);
        EXPECT_EQ(graph.FindArea(point, nullptr, false), other) << lowFirst;
        EXPECT_EQ(graph.FindArea(point, low, false), other) << "a low-priority previous node does not hold on";
        EXPECT_EQ(graph.FindArea({8, 8, 8, 1}, other, false), low) << "only the low-priority area holds it";
    }
}

TEST_F(FindAreaTest, ThePreviousNodeIsKeptAndNothingWithoutTheNearestFallback)
{
    RouteNode* a = Node(0, 0, 0);
    RouteNode* b = Node(0, 0, 0);
    AddBox(a, 0, 0, 0, 10, 10, 10);
    AddBox(b, 0, 0, 0, 10, 10, 10);
    EXPECT_EQ(graph.FindArea({5, 5, 5, 1}, nullptr, false), a);
    EXPECT_EQ(graph.FindArea({5, 5, 5, 1}, b, false), b) << "the previous node wins while it holds the point";
    EXPECT_EQ(graph.FindArea({50, 5, 5, 1}, b, false), b) << "outside every area the last node stays";
    EXPECT_EQ(graph.FindArea({50, 5, 5, 1}, nullptr, false), nullptr);
    EXPECT_EQ(graph.FindArea({50, 5, 5, 1}, nullptr, true), a) << "the nearest; on a tie the first";
}

TEST_F(FindAreaTest, AnAvoidedRoomCountsAHundredThousandMoreInTheNearestChoice)
{
    // Squared distances from the origin: 50 (+100,000 avoided) against
    // 100,049 and 100,051.
    struct Case {
        Math::Vector4 far;
        bool avoidedWins;
    };
    const Case cases[] = {{{215, 0, 232, 0}, false}, {{149, 3, 279, 0}, true}};
    for (const Case& c : cases) {
        graph.Clear();
        graph.ClearRoomGroups();
        graph.AddAvoidedRoomGroup(1100000);
        RouteNode* avoided = Node(5, 5, 0, 1100017);
        RouteNode* far = Node(c.far.x, c.far.y, c.far.z, 1200001);
        RouteNode* expected = c.avoidedWins ? avoided : far;
        const Math::Vector4 origin{0, 0, 0, 1};
        EXPECT_EQ(graph.FindArea(origin, nullptr, true), expected) << c.far.x;
        // FindNearestArea weighs only nodes with an area that holds the point.
        AddBox(avoided, -1, -1, -1, 2, 2, 2);
        AddBox(far, -1, -1, -1, 2, 2, 2);
        EXPECT_EQ(graph.FindArea(origin, nullptr, true), avoided) << "an area holds it: no nearest choice";
        EXPECT_EQ(graph.FindNearestArea(origin, nullptr), expected) << c.far.x;
    }
    RouteNode dflt;
    EXPECT_EQ(graph.FindNearestArea({500, 500, 500, 1}, &dflt), &dflt);
    graph.Clear();
    EXPECT_EQ(graph.FindArea({0, 0, 0, 1}, nullptr, true), nullptr) << "empty graph";
}

TEST_F(FindAreaTest, TheRoomOnAnAreaIsWhatABruteForceBoxScanFinds)
{
    // Stage 13's size: 110 rooms over five map areas.
    testsupport::BuildRandomRooms(&graph, 13, 110, 5, 1000.0f, 7);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-1100.0f, 1100.0f);
    int32_t compared = 0;
    int32_t found = 0;
    for (int32_t i = 0; i < 10000; ++i) {
        const float x = place(random);
        const float z = place(random);
        const int32_t area = static_cast<int32_t>(random() % 6);  // area 5 has no rooms
        const testsupport::RoomBoxScan scan = testsupport::ScanRoomsOnArea(graph, x, z, area, 0.05f);
        if (scan.ambiguous)
            continue;
        ++compared;
        found += scan.room != nullptr;
        EXPECT_EQ(graph.FindRoomOnArea({x, 12345.0f, z, 1.0f}, area), scan.room) << x << "," << z << " area " << area;
    }
    EXPECT_GT(compared, 9900);
    EXPECT_GT(found, 1000) << "the rooms cover part of the stage";
}

TEST_F(FindAreaTest, RoomGroupsAndBlocks)
{
    EXPECT_EQ(Game::RouteSearch::RoomGroupOf(1100017), 1100000);
    EXPECT_EQ(Game::RouteSearch::RoomGroupOf(2312345), 2312000);
    EXPECT_EQ(Game::RouteSearch::BlockOf(2312345), 12);
    RouteNode* a = Node(0, 0, 0, 1103001);
    RouteNode* b = Node(0, 0, 0, 1104001);
    AddBox(a, 0, 0, 0, 10, 1, 10);
    AddBox(b, 0, 0, 0, 10, 1, 10);
    // The flat test ignores the height.
    EXPECT_EQ(graph.FindAreaInBlock({5, 300, 5, 1}, 4), b);
    EXPECT_EQ(graph.FindAreaInBlock({5, 300, 5, 1}, 3), a);
    EXPECT_EQ(graph.FindAreaInBlock({50, 0, 5, 1}, 3), nullptr);
    EXPECT_FALSE(graph.IsAvoidedRoom(a)) << "empty list";
    graph.AddAvoidedRoomGroup(1104000);
    graph.AddAvoidedRoomGroup(1104000);
    graph.RemoveAvoidedRoomGroup(1104000);
    EXPECT_FALSE(graph.IsAvoidedRoom(b)) << "added once, so one remove takes it out";
}

using FindRouteTest = routetest::RouteGraphTest;

TEST_F(FindRouteTest, LinkedBlockedAndUnreachableRoutes)
{
    RouteNode* a = Node(0, 0, 0);
    RouteNode* b = Node(1, 0, 0);
    RouteNode* c = Node(2, 0, 0);
    RouteNode* d = Node(3, 0, 0);
    RouteNode* lone = Node(9, 0, 0);
    graph.AddLinkPair(a, b, 1);
    graph.AddLinkPair(b, c, 1);
    graph.AddLinkPair(c, d, 1);
    d->blocked = 1;
    EXPECT_EQ(graph.FindRoute(c, d), (AreaLookup::NodeList{c, d})) << "linked: even to a blocked goal";
    d->blocked = 0;
    c->blocked = 1;
    EXPECT_EQ(graph.FindRoute(a, d), (AreaLookup::NodeList{a, b, c})) << "the route ends at the blocked node";
    c->blocked = 0;
    EXPECT_EQ(graph.FindRoute(a, d), (AreaLookup::NodeList{a, b, c, d}));
    EXPECT_TRUE(graph.FindRoute(a, lone).empty());
    EXPECT_EQ(a->searchCost, -1) << "unreached";
    EXPECT_EQ(graph.FindRoute(a, a), (AreaLookup::NodeList{a}));
    EXPECT_TRUE(graph.FindRoute(nullptr, a).empty());
    EXPECT_EQ(graph.GetNeighbours(b), (AreaLookup::NodeList{a, c}));
}

TEST_F(FindRouteTest, AvoidedRoomsAreDetouredAround)
{
    RouteNode* a = Node(0, 0, 0, 1);
    RouteNode* viaAvoided = Node(1, 0, 0, 1100001);
    RouteNode* viaOther = Node(1, 1, 0, 1200001);
    RouteNode* goal = Node(2, 0, 0, 1);
    graph.AddLinkPair(a, viaAvoided, 1);
    graph.AddLinkPair(viaAvoided, goal, 1);
    graph.AddLinkPair(a, viaOther, 50);
    graph.AddLinkPair(viaOther, goal, 50);
    EXPECT_EQ(graph.FindRoute(a, goal)[1], viaAvoided);
    graph.AddAvoidedRoomGroup(1100000);
    EXPECT_EQ(graph.FindRoute(a, goal)[1], viaOther);
}

// The cheapest cost from start to goal by a binary-heap Dijkstra.
int64_t DijkstraCost(const AreaLookup& graph, const RouteNode* start, const RouteNode* goal)
{
    std::vector<int64_t> best(graph.GetNodes().size(), INT64_MAX);
    auto index = [&](const RouteNode* n) {
        return static_cast<size_t>(std::find(graph.GetNodes().begin(), graph.GetNodes().end(), n) -
                                   graph.GetNodes().begin());
    };
    using Item = std::pair<int64_t, const RouteNode*>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> heap;
    best[index(start)] = 0;
    heap.push({0, start});
    while (!heap.empty()) {
        auto [cost, node] = heap.top();
        heap.pop();
        if (cost > best[index(node)])
            continue;
        for (const auto& link : node->links) {
            const int64_t c = cost + link.cost;
            if (c < best[index(link.target)]) {
                best[index(link.target)] = c;
                heap.push({c, link.target});
            }
        }
    }
    return best[index(goal)];
}

TEST_F(FindRouteTest, RoutesOnRandomGraphsCostWhatDijkstraFinds)
{
    std::mt19937 random(132);
    for (int round = 0; round < 200; ++round) {
        graph.Clear();
        const int count = 5 + static_cast<int>(random() % 30);
        std::vector<RouteNode*> nodes;
        for (int i = 0; i < count; ++i)
            nodes.push_back(Node(static_cast<float>(i), 0, 0));
        // A random spanning tree keeps the graph connected; extra links add cycles.
        for (int i = 1; i < count; ++i)
            graph.AddLinkPair(nodes[i], nodes[random() % i], 1 + static_cast<int32_t>(random() % 20));
        for (int extra = 0; extra < count; ++extra)
            graph.AddLinkPair(nodes[random() % count], nodes[random() % count],
                              1 + static_cast<int32_t>(random() % 20));
        RouteNode* start = nodes[random() % count];
        RouteNode* goal = nodes[random() % count];
        if (start == goal || start->FindLink(goal) != nullptr)
            continue;
        const AreaLookup::NodeList route = graph.FindRoute(start, goal);
        ASSERT_GE(route.size(), 3u) << round;
        EXPECT_EQ(route.front(), start) << round;
        EXPECT_EQ(route.back(), goal) << round;
        int64_t cost = 0;
        for (size_t i = 1; i < route.size(); ++i) {
            const Game::RouteSearch::RouteLink* link = route[i - 1]->FindLink(route[i]);
            ASSERT_NE(link, nullptr) << round << " step " << i;
            cost += link->cost;
        }
        EXPECT_EQ(cost, DijkstraCost(graph, start, goal)) << round;
    }
}

TEST_F(FindRouteTest, RoutesToAPath)
{
    RouteNode* a = Node(0, 0, 0);
    RouteNode* b = Node(1, 0, 0);
    RouteNode* c = Node(2, 0, 0);
    RouteNode* d = Node(3, 0, 0);
    RouteNode* e = Node(4, 0, 0);
    graph.AddLinkPair(a, b, 1);
    graph.AddLinkPair(b, c, 1);
    graph.AddLinkPair(c, d, 1);
    graph.AddLinkPair(a, e, 5);
    CharPath* path = graph.AddCharPath(-1);
    path->nodes = {d, c, e};
    EXPECT_EQ(graph.FindRouteToPath(c, path), (AreaLookup::NodeList{c})) << "start on the path";
    EXPECT_EQ(graph.FindRouteToPath(a, path), (AreaLookup::NodeList{a, b, c}));
    b->blocked = 1;
    EXPECT_EQ(graph.FindRouteToPath(a, path), (AreaLookup::NodeList{a, e})) << "the blocked way costs more";
    graph.RemoveLinkPair(a, e);
    EXPECT_EQ(graph.FindRouteToPath(a, path), (AreaLookup::NodeList{a, b})) << "cut at the blocked node";
    CharPath empty;
    EXPECT_TRUE(graph.FindRouteToPath(a, &empty).empty());
    EXPECT_TRUE(graph.FindRouteToPath(a, nullptr).empty());
}

TEST_F(FindRouteTest, ThePathHelpers)
{
    RouteNode* origin = Node(0, 0, 0);
    RouteNode* north = Node(0, 0, 10);   // +Z of origin
    RouteNode* east = Node(10, 0, 10);   // +X of north
    RouteNode* west = Node(-10, 0, 10);  // -X of north
    CharPath path;
    path.nodes = {origin, north, east};
    constexpr float kHalfPi = 1.5707964f;
    EXPECT_NEAR(path.GetHeadingAt(origin), 0.0f, 1e-6f);
    EXPECT_NEAR(path.GetHeadingAt(north), kHalfPi, 1e-6f);
    EXPECT_NEAR(path.GetHeadingAt(east), kHalfPi, 1e-6f) << "the last node: the segment that ends there";
    EXPECT_EQ(path.GetHeadingAt(west), 0.0f) << "not on the path";
    CharPath back;
    back.nodes = {north, west};
    EXPECT_NEAR(back.GetHeadingAt(north), -kHalfPi, 1e-6f);

    EXPECT_EQ(path.GetNextNode(origin), north);
    EXPECT_EQ(path.GetNextNode(east), east);
    EXPECT_EQ(path.GetNextNode(west), west);
    EXPECT_EQ(path.ChooseNode({9, 0, 9, 1}, nullptr, 0.0f), east) << "the nearest";
    EXPECT_EQ(path.ChooseNode({0, 0, 0, 1}, nullptr, 10.0f), north) << "the first at least that far";
    EXPECT_EQ(path.ChooseNode({0, 0, 0, 1}, north, 100.0f), east) << "none that far: the last";
    EXPECT_EQ(path.ChooseNode({0, 0, 0, 1}, west, 1.0f), east) << "current not on the path: the last";
    EXPECT_EQ(CharPath().ChooseNode({}, nullptr, 0.0f), nullptr);
    EXPECT_TRUE(path.Contains(north));
    EXPECT_FALSE(path.Contains(west));
}

TEST_F(FindRouteTest, TheCheapestNodeTakesTheLaterOnATie)
{
    RouteNode a, b, c;
    a.searchCost = 4;
    b.searchCost = 4;
    c.searchCost = -1;
    Game::RouteSearch::GameList<RouteNode*> list = {&a, &b, &c};
    EXPECT_EQ(Game::RouteSearch::FindCheapestNode(list), &b);
    list = {&c};
    EXPECT_EQ(Game::RouteSearch::FindCheapestNode(list), nullptr);
}

}  // namespace
