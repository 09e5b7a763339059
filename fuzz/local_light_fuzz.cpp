// Fuzzes the local-light file's parse step: the whole input is the
// "local_light.xml" text. Every record is read back, the text is printed
// again, and destroying the resource must give every record back to the
// game arena.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_game_arenas.h"
#include "game/environment/light/local_light_data.h"
#include "qmgl/core/memory_allocator.h"

namespace {

volatile uint64_t g_localLightSink;

using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Check(fuzzsupport::GameArenas());
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    Check(arena != nullptr);
    const int32_t before = arena->GetAllocationCount();
    {
        using Game::Light::LocalLightDataResource;
        LocalLightDataResource resource("RES:/boot/local_light.xml", arena);
        resource.image = static_cast<uint8_t*>(arena->AllocateAligned(size + 1, 16, &qmgl::kDefaultTag));
        if (resource.image == nullptr)
            return 0;
        for (size_t i = 0; i < size; ++i)
            resource.image[i] = data[i];
        resource.image[size] = 0;
        resource.imageAllocator = arena;
        resource.size = size;
        resource.readResult.store(System::kFileReadComplete);
        resource.Parse();
        Check(resource.image == nullptr);
        uint64_t sum = 0;
        for (uint32_t type = 0; type < LocalLightDataResource::kCharacterSlotCount; ++type)
            if (const auto* record = resource.GetCharacterRecord(type))
                sum += record->presets.size() + static_cast<uint64_t>(record->entry.flag);
        for (uint32_t type = 0; type < LocalLightDataResource::kItemSlotCount; ++type)
            if (const auto* record = resource.GetItemRecord(type))
                sum += record->presets.size() + static_cast<uint64_t>(record->entry.parallel[1].color.w != 0.0f);
        std::vector<char> text;
        if (resource.PrintXml(&text))
            sum += text.size();
        g_localLightSink = sum;
    }
    Check(arena->GetAllocationCount() == before);
    return 0;
}
