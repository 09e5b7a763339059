// The route graph: checking and loading a 500-node, 1,500-link image against
// the same graph built on the standard heap, and a raw read of the records; the linear id look-ups of the load
// against a hash map built once; and FindRoute's whole-frontier search on
// 300-node graphs against a binary-heap Dijkstra; the room-on-area query of
// the map pages on a stage of 110 rooms against a brute-force box scan; plus a graph built to
// make the frontier search reach nodes again and again (its peak frontier
// is reported).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <unordered_map>
#include <vector>

#include "game/route_search/area_lookup.h"
#include "game/route_search/route_search_resource.h"
#include "prg/game_arenas.h"
#include "support/game/room_box_oracle.h"
#include "support/game/route_image_writer.h"

namespace {

constexpr int kImageNodes = 500;
constexpr int kImageLinks = 1500;
constexpr int kRouteNodes = 300;
using RouteSearchRecord = Game::RouteSearch::RouteNodeRecord;

// A connected graph: a random spanning tree, then random extra links.
testsupport::RouteImageWriter RandomGraph(int nodes, int links, uint32_t seed)
{
    std::mt19937 random(seed);
    testsupport::RouteImageWriter w;
    for (int i = 0; i < nodes; ++i)
        w.AddNode({static_cast<float>(random() % 2000), 0, static_cast<float>(random() % 2000), 0, 1100000 + i, 0, 0,
                   i});
    for (int i = 1; i < nodes; ++i)
        w.AddLink(i, static_cast<int32_t>(random() % i), 1 + static_cast<int32_t>(random() % 100));
    for (int i = nodes - 1; i < links; ++i)
        w.AddLink(static_cast<int32_t>(random() % nodes), static_cast<int32_t>(random() % nodes),
                  1 + static_cast<int32_t>(random() % 100));
    return w;
}

// The image as a file image is held: 16-byte aligned.
struct AlignedImage {
    explicit AlignedImage(const std::vector<uint8_t>& bytes) : words((bytes.size() + 7) / 8), size(bytes.size())
    {
        std::memcpy(words.data(), bytes.data(), bytes.size());
    }
    const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(words.data()); }
    std::vector<uint64_t> words;
    size_t size;
};

void BM_RouteImageCheckAndLoad(benchmark::State& state)
{
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    const AlignedImage image(RandomGraph(kImageNodes, kImageLinks, 1).Build());
    Game::RouteSearch::AreaLookup graph;
    for (auto _ : state) {
        Game::RouteSearch::RouteSearchResource resource("RES:/bench_route.bin", System::get_game_allocator());
        if (!resource.ParseImage(image.Data(), image.size)) {
            state.SkipWithError("image refused");
            break;
        }
        graph.Load(*resource.GetTables());
        if (graph.GetNodes().size() != kImageNodes || graph.GetNodes().back()->links.empty()) {
            state.SkipWithError("graph not loaded");
            break;
        }
    }
    graph.Clear();
}
BENCHMARK(BM_RouteImageCheckAndLoad);

// The reference: the same records copied out raw, nothing checked or linked.
void BM_RouteImageRawRead(benchmark::State& state)
{
    const AlignedImage image(RandomGraph(kImageNodes, kImageLinks, 1).Build());
    std::vector<Game::RouteSearch::RouteNodeRecord> nodes(kImageNodes);
    std::vector<Game::RouteSearch::RouteLinkRecord> links(kImageLinks);
    for (auto _ : state) {
        uint64_t nodeOffset = 0, linkOffset = 0;
        std::memcpy(&nodeOffset, image.Data() + 16, 8);
        std::memcpy(&linkOffset, image.Data() + 32, 8);
        std::memcpy(nodes.data(), image.Data() + nodeOffset, sizeof(nodes[0]) * nodes.size());
        std::memcpy(links.data(), image.Data() + linkOffset, sizeof(links[0]) * links.size());
        benchmark::DoNotOptimize(nodes.data());
        if (nodes.back().id != kImageNodes - 1 || links.back().cost <= 0) {
            state.SkipWithError("raw read wrong");
            break;
        }
    }
}
BENCHMARK(BM_RouteImageRawRead);

