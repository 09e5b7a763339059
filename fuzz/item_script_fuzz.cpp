// Fuzzes item scripts: the input is a compiled script image run as a
// scripted item runs it. The item script builds its runtime objects and
// binds every item native the program declares; the entries "EQUIP",
// "UNEQUIP" and "SHOOT" are started and stepped with small and large steps
// while the script drives a target item, then the script is reset. A step
// budget bounds each call. Under the sanitizers any native that trusts an
// argument, a list index or an image position shows up.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz_exact_heap_allocator.h"
#include "fuzz_game_arenas.h"
#include "item/item_object.h"
#include "item/script/item_script.h"
#include "qmgl/script/script_context.h"
#include "qmgl/script/script_execution_context.h"

namespace {

// Instructions one call may take.
constexpr uint64_t kItemScriptStepBudget = 20000;
constexpr const char* kItemScriptEntries[] = {"EQUIP", "UNEQUIP", "SHOOT"};
constexpr float kItemScriptSteps[] = {1.0f / 60.0f, 0.0005f, 1.0f / 30.0f, 1e7f, 1.0f / 60.0f};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzzsupport::GameArenas())
        return 0;
    fuzzsupport::ExactHeapAllocator allocator;
    Item::ItemObject target(0);
    {
        Item::ItemScript script(&allocator, nullptr, data, size);
        script.target = &target;
        script.targetPosition = {10.0f, 5.0f, -20.0f, 0.0f};
        if (script.GetContext() != nullptr)
            script.GetContext()->GetBody()->SetStepBudget(kItemScriptStepBudget);
        for (const char* entry : kItemScriptEntries) {
            script.Start(entry, std::strlen(entry), 1);
            for (float dt : kItemScriptSteps)
                script.Update(dt);
        }
        script.PullTargetPose();
        script.Reset(nullptr, nullptr, 0);
    }
    return 0;
}
