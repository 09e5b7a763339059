// Fuzzes the route graph's XML reader: the whole input is the text. Whatever
// is read is written back and read again; clearing gives every node back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/route_search/area_lookup.h"
#include "game/route_search/route_search_resource.h"
#include "qmgl/core/memory_allocator.h"
#include "fuzz_engine_allocator.h"
#include "fuzz_game_arenas.h"
#include "system/memory/arenas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Check(fuzzsupport::GameArenas());
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int32_t before = arena->GetAllocationCount();
    {
        Game::RouteSearch::AreaLookup graph;
        if (Game::RouteSearch::RouteSearchResource::ReadXmlText(&graph, text.c_str())) {
            std::vector<char> written;
            fuzzsupport::Check(Game::RouteSearch::RouteSearchResource::PrintXml(&graph, &written));
            written.push_back('\0');
            Game::RouteSearch::AreaLookup again;
            fuzzsupport::Check(Game::RouteSearch::RouteSearchResource::ReadXmlText(&again, written.data()));
            fuzzsupport::Check(again.GetNodes().size() == graph.GetNodes().size());
        }
    }
    fuzzsupport::Check(arena->GetAllocationCount() == before);
    return 0;
}