// The fair reference: the same records linked into the graph a user would
// write on the standard heap (one node object each, links in a vector per
// node, ids through a hash map, a link named twice kept once). The raw read
// above is the floor of a load that builds nothing.
struct StdNode {
    RouteSearchRecord record;
    std::vector<std::pair<StdNode*, int32_t>> links;
    void AddLink(StdNode* to, int32_t cost)
    {
        for (const auto& link : links)
            if (link.first == to)
                return;
        links.emplace_back(to, cost);
    }
};

void BM_RouteImageStdGraph(benchmark::State& state)
{
    const AlignedImage image(RandomGraph(kImageNodes, kImageLinks, 1).Build());
    for (auto _ : state) {
        uint64_t nodeOffset = 0, linkOffset = 0;
        std::memcpy(&nodeOffset, image.Data() + 16, 8);
        std::memcpy(&linkOffset, image.Data() + 32, 8);
        const auto* nodeRecords = reinterpret_cast<const RouteSearchRecord*>(image.Data() + nodeOffset);
        const auto* linkRecords =
            reinterpret_cast<const Game::RouteSearch::RouteLinkRecord*>(image.Data() + linkOffset);
        std::vector<std::unique_ptr<StdNode>> nodes;
        nodes.reserve(kImageNodes);
        std::unordered_map<int32_t, StdNode*> byId;
        byId.reserve(kImageNodes);
        for (int i = 0; i < kImageNodes; ++i) {
            nodes.push_back(std::make_unique<StdNode>());
            nodes.back()->record = nodeRecords[i];
            byId.emplace(nodeRecords[i].id, nodes.back().get());
        }
        for (int i = 0; i < kImageLinks; ++i) {
            const auto a = byId.find(linkRecords[i].node1), b = byId.find(linkRecords[i].node2);
            if (a == byId.end() || b == byId.end())
                continue;
            a->second->AddLink(b->second, linkRecords[i].cost);
            b->second->AddLink(a->second, linkRecords[i].cost);
        }
        benchmark::DoNotOptimize(nodes.data());
        if (nodes.back()->record.id != kImageNodes - 1 || nodes.back()->links.empty()) {
            state.SkipWithError("graph not built");
            break;
        }
    }
}
BENCHMARK(BM_RouteImageStdGraph);

// A loaded 500-node graph and the link records it was loaded from.
struct LoadedGraph {
    LoadedGraph() : writer(RandomGraph(kImageNodes, kImageLinks, 1)), image(writer.Build())
    {
        Game::RouteSearch::RouteSearchResource resource("RES:/bench_route.bin", System::get_game_allocator());
        if (resource.ParseImage(image.Data(), image.size))
            graph.Load(*resource.GetTables());
    }
    ~LoadedGraph() { graph.Clear(); }
    testsupport::RouteImageWriter writer;
    AlignedImage image;
    Game::RouteSearch::AreaLookup graph;
};

// The look-ups of both ends of every link by linear scans (FindNodeById).
void BM_LinkIdLinearScans(benchmark::State& state)
{
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    LoadedGraph loaded;
    for (auto _ : state) {
        int64_t sum = 0;
        for (const auto& link : loaded.writer.links)
            sum += loaded.graph.FindNodeById(link.node1)->id + loaded.graph.FindNodeById(link.node2)->id;
        benchmark::DoNotOptimize(sum);
        if (sum <= 0) {
            state.SkipWithError("look-ups wrong");
            break;
        }
    }
}
BENCHMARK(BM_LinkIdLinearScans);

