// Fuzzes the light-area file's parse step: the whole input is the ".lad"
// text. Every area and light is read back, and destroying the resource must
// give every record back to the game arena.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz_check.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"
#include "game/environment/light/light_area_data.h"
#include "game/environment/light/light_area_object.h"

namespace {

volatile uint64_t g_lightAreaSink;

using fuzz::Check;

// One engine context and a small set of arenas for the whole run.
qmgl::IMemoryAllocator* LightAreaSetUp()
{
    static qmgl::IMemoryAllocator* allocator = [] {
        static uint8_t block[8 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        qmgl::CEngineContext* context = qmgl::CEngineContext::Create(block, sizeof(block), &params);
        if (context == nullptr)
            return static_cast<qmgl::IMemoryAllocator*>(nullptr);
        System::ArenaSizing sizing;
        sizing.divisor = 64;
        System::InitializeArenas(context, sizing);
        return context->GetAllocator();
    }();
    return allocator;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::IMemoryAllocator* allocator = LightAreaSetUp();
    Check(allocator != nullptr && System::get_game_allocator() != nullptr);
    const int32_t before = System::get_game_allocator()->GetAllocationCount();
    {
        Game::LightArea::LightAreaDataResource resource("RES:/area/FUZZ.lad", allocator);
        resource.image = static_cast<uint8_t*>(allocator->AllocateAligned(size + 1, 16, &qmgl::kDefaultTag));
        Check(resource.image != nullptr);
        for (size_t i = 0; i < size; ++i)
            resource.image[i] = data[i];
        resource.image[size] = 0;
        resource.imageAllocator = allocator;
        resource.size = size;
        resource.readResult.store(System::kFileReadComplete);
        resource.Parse();
        Check(resource.image == nullptr);
        Check(resource.areas.size() == resource.boxes.size());
        uint64_t sum = 0;
        for (const Game::LightArea::LightAreaObject* area : resource.areas)
            sum += area->parallelLights.size() + area->pointLights.size() + area->name.size() +
                   static_cast<uint64_t>(area->enabled);
        g_lightAreaSink = sum;
    }
    Check(System::get_game_allocator()->GetAllocationCount() == before);
    return 0;
}
