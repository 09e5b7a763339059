// Fuzzes the route graph's XML reader: the whole input is the text. Whatever
// is read is written back and read again; clearing gives every node back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/route_search/area_lookup.h"
#include "game/route_search/route_search_resource.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

bool SetUpXmlArenas()
{
    static bool ready = [] {
        static uint8_t block[8 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        qmgl::CEngineContext* context = qmgl::CEngineContext::Create(block, sizeof(block), &params);
        if (context == nullptr)
            return false;
        System::ArenaSizing sizing;
        sizing.divisor = 16;
        return System::InitializeArenas(context, sizing);
    }();
    return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Require(SetUpXmlArenas());
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const int32_t before = arena->GetAllocationCount();
    {
        Game::RouteSearch::AreaLookup graph;
        if (Game::RouteSearch::RouteSearchResource::ReadXmlText(&graph, text.c_str())) {
            std::vector<char> written;
            Require(Game::RouteSearch::RouteSearchResource::PrintXml(&graph, &written));
            written.push_back('\0');
            Game::RouteSearch::AreaLookup again;
            Require(Game::RouteSearch::RouteSearchResource::ReadXmlText(&again, written.data()));
            Require(again.GetNodes().size() == graph.GetNodes().size());
        }
    }
    Require(arena->GetAllocationCount() == before);
    return 0;
}
