// Fuzzes the XML cutscene script reader: the whole input is the text.
// What was read is printed and read again to the same cuts; destroying
// the scripts gives every operation back.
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
    const std::string input(reinterpret_cast<const char*>(data), size);
    const int32_t before = arena->GetAllocationCount();
    {
        Rtm::RtmAppScriptResource script("RES:/fuzz.rtmscript", nullptr, Rtm::kRtmScriptText);
        script.ParseXmlText(input.c_str());
        std::string text;
        fuzzsupport::Check(script.PrintXml(&text));
        Rtm::RtmAppScriptResource again("RES:/fuzz.rtmscript", nullptr, Rtm::kRtmScriptText);
        again.ParseXmlText(text.c_str());
        fuzzsupport::Check(again.GetCuts().size() == script.GetCuts().size());
        fuzzsupport::Check(again.GetCutInfos().size() == script.GetCutInfos().size());
    }
    fuzzsupport::Check(arena->GetAllocationCount() == before);
    return 0;
}
