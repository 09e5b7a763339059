// The compiled route image: a byte-built image loads, Build writes the same
// bytes back, forged and truncated images are refused without touching the
// graph, and Export writes the image to the three platform folders.
#include "game/route_search/route_search_resource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/route_search/route_search_binary.h"
#include "route_graph_rig.h"
#include "support/file/mounted_context_scope.h"
#include "support/game/route_image_writer.h"
#include "system/memory/arenas.h"

namespace {

using Game::RouteSearch::AreaLookup;
using Game::RouteSearch::RouteSearchBinary;
using Game::RouteSearch::RouteSearchResource;
using testsupport::RouteImageWriter;

// 3 nodes, 2 links (the first with cost -1), 1 area, 1 path of 2 entries.
RouteImageWriter SmallGraph()
{
    RouteImageWriter w;
    w.AddNode({0, 0, 0, 1, 1100005, 2, 7, 10});
    w.AddNode({3, 4, 0, 1, 1100006, 3, 0, 11});
    w.AddNode({10, 0, 0, 2, 1200001, -1, 0, 12});
    w.AddLink(10, 11, -1).AddLink(11, 12, 40);
    w.AddArea({{-1, -1, -1}, {2, 2, 2}, {0, 0.5f, 0}, 11});
    w.AddPath(4, {12, 10});
    return w;
}

class RouteImageTest : public routetest::RouteGraphTest {
protected:
    // The resource's view of `image`; null when refused.
    const Game::RouteSearch::RouteTables* Parse(const std::vector<uint8_t>& image)
    {
        m_image = image;
        m_resource.ParseImage(m_image.data(), m_image.size());
        return m_resource.GetTables();
    }

    std::vector<uint8_t> m_image;
    RouteSearchResource m_resource{"RES:/zone/TEST/TEST_route.bin", System::get_game_allocator()};
};

TEST_F(RouteImageTest, AByteBuiltImageLoadsAndANegativeCostBecomesTheDistance)
{
    const std::vector<uint8_t> image = SmallGraph().Build();
    ASSERT_EQ(image.size(), 280u);
    const Game::RouteSearch::RouteTables* tables = Parse(image);
    ASSERT_NE(tables, nullptr);
    graph.Load(*tables);

    ASSERT_EQ(graph.GetNodes().size(), 3u);
    Game::RouteSearch::RouteNode* a = graph.FindNodeById(10);
    Game::RouteSearch::RouteNode* b = graph.FindNodeById(11);
    Game::RouteSearch::RouteNode* c = graph.FindNodeById(12);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->room, 1100005);
    EXPECT_EQ(a->door, 2);
    EXPECT_EQ(a->attribute, 7);
    EXPECT_EQ(a->blocked, 0);
    EXPECT_EQ(a->searchCost, -1);
    ASSERT_NE(a->FindLink(b), nullptr);
    ASSERT_NE(b->FindLink(a), nullptr);
    EXPECT_EQ(a->FindLink(b)->cost, 5);
    EXPECT_EQ(b->FindLink(a)->cost, 5);
    EXPECT_EQ(b->FindLink(c)->cost, 40);
    ASSERT_EQ(b->areas.size(), 1u);
    EXPECT_EQ(b->areas[0].rotation.y, 0.5f);
    EXPECT_FALSE(b->areas[0].centred);
    ASSERT_NE(graph.FindCharPath(4), nullptr);
    EXPECT_EQ(graph.FindCharPath(4)->nodes, (AreaLookup::NodeList{c, a}));
    EXPECT_EQ(graph.GetHighestNodeId(), 12);
    EXPECT_EQ(graph.GetHighestPathId(), 4);
}

