// Fuzzes the cutscene load-list reader: the whole input is the text.
// Destroying the list gives every operation back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_engine_allocator.h"
#include "fuzz_game_arenas.h"
#include "qmgl/core/memory_allocator.h"
#include "rtm/script/rtm_load_list_resource.h"
#include "system/memory/arenas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Check(fuzzsupport::GameArenas());
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const int32_t before = arena->GetAllocationCount();
    {
        Rtm::RtmLoadListResource list("RES:/fuzz.loadlist", nullptr);
        list.ParseXmlText(input.c_str());
        fuzzsupport::Check(list.GetOperateCount() >= 0);
    }
    fuzzsupport::Check(arena->GetAllocationCount() == before);
    return 0;
}
