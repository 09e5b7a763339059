// Shared by the route-graph tests: the game's arenas (the graph allocates
// from the game arena), a graph, and short ways to add nodes with one box
// area each.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "game/route_search/area_lookup.h"
#include "support/arena_scope.h"

namespace routetest {

class RouteGraphTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_arenas.IsComplete()); }
    void TearDown() override { graph.Clear(); }

    Game::RouteSearch::RouteNode* Node(float x, float y, float z, int32_t room = 0, int32_t id = -1)
    {
        return graph.AddNode({x, y, z, 0.0f}, 0, room, 0, 0, id);
    }
    // A box area from `corner` with edge lengths `size`, no rotation.
    static void AddBox(Game::RouteSearch::RouteNode* node, float x, float y, float z, float sx, float sy, float sz)
    {
        Game::Story::AreaBox box;
        box.InitBoxValues(x, y, z, sx, sy, sz, 0.0f, 0.0f, 0.0f, false);
        node->AddArea(box);
    }

    testsupport::ArenaScope m_arenas;
    Game::RouteSearch::AreaLookup graph;
};

}  // namespace routetest