TEST_F(RouteImageTest, RecordsNamingNoNodeAreSkipped)
{
    RouteImageWriter w = SmallGraph();
    w.AddLink(10, 99, 1).AddArea({{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 99});
    w.paths[0].ids.push_back(99);
    w.paths[0].ids.push_back((int64_t{1} << 32) | 11);  // the low 32 bits name node 11
    const Game::RouteSearch::RouteTables* tables = Parse(w.Build());
    ASSERT_NE(tables, nullptr);
    graph.Load(*tables);
    EXPECT_EQ(graph.FindNodeById(10)->links.size(), 1u);
    EXPECT_EQ(graph.FindCharPath(4)->nodes.size(), 3u);
    EXPECT_EQ(graph.FindCharPath(4)->nodes[2], graph.FindNodeById(11));
}

TEST_F(RouteImageTest, ADuplicateIdNamesTheFirstNodeWithIt)
{
    RouteImageWriter w;
    w.AddNode({0, 0, 0, 0, 1, 0, 0, 10}).AddNode({5, 0, 0, 0, 2, 0, 0, 7}).AddNode({9, 0, 0, 0, 3, 0, 0, 10});
    w.AddLink(7, 10, 4).AddArea({{0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 10});
    w.AddPath(1, {10});
    const Game::RouteSearch::RouteTables* tables = Parse(w.Build());
    ASSERT_NE(tables, nullptr);
    graph.Load(*tables);
    const AreaLookup::NodeList& nodes = graph.GetNodes();
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(graph.FindNodeById(10), nodes[0]);
    EXPECT_EQ(nodes[1]->links.size(), 1u);
    EXPECT_NE(nodes[0]->FindLink(nodes[1]), nullptr);
    EXPECT_TRUE(nodes[2]->links.empty());
    EXPECT_EQ(nodes[0]->areas.size(), 1u);
    EXPECT_EQ(graph.FindCharPath(1)->nodes, (AreaLookup::NodeList{nodes[0]}));
}

// The load finds ids through a table over the id range when they lie close
// together and through a sorted list when they spread: both give the first
// node of an id, the id a negative one became, and nothing for an unknown id.
TEST_F(RouteImageTest, CloseAndSpreadIdsNameTheSameNodes)
{
    struct Case {
        const char* name;
        int32_t far;  // the id of nodes 0 and 2
    };
    const Case cases[] = {{"close", 10}, {"spread", 2000000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RouteImageWriter w;
        w.AddNode({0, 0, 0, 0, 1, 0, 0, c.far}).AddNode({5, 0, 0, 0, 2, 0, 0, 7});
        w.AddNode({9, 0, 0, 0, 3, 0, 0, c.far}).AddNode({1, 0, 0, 0, 4, 0, 0, -5});
        w.AddLink(7, c.far, 4).AddLink(c.far + 1, 7, 2).AddLink(-5, c.far, 1).AddLink(8, 7, 1);
        w.AddPath(1, {c.far, c.far + 1, 6});
        const Game::RouteSearch::RouteTables* tables = Parse(w.Build());
        ASSERT_NE(tables, nullptr);
        graph.Load(*tables);
        const AreaLookup::NodeList& nodes = graph.GetNodes();
        ASSERT_EQ(nodes.size(), 4u);
        ASSERT_EQ(nodes[3]->id, c.far + 1);
        EXPECT_EQ(nodes[0]->links.size(), 1u);
        EXPECT_NE(nodes[0]->FindLink(nodes[1]), nullptr);
        EXPECT_EQ(nodes[1]->links.size(), 2u);
        EXPECT_NE(nodes[3]->FindLink(nodes[1]), nullptr);
        EXPECT_TRUE(nodes[2]->links.empty());
        EXPECT_EQ(graph.FindCharPath(1)->nodes, (AreaLookup::NodeList{nodes[0], nodes[3]}));
    }
}

TEST_F(RouteImageTest, BuildGivesBackTheFixturesBytes)
{
    // Costs of 0 or more, links in the order first met, areas in node order
    // and paths that are not empty: the image comes back byte for byte.
    RouteImageWriter w = SmallGraph();
    w.links[0].cost = 5;
    w.AddArea({{1, 2, 3}, {4, 5, 6}, {0, 0, 0}, 12});
    w.AddPath(9, {11, 11, 12});
    const std::vector<uint8_t> image = w.Build();
    const Game::RouteSearch::RouteTables* tables = Parse(image);
    ASSERT_NE(tables, nullptr);
    graph.Load(*tables);
    RouteSearchBinary binary(System::get_game_allocator());
    const uint8_t* built = binary.Build(&graph);
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(binary.GetSize(), image.size());
    EXPECT_EQ(std::memcmp(built, image.data(), image.size()), 0);
    EXPECT_EQ(binary.Build(nullptr), nullptr);
}

TEST_F(RouteImageTest, ANodesOnlyGraphEndsEveryTableAtTheNodes)
{
    for (int i = 0; i < 4; ++i)
        Node(static_cast<float>(i), 0, 0);
    graph.AddCharPath(-1);  // an empty path is left out
    RouteSearchBinary binary(System::get_game_allocator());
    ASSERT_NE(binary.Build(&graph), nullptr);
    ASSERT_EQ(binary.GetSize(), 80u + 32u * 4);
    const std::vector<uint8_t> image(binary.Build(&graph), binary.Build(&graph) + binary.GetSize());
    EXPECT_EQ(RouteImageWriter::Read64(image, RouteImageWriter::kNodeOffsetField), 80u);
    for (size_t field : {RouteImageWriter::kLinkOffsetField, RouteImageWriter::kAreaOffsetField,
                         RouteImageWriter::kPathOffsetField})
        EXPECT_EQ(RouteImageWriter::Read64(image, field), 80u + 32u * 4) << field;
    EXPECT_EQ(RouteImageWriter::Read64(image, RouteImageWriter::kPathCountField), 0u);
}

TEST_F(RouteImageTest, ForgedImagesAreRefusedAndTheGraphStays)
{
    const std::vector<uint8_t> good = SmallGraph().Build();
    const uint64_t directory = RouteImageWriter::Read64(good, RouteImageWriter::kPathOffsetField);
    const uint64_t record = RouteImageWriter::Read64(good, directory);
    using Patch = void (*)(std::vector<uint8_t>*, uint64_t, uint64_t);
    struct Case {
        const char* name;
        Patch patch;
    };
    const Case cases[] = {
        {"bad magic", [](std::vector<uint8_t>* b, uint64_t, uint64_t) { (*b)[0] = 'X'; }},
        {"size below the header",
         [](std::vector<uint8_t>* b, uint64_t, uint64_t) { RouteImageWriter::Patch32(b, 8, 79); }},
        {"size beyond the file",
         [](std::vector<uint8_t>* b, uint64_t, uint64_t) {
             RouteImageWriter::Patch32(b, 8, static_cast<uint32_t>(b->size() + 1));
         }},
        {"relocated flag 1", [](std::vector<uint8_t>* b, uint64_t, uint64_t) { (*b)[12] = 1; }},
        {"link table past the size",
         [](std::vector<uint8_t>* b, uint64_t, uint64_t) { RouteImageWriter::Patch64(b, 32, b->size() - 8); }},
        {"area table offset beyond the size",
         [](std::vector<uint8_t>* b, uint64_t, uint64_t) { RouteImageWriter::Patch64(b, 48, ~uint64_t{0} - 3); }},
        {"node count overflowing 64 bits",
         [](std::vector<uint8_t>* b, uint64_t, uint64_t) { RouteImageWriter::Patch64(b, 24, uint64_t{1} << 59); }},
        {"misaligned node table",
         [](std::vector<uint8_t>* b, uint64_t, uint64_t) { RouteImageWriter::Patch64(b, 16, 81); }},
        {"path count overflowing 64 bits",
         [](std::vector<uint8_t>* b, uint64_t, uint64_t) { RouteImageWriter::Patch64(b, 72, uint64_t{1} << 61); }},
        {"directory entry outside",
         [](std::vector<uint8_t>* b, uint64_t dir, uint64_t) { RouteImageWriter::Patch64(b, dir, b->size() - 8); }},
        {"node-id array outside",
         [](std::vector<uint8_t>* b, uint64_t, uint64_t rec) { RouteImageWriter::Patch64(b, rec, b->size() - 8); }},
        {"negative entry count",
         [](std::vector<uint8_t>* b, uint64_t, uint64_t rec) { RouteImageWriter::Patch32(b, rec + 8, 0xFFFFFFFFu); }},
        {"entry count past the end",
         [](std::vector<uint8_t>* b, uint64_t, uint64_t rec) { RouteImageWriter::Patch32(b, rec + 8, 3); }},
    };
    Node(1, 2, 3, 0, 77);
    for (const Case& c : cases) {
        std::vector<uint8_t> forged = good;
        c.patch(&forged, directory, record);
        EXPECT_EQ(Parse(forged), nullptr) << c.name;
        // The hand-over loads only what the resource answers.
        if (const Game::RouteSearch::RouteTables* tables = m_resource.GetTables())
            graph.Load(*tables);
        ASSERT_EQ(graph.GetNodes().size(), 1u) << c.name;
        EXPECT_EQ(graph.GetNodes()[0]->id, 77) << c.name;
    }
    EXPECT_NE(Parse(good), nullptr) << "the same resource takes a good image afterwards";
}

// A graph measures distances between positions: a node at NaN or at an
// infinity has none, and a link cost taken from its distance would be
// converted from NaN.
TEST_F(RouteImageTest, ANodeWithANonFinitePositionIsRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        RouteImageWriter::Node node;
    };
    const Case cases[] = {
        {"NaN x", {nan, 0, 0, 1, 1100007, 0, 0, 13}},
        {"infinite y", {0, inf, 0, 1, 1100007, 0, 0, 13}},
        {"negative infinite z", {0, 0, -inf, 1, 1100007, 0, 0, 13}},
    };
    Node(1, 2, 3, 0, 77);
    for (const Case& c : cases) {
        RouteImageWriter w = SmallGraph();
        w.AddNode(c.node).AddLink(13, 10, -1);
        EXPECT_EQ(Parse(w.Build()), nullptr) << c.name;
        ASSERT_EQ(graph.GetNodes().size(), 1u) << c.name;
    }
    RouteImageWriter far = SmallGraph();
    far.AddNode({3e38f, 0, 0, 1, 1100007, 0, 0, 13}).AddNode({-3e38f, 0, 0, 1, 1100007, 0, 0, 14});
    far.AddLink(13, 14, -1);
    const Game::RouteSearch::RouteTables* tables = Parse(far.Build());
    ASSERT_NE(tables, nullptr) << "finite positions, however far apart, are taken";
    graph.Load(*tables);
    Game::RouteSearch::RouteNode* a = graph.FindNodeById(13);
    Game::RouteSearch::RouteNode* b = graph.FindNodeById(14);
    ASSERT_TRUE(a && b && a->FindLink(b));
    EXPECT_EQ(a->FindLink(b)->cost, INT32_MAX) << "a distance beyond a cost's range costs the most";
}

// A node or path without an id takes the highest id so far + 1, which an id
// of INT32_MAX before it leaves without a value: such an image is refused.
// The same records in the other order load, the id-less one first.
TEST_F(RouteImageTest, AnIdLessRecordAfterTheHighestIdIsRefused)
{
    constexpr int32_t kTop = INT32_MAX;
    struct Case {
        const char* name;
        std::vector<int32_t> nodeIds;
        std::vector<int32_t> pathIds;
        bool loads;
    };
    const Case cases[] = {
        {"a node after the highest node id", {5, kTop, -1}, {}, false},
        {"a path after the highest path id", {5}, {kTop, -1}, false},
        {"the id-less node first", {-1, kTop, 5}, {-1, kTop}, true},
        {"ids below the highest", {kTop - 1, -1}, {kTop - 1, -1}, true},
    };
    for (const Case& c : cases) {
        RouteImageWriter w;
        for (const int32_t id : c.nodeIds)
            w.AddNode({0, 0, 0, 1, 1100005, 0, 0, id});
        for (const int32_t id : c.pathIds)
            w.AddPath(id, {5});
        const Game::RouteSearch::RouteTables* tables = Parse(w.Build());
        ASSERT_EQ(tables != nullptr, c.loads) << c.name;
        if (tables == nullptr)
            continue;
        graph.Load(*tables);
        ASSERT_EQ(graph.GetNodes().size(), c.nodeIds.size()) << c.name;
        EXPECT_EQ(graph.GetPaths().size(), c.pathIds.size()) << c.name;
        EXPECT_EQ(graph.GetHighestNodeId(), kTop) << c.name;
    }
    // Editing by hand: past the highest id no id-less node or path is added,
    // while one with its own id still is.
    graph.Clear();
    ASSERT_NE(Node(0, 0, 0, 0, kTop), nullptr);
    EXPECT_EQ(Node(1, 0, 0), nullptr);
    ASSERT_NE(Node(2, 0, 0, 0, 3), nullptr);
    EXPECT_EQ(graph.GetNodes().size(), 2u);
    ASSERT_NE(graph.AddCharPath(kTop), nullptr);
    EXPECT_EQ(graph.AddCharPath(-1), nullptr);
    EXPECT_EQ(graph.GetPaths().size(), 1u);
}

TEST_F(RouteImageTest, EveryTruncationIsRefused)
{
    const std::vector<uint8_t> good = SmallGraph().Build();
    for (size_t length = 0; length < good.size(); ++length) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(Parse(cut), nullptr) << length;
        // Even with a size field that agrees, the tables must fit.
        if (length >= RouteImageWriter::kHeaderSize) {
            RouteImageWriter::Patch32(&cut, RouteImageWriter::kSizeField, static_cast<uint32_t>(length));
            EXPECT_EQ(Parse(cut), nullptr) << "size patched, " << length;
        }
    }
}

// Export writes relative to the working folder: the test mounts a
// temporary folder as the file system's first (current) drive.
class RouteExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_drive.IsMounted());
        ASSERT_TRUE(System::InitializeArenas(m_drive.Context()));
    }
    void TearDown() override
    {
        m_graph.reset();
        System::DestroyArenas();
    }

    testsupport::MountedContextScope m_drive{"WORK:"};
    const testsupport::TempDirectory& m_temp = m_drive.Folder();
    std::unique_ptr<AreaLookup> m_graph = std::make_unique<AreaLookup>();
};

