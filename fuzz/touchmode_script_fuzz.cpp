// Fuzzes the touch-mode script reader: any text builds lists or none, every
// list name the index knows is looked up, the script can be printed back,
// and destroying it gives the game arena back everything it took.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_engine_allocator.h"
#include "fuzz_game_arenas.h"
#include "game/touch/script/touchmode_script_resource.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace {

volatile uint64_t g_touchSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Check(fuzzsupport::GameArenas());
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    const int64_t before = arena->GetUsedSize();
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    {
        Game::Touchmode::ScriptResource script("RES:/touchmode/touchmode.tmscript", nullptr);
        script.ParseText(text.data());
        uint64_t sum = script.GetTouchmodes().size() + script.GetInfoIndex().size() + script.GetDroppedCount();
        for (const Game::Touchmode::ScriptOperateBase* info : script.GetInfoIndex())
            sum += script.FindList(info->GetTarget()) != nullptr;
        for (const char* name : {"", "door", "TouchmodeInfo"})
            sum += script.FindList(name) != nullptr;
        std::vector<char> printed;
        if (script.PrintXml(&printed))
            sum += printed.size();
        g_touchSink = sum;
    }
    fuzzsupport::Check(arena->GetUsedSize() == before);
    return 0;
}
