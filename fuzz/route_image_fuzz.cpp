// Fuzzes the compiled route image: the whole input is the file. The tables
// the resource accepts are read whole (they are views into the image), a
// graph is loaded from them, queried once, and cleared; every node must go
// back to the game arena.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/route_search/area_lookup.h"
#include "game/route_search/route_search_resource.h"
#include "game/route_search/route_tables.h"
#include "qmgl/core/memory_allocator.h"
#include "fuzz_check.h"
#include "fuzz_engine_allocator.h"
#include "fuzz_game_arenas.h"
#include "system/memory/arenas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Check(fuzzsupport::GameArenas() && System::get_game_allocator() != nullptr);
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    // The image is read from an aligned copy, as a file image is.
    std::vector<uint64_t> aligned((size + 7) / 8);
    if (size != 0)
        std::memcpy(aligned.data(), data, size);
    const int32_t before = arena->GetAllocationCount();
    {
        Game::RouteSearch::RouteSearchResource resource("RES:/zone/FUZZ/FUZZ_route.bin", arena);
        const bool accepted = resource.ParseImage(reinterpret_cast<const uint8_t*>(aligned.data()), size);
        fuzzsupport::Check(accepted == (resource.GetTables() != nullptr));
        if (const Game::RouteSearch::RouteTables* tables = resource.GetTables()) {
            // The tables are views into the image: each record is read whole.
            fuzz::ReadAll(tables->nodes, tables->nodeCount * sizeof(*tables->nodes));
            fuzz::ReadAll(tables->links, tables->linkCount * sizeof(*tables->links));
            fuzz::ReadAll(tables->areas, tables->areaCount * sizeof(*tables->areas));
            for (uint64_t i = 0; i < tables->pathCount; ++i)
                fuzz::ReadAll(tables->paths[i].ids,
                              static_cast<uint64_t>(tables->paths[i].count) * Game::RouteSearch::kRouteEntrySize);
        }
        Game::RouteSearch::AreaLookup graph;
        // Records of a valid image are bounded by its size; large graphs are
        // fine but slow, so only modest ones are loaded.
        if (accepted && resource.GetTables()->nodeCount <= 4096) {
            graph.Load(*resource.GetTables());
            const auto& nodes = graph.GetNodes();
            if (nodes.size() >= 2)
                graph.FindRoute(nodes.front(), nodes.back());
            graph.FindArea({0, 0, 0, 1}, nullptr, true);
        }
    }
    fuzzsupport::Check(arena->GetAllocationCount() == before);
    return 0;
}