TEST_F(RouteExportTest, ExportWritesTheBuiltImageUnderTheThreePrefixes)
{
    const std::vector<uint8_t> image = SmallGraph().Build();
    RouteSearchResource resource("RES:/zone/BOCHI/BOCHI_route.bin", System::get_game_allocator());
    ASSERT_TRUE(resource.ParseImage(image.data(), image.size()));
    m_graph->Load(*resource.GetTables());
    const char* folders[] = {"DX11_data/binary", "PlatformB_data/binary", "PlatformC_data/binary"};
    // The second folder is missing: its file is skipped.
    m_temp.Write(std::string(folders[0]) + "/zone/BOCHI/keep", "");
    m_temp.Write(std::string(folders[2]) + "/zone/BOCHI/keep", "");

    RouteSearchBinary binary(System::get_game_allocator());
    EXPECT_EQ(binary.Export(m_graph.get(), "RES:/zone/BOCHI/BOCHI_route.bin"), 2);
    RouteSearchBinary reference(System::get_game_allocator());
    const uint8_t* built = reference.Build(m_graph.get());
    ASSERT_NE(built, nullptr);
    const std::vector<uint8_t> expected(built, built + reference.GetSize());
    EXPECT_EQ(m_temp.Read(std::string(folders[0]) + "/zone/BOCHI/BOCHI_route.bin"), expected);
    EXPECT_FALSE(m_temp.Exists(std::string(folders[1]) + "/zone/BOCHI/BOCHI_route.bin"));
    EXPECT_EQ(m_temp.Read(std::string(folders[2]) + "/zone/BOCHI/BOCHI_route.bin"), expected);
    EXPECT_EQ(binary.GetSize(), 0u) << "the exported image is freed";
}

}  // namespace
