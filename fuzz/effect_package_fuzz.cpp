// Fuzzes the effect package cut: the whole input is the package, parsed on
// the GPU stand-in so that its model and texture entries are loaded too.
// Every entry the parse keeps must lie inside the input, lookups by name and
// number must stay inside what was kept, and the resource must give back
// every stand-in object it made.
#include <cstdint>
#include <cstdlib>

#include "effect/data/effect_data_resource.h"
#include "fuzz_engine_allocator.h"
#include "fuzz_gpu_rig.h"
#include "qmgl/effect/effect_handle.h"

using fuzzsupport::Check;

namespace {

void ParseAndCheck(const uint8_t* data, size_t size, qmgl::CGraphicsDevice* device)
{
    Effect::EffectDataResource package{"RES:/effect/fuzz.gepk", nullptr};
    package.ParseImage(data, size, device);
    for (const Effect::EffectDataResource::Entry& entry : package.GetEntries())
        Check(entry.size == 0 || (entry.offset <= size && entry.size <= size - entry.offset));
    for (int32_t i = -1; i <= package.GetEffectCount(); ++i)
        if (const qmgl::CEffectHandle* effect = package.GetEffect(i))
            Check(effect->GetInstanceCount() > 0);
    const char* const names[] = {"", "a", "001_spark", "002_smoke"};
    for (const char* name : names) {
        const int32_t found = package.FindEffect(name);
        Check(found >= -1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::GpuRig& rig = fuzzsupport::GetGpuRig();
    Check(rig.device != nullptr);
    const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
    ParseAndCheck(data, size, rig.device);
    Check(rig.hostDevice->LiveObjectCount() == liveBefore);
    return 0;
}
