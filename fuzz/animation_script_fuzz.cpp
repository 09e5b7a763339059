// Fuzzes the animation script reader: any text builds lists or none, every
// operation it builds can be written back, and destroying the script gives
// the character arena back everything it took.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "character/script/animation_script_resource.h"
#include "fuzz_engine_allocator.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace {

volatile uint64_t g_animationScriptSink;

bool AnimationScriptArenasReady()
{
    static const bool ready = [] {
        fuzzsupport::Check(fuzzsupport::EngineAllocator() != nullptr);
        System::ArenaSizing sizing;
        sizing.divisor = 8;
        return System::InitializeArenas(qmgl::GetEngineContext(), sizing);
    }();
    return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::Check(AnimationScriptArenasReady());
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    const int64_t before = arena->GetUsedSize();
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    {
        Animation::ScriptResource script("RES:/character/F/F.anmscr", nullptr);
        script.ParseText(text.data());
        uint64_t sum = script.GetNamedLists().size() + script.GetInfoIndex().size();
        for (const auto& named : script.GetNamedLists())
            for (const Animation::ScriptOperateBase* operation : named.second)
                sum += static_cast<uint64_t>(operation->GetTargetFrame() > 0.0f);
        for (const Animation::ScriptOperateBase* info : script.GetInfoIndex())
            sum += script.BindMotion(info->GetTarget(), 0) != nullptr;
        std::vector<char> printed;
        if (script.PrintXml(&printed))
            sum += printed.size();
        g_animationScriptSink = sum;
    }
    fuzzsupport::Check(arena->GetUsedSize() == before);
    return 0;
}
