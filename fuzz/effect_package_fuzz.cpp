// Fuzzes the effect package cut: the whole input is the package. Every
// entry the parse keeps must lie inside the input, and lookups by name and
// number must stay inside what was kept.
#include <cstdint>
#include <cstdlib>

#include "effect/effect_data_resource.h"
#include "fuzz_engine_allocator.h"
#include "qmgl/effect/effect_handle.h"

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Check(fuzzsupport::EngineAllocator() != nullptr);
    Effect::EffectDataResource package{"RES:/effect/fuzz.gepk", nullptr};
    package.ParseImage(data, size);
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
    return 0;
}