// The reference: a hash map from id to node built once per load.
void BM_LinkIdHashMap(benchmark::State& state)
{
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    LoadedGraph loaded;
    for (auto _ : state) {
        std::unordered_map<int32_t, Game::RouteSearch::RouteNode*> byId;
        byId.reserve(loaded.graph.GetNodes().size());
        for (Game::RouteSearch::RouteNode* node : loaded.graph.GetNodes())
            byId.emplace(node->id, node);
        int64_t sum = 0;
        for (const auto& link : loaded.writer.links)
            sum += byId[link.node1]->id + byId[link.node2]->id;
        benchmark::DoNotOptimize(sum);
        if (sum <= 0) {
            state.SkipWithError("look-ups wrong");
            break;
        }
    }
}
BENCHMARK(BM_LinkIdHashMap);

struct RouteCase {
    Game::RouteSearch::AreaLookup graph;
    std::vector<std::pair<Game::RouteSearch::RouteNode*, Game::RouteSearch::RouteNode*>> pairs;
};

// A 300-node graph of 900 links and 64 start-goal pairs that are not linked.
void MakeRouteCase(RouteCase* c)
{
    const AlignedImage image(RandomGraph(kRouteNodes, 3 * kRouteNodes, 7).Build());
    Game::RouteSearch::RouteSearchResource resource("RES:/bench_route.bin", System::get_game_allocator());
    resource.ParseImage(image.Data(), image.size);
    c->graph.Load(*resource.GetTables());
    std::mt19937 random(3);
    const auto& nodes = c->graph.GetNodes();
    while (c->pairs.size() < 64) {
        auto* a = nodes[random() % nodes.size()];
        auto* b = nodes[random() % nodes.size()];
        if (a != b && a->FindLink(b) == nullptr)
            c->pairs.emplace_back(a, b);
    }
}

int64_t RouteCost(const Game::RouteSearch::AreaLookup::NodeList& route)
{
    int64_t cost = 0;
    for (size_t i = 1; i < route.size(); ++i)
        cost += route[i - 1]->FindLink(route[i])->cost;
    return cost;
}

// Dijkstra with a binary heap over node indices; the same links and costs.
int64_t HeapDijkstra(const Game::RouteSearch::AreaLookup& graph,
                     const std::unordered_map<const Game::RouteSearch::RouteNode*, size_t>& index,
                     const Game::RouteSearch::RouteNode* start, const Game::RouteSearch::RouteNode* goal)
{
    std::vector<int64_t> best(graph.GetNodes().size(), INT64_MAX);
    using Item = std::pair<int64_t, const Game::RouteSearch::RouteNode*>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> heap;
    best[index.at(start)] = 0;
    heap.push({0, start});
    while (!heap.empty()) {
        const auto [cost, node] = heap.top();
        heap.pop();
        if (node == goal)
            return cost;
        if (cost > best[index.at(node)])
            continue;
        for (const auto& link : node->links) {
            const int64_t c = cost + link.cost;
            int64_t& b = best[index.at(link.target)];
            if (c < b) {
                b = c;
                heap.push({c, link.target});
            }
        }
    }
    return -1;
}

void BM_FindRoute300(benchmark::State& state)
{
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    RouteCase c;
    MakeRouteCase(&c);
    size_t at = 0;
    for (auto _ : state) {
        const auto& [start, goal] = c.pairs[at++ % c.pairs.size()];
        const auto& route = c.graph.FindRoute(start, goal);
        if (route.size() < 3 || route.back() != goal || RouteCost(route) <= 0) {
            state.SkipWithError("no route");
            break;
        }
    }
    c.graph.Clear();
}
BENCHMARK(BM_FindRoute300);

void BM_HeapDijkstra300(benchmark::State& state)
{
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    RouteCase c;
    MakeRouteCase(&c);
    std::unordered_map<const Game::RouteSearch::RouteNode*, size_t> index;
    for (size_t i = 0; i < c.graph.GetNodes().size(); ++i)
        index.emplace(c.graph.GetNodes()[i], i);
    size_t at = 0;
    for (auto _ : state) {
        const auto& [start, goal] = c.pairs[at++ % c.pairs.size()];
        if (HeapDijkstra(c.graph, index, start, goal) <= 0) {
            state.SkipWithError("no route");
            break;
        }
    }
    c.graph.Clear();
}
BENCHMARK(BM_HeapDijkstra300);

