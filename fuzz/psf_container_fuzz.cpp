// Fuzzes the post-effect parameter container: every set it hands out lies
// wholly inside the image (each byte is read, so one outside shows up under
// the sanitizers).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "fuzz_game_arenas.h"
#include "graphics/postfx/post_effect_param_container.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzzsupport::GameArenas())
        return 0;
    // A copy of exactly the input's size: the parser writes corrected type ids back.
    std::vector<uint8_t> image(data, data + size);
    Graphics::PostEffectParamContainer container;
    if (!container.Load(size > 0 ? image.data() : nullptr, size))
        return 0;
    for (uint32_t table = 0; table < Graphics::kPsfTableCount; ++table) {
        const uint32_t count = container.GetCount(table);
        for (uint32_t id = 0; id < 4 && id <= count; ++id)
            fuzz::ReadAll(container.GetSet(table, id), Graphics::PostEffectParamContainer::GetSetSize(table));
    }
    for (uint32_t type = 0; type < Graphics::kPsfGhostTypes; ++type)
        for (uint32_t n = 0; n < 3; ++n)
            fuzz::ReadAll(container.GetGhostParams(type, n), Graphics::kPsfGhostSetSize);
    return 0;
}
