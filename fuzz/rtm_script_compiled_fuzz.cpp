// Fuzzes the compiled cutscene script reader: the whole input is the
// image. What was read is printed as XML; destroying the script gives
// every operation back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_engine_allocator.h"
#include "fuzz_game_arenas.h"
#include "qmgl/core/memory_allocator.h"
#include "rtm/script/rtm_app_script_resource.h"
#include "system/memory/arenas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Check(fuzzsupport::GameArenas());
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    const int32_t before = arena->GetAllocationCount();
    {
        Rtm::RtmAppScriptResource script("RES:/fuzz_prg.rtmscrbin", nullptr, Rtm::kRtmScriptCompiled);
        script.ParseCompiled(data, size);
        std::string text;
        fuzzsupport::Check(script.PrintXml(&text));
    }
    fuzzsupport::Check(arena->GetAllocationCount() == before);
    return 0;
}