// Node 0 is the goal; node i (1..299) has a direct link to it whose cost
// falls with i, and the chain i - i+1 costs 1: every pass of the frontier
// search finds a cheaper way to most nodes than the pass before.
void BM_FindRoutePathological(benchmark::State& state)
{
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    Game::RouteSearch::AreaLookup graph;
    std::vector<Game::RouteSearch::RouteNode*> nodes;
    for (int i = 0; i < kRouteNodes; ++i)
        nodes.push_back(graph.AddNode({static_cast<float>(i), 0, 0, 0}, 0, 0, 0, 0, i));
    for (int i = 1; i < kRouteNodes; ++i)
        graph.AddLinkPair(nodes[0], nodes[i], 10 * (kRouteNodes - i) + 1000);
    for (int i = 1; i + 1 < kRouteNodes; ++i)
        graph.AddLinkPair(nodes[i], nodes[i + 1], 1);
    // The start: linked to node 1 only, so the route is not a direct link.
    Game::RouteSearch::RouteNode* start = graph.AddNode({-1, 0, 0, 0}, 0, 0, 0, 0, kRouteNodes);
    graph.AddLinkPair(start, nodes[1], 1);
    size_t peak = 0;
    for (auto _ : state) {
        const auto& route = graph.FindRoute(start, nodes[0]);
        if (route.size() < 3 || route.back() != nodes[0]) {
            state.SkipWithError("no route");
            break;
        }
        peak = graph.GetPeakFrontier();
    }
    state.counters["peak_frontier"] = static_cast<double>(peak);
    graph.Clear();
}
BENCHMARK(BM_FindRoutePathological);

// Stage 13's size: 110 rooms over five map areas, queried at 1,024 points.
constexpr int kStageRooms = 110;
constexpr int kStageAreas = 5;
constexpr int kRoomQueries = 1024;

struct RoomQuery {
    float x, z;
    int32_t area;
};

std::vector<RoomQuery> RoomQueries()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-1100.0f, 1100.0f);
    std::vector<RoomQuery> queries;
    for (int i = 0; i < kRoomQueries; ++i)
        queries.push_back({place(random), place(random), static_cast<int32_t>(random() % kStageAreas)});
    return queries;
}

// Times `find` over the queries on the stage's rooms; `find` answers
// whether a room was found.
template <class Find>
void RunRoomQueries(benchmark::State& state, Find find)
{
    if (!benchsupport::SetUpGameArenas()) {
        state.SkipWithError("no arenas");
        return;
    }
    Game::RouteSearch::AreaLookup graph;
    testsupport::BuildRandomRooms(&graph, 13, kStageRooms, kStageAreas, 1000.0f, 7);
    const std::vector<RoomQuery> queries = RoomQueries();
    int64_t found = 0;
    for (auto _ : state) {
        for (const RoomQuery& q : queries)
            found += find(graph, q) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    if (found == 0)
        state.SkipWithError("no room found");
    state.SetItemsProcessed(state.iterations() * kRoomQueries);
    graph.Clear();
}

void BM_FindRoomOnArea(benchmark::State& state)
{
    RunRoomQueries(state, [](const Game::RouteSearch::AreaLookup& graph, const RoomQuery& q) {
        return graph.FindRoomOnArea({q.x, 0.0f, q.z, 1.0f}, q.area) != nullptr;
    });
}
BENCHMARK(BM_FindRoomOnArea);

void BM_FindRoomBruteForceScan(benchmark::State& state)
{
    RunRoomQueries(state, [](const Game::RouteSearch::AreaLookup& graph, const RoomQuery& q) {
        return testsupport::ScanRoomsOnArea(graph, q.x, q.z, q.area, 0.0f).room != nullptr;
    });
}
BENCHMARK(BM_FindRoomBruteForceScan);

}  // namespace
