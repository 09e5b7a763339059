// Building and editing the route graph, and its XML form.
#include "game/route_search/area_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/route_search/route_search_binary.h"
#include "game/route_search/route_search_resource.h"
#include "route_graph_rig.h"
#include "support/game/route_image_writer.h"
#include "system/memory/arenas.h"

namespace {

using Game::RouteSearch::AreaLookup;
using Game::RouteSearch::RouteNode;
using Game::RouteSearch::RouteSearchBinary;
using Game::RouteSearch::RouteSearchResource;
using testsupport::RouteImageWriter;

using AreaLookupEditTest = routetest::RouteGraphTest;

TEST_F(AreaLookupEditTest, AutomaticIdsContinueAfterTheHighestLoaded)
{
    RouteImageWriter w;
    w.AddNode({0, 0, 0, 0, 0, 0, 0, 41}).AddNode({0, 0, 0, 0, 0, 0, 0, 7});
    const std::string text = w.Xml();
    ASSERT_TRUE(RouteSearchResource::ReadXmlText(&graph, text.c_str()));
    EXPECT_EQ(Node(1, 1, 1)->id, 42);
    EXPECT_EQ(Node(1, 1, 1, 0, 3)->id, 3) << "an explicit id is kept";
    EXPECT_EQ(Node(1, 1, 1)->id, 43);
    EXPECT_EQ(graph.AddCharPath(-1)->id, 0);
    EXPECT_EQ(graph.AddCharPath(8)->id, 8);
    EXPECT_EQ(graph.AddCharPath(-1)->id, 9);
    EXPECT_EQ(graph.FindCharPath(-1), nullptr);
    EXPECT_EQ(graph.FindCharPath(8), graph.GetPaths()[1]);
    graph.Clear();
    EXPECT_EQ(graph.GetHighestNodeId(), -1);
    EXPECT_EQ(graph.GetHighestPathId(), -1);
    EXPECT_EQ(Node(0, 0, 0)->id, 0);
}

TEST_F(AreaLookupEditTest, ASecondLinkToTheSameTargetKeepsTheFirstCostAndIsWrittenOnce)
{
    RouteNode* a = Node(0, 0, 0);
    RouteNode* b = Node(0, 0, 9);
    graph.AddLinkPair(a, b, 3);
    graph.AddLinkPair(b, a, 8);
    graph.AddLinkPair(a, b, -1);
    ASSERT_EQ(a->links.size(), 1u);
    ASSERT_EQ(b->links.size(), 1u);
    EXPECT_EQ(a->links[0].cost, 3);
    EXPECT_EQ(b->links[0].cost, 3);
    RouteSearchBinary binary(System::get_game_allocator());
    ASSERT_NE(binary.Build(&graph), nullptr);
    EXPECT_EQ(binary.GetSize(), 80u + 2 * 32 + 12);
    graph.RemoveLinkPair(b, a);
    EXPECT_TRUE(a->links.empty());
    EXPECT_TRUE(b->links.empty());
}

TEST_F(AreaLookupEditTest, RemovingANodeTakesItOutOfEveryPathAndEveryLink)
{
    RouteNode* a = Node(0, 0, 0);
    RouteNode* b = Node(1, 0, 0);
    RouteNode* c = Node(2, 0, 0);
    graph.AddLinkPair(a, b, 1);
    graph.AddLinkPair(b, c, 1);
    // A one-way link to b, which b does not link back along.
    RouteNode* d = Node(3, 0, 0);
    d->AddLink(b, 4);
    Game::RouteSearch::CharPath* path = graph.AddCharPath(-1);
    path->nodes = {b, a, b, c, b};
    graph.RemoveNode(b);

    EXPECT_EQ(path->nodes, (AreaLookup::NodeList{a, c}));
    EXPECT_TRUE(a->links.empty());
    EXPECT_TRUE(c->links.empty());
    EXPECT_TRUE(d->links.empty()) << "a one-way link to the removed node goes too";
    EXPECT_EQ(graph.GetNodes(), (AreaLookup::NodeList{a, c, d}));
    EXPECT_EQ(graph.FindRoute(d, a).size(), 0u) << "nothing reaches the freed node";
}

TEST_F(AreaLookupEditTest, DoorsAreBlockedByFloorAndDoor)
{
    RouteNode* a = graph.AddNode({}, 1, 0, 5, 0, -1);
    RouteNode* b = graph.AddNode({}, 2, 0, 5, 0, -1);
    RouteNode* c = graph.AddNode({}, 1, 0, 6, 0, -1);
    graph.SetDoorBlocked(1, 5, 1);
    EXPECT_EQ(a->blocked, 1);
    EXPECT_EQ(b->blocked, 0);
    EXPECT_EQ(c->blocked, 0);
    graph.SetDoorBlocked(1, 5, 0);
    EXPECT_EQ(a->blocked, 0);
}

using RouteXmlTest = routetest::RouteGraphTest;

TEST_F(RouteXmlTest, WritingAndReadingKeepsNodesLinksAndAreasButNotPaths)
{
    RouteNode* a = graph.AddNode({1.5f, 2.0f, -3.25f, 0}, 2, 1100005, 4, 9, 20);
    RouteNode* b = graph.AddNode({0, 0, 0, 0}, 0, 1200001, -1, 0, 21);
    graph.AddLinkPair(a, b, 12);
    AddBox(b, 1, 2, 3, 4, 5, 6);
    graph.AddCharPath(3)->nodes = {a, b};
    std::vector<char> text;
    ASSERT_TRUE(RouteSearchResource::PrintXml(&graph, &text));
    const std::string xml(text.begin(), text.end());
    EXPECT_NE(xml.find("attibute=\"9\""), std::string::npos) << xml;
    EXPECT_EQ(xml.find("CharPath"), std::string::npos);
    EXPECT_NE(xml.find("<RouteSearchData version=\"0.0\">"), std::string::npos);
    EXPECT_NE(xml.find("standalone=\"yes\""), std::string::npos);

    AreaLookup read;
    ASSERT_TRUE(RouteSearchResource::ReadXmlText(&read, xml.c_str()));
    ASSERT_EQ(read.GetNodes().size(), 2u);
    const RouteNode* ra = read.FindNodeById(20);
    const RouteNode* rb = read.FindNodeById(21);
    ASSERT_TRUE(ra && rb);
    EXPECT_EQ(ra->position.z, -3.25f);
    EXPECT_EQ(ra->floor, 2);
    EXPECT_EQ(ra->room, 1100005);
    EXPECT_EQ(ra->door, 4);
    EXPECT_EQ(ra->attribute, 9);
    ASSERT_NE(ra->FindLink(rb), nullptr);
    EXPECT_EQ(ra->FindLink(rb)->cost, 12);
    ASSERT_EQ(rb->areas.size(), 1u);
    EXPECT_EQ(rb->areas[0].size.z, 6.0f);
    EXPECT_TRUE(read.GetPaths().empty());
    read.Clear();
}

TEST_F(RouteXmlTest, PathEntriesAreCappedByNumAndByTheChildren)
{
    struct Case {
        const char* num;
        size_t expected;
    };
    const Case cases[] = {{"2", 2}, {"5", 3}, {"0", 0}, {"-1", 0}, {"2147483647", 3}};
    for (const Case& c : cases) {
        const std::string xml = std::string("<RouteSearchData version=\"0.0\">"
                                            "<Node id=\"1\"/><Node id=\"2\"/><Node id=\"3\"/>"
                                            "<CharPath id=\"6\" num=\"") +
                                c.num + "\"><Node id=\"3\"/><Node id=\"1\"/><Node id=\"2\"/></CharPath>"
                                        "</RouteSearchData>";
        ASSERT_TRUE(RouteSearchResource::ReadXmlText(&graph, xml.c_str())) << c.num;
        const Game::RouteSearch::CharPath* path = graph.FindCharPath(6);
        ASSERT_NE(path, nullptr) << c.num;
        ASSERT_EQ(path->nodes.size(), c.expected) << c.num;
        if (c.expected >= 2) {
            EXPECT_EQ(path->nodes[0]->id, 3) << c.num;
            EXPECT_EQ(path->nodes[1]->id, 1) << c.num;
        }
    }
}

TEST_F(RouteXmlTest, AnotherRootOrBrokenTextChangesNothing)
{
    Node(0, 0, 0, 0, 5);
    const char* texts[] = {"<RouteData><Node id=\"1\"/></RouteData>", "<RouteSearchData><Node", "", nullptr};
    for (const char* text : texts) {
        EXPECT_FALSE(RouteSearchResource::ReadXmlText(&graph, text)) << (text ? text : "null");
        ASSERT_EQ(graph.GetNodes().size(), 1u);
        EXPECT_EQ(graph.GetNodes()[0]->id, 5);
    }
}

TEST_F(RouteXmlTest, ANodeAtNaNOrAnInfinityIsRefusedAndTheGraphStays)
{
    Node(0, 0, 0, 0, 5);
    const char* positions[] = {"nan 0 0", "0 inf 0", "0 0 -infinity"};
    for (const char* position : positions) {
        const std::string xml = std::string("<RouteSearchData><Node position=\"1 2 3\" id=\"1\"/><Node position=\"") +
                                position + "\" id=\"2\"/><LinkPair node1=\"1\" node2=\"2\" cost=\"-1\"/>"
                                           "</RouteSearchData>";
        EXPECT_FALSE(RouteSearchResource::ReadXmlText(&graph, xml.c_str())) << position;
        ASSERT_EQ(graph.GetNodes().size(), 1u) << position;
        EXPECT_EQ(graph.GetNodes()[0]->id, 5) << position;
    }
}

TEST_F(RouteXmlTest, MissingAttributesReadAsZero)
{
    const char* xml = "<RouteSearchData><Node position=\"4 5\" id=\"2\"/><Node/>"
                      "<LinkPair node1=\"2\"/></RouteSearchData>";
    ASSERT_TRUE(RouteSearchResource::ReadXmlText(&graph, xml));
    ASSERT_EQ(graph.GetNodes().size(), 2u);
    const RouteNode* first = graph.GetNodes()[0];
    EXPECT_EQ(first->position.x, 4.0f);
    EXPECT_EQ(first->position.y, 5.0f);
    EXPECT_EQ(first->position.z, 0.0f);
    EXPECT_EQ(first->floor, 0);
    EXPECT_EQ(graph.GetNodes()[1]->id, 0);
    // The link names nodes 2 and 0, at distance sqrt(41): cost 0 (not negative).
    ASSERT_EQ(first->links.size(), 1u);
    EXPECT_EQ(first->links[0].cost, 0);
}

}  // namespace
