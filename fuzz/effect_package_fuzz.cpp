// Fuzzes the effect package cut: the whole input is the package, parsed on
// the GPU stand-in so that its model and texture entries are loaded too.
// Every entry the parse keeps must lie inside the input and is read whole;
// the name index it keeps is read whole (block, name, the bytes after the
// slots and every entry's name), each entry's name is looked up again, and
// lookups by name and number must stay inside what was kept; each effect's
// instances and trailer are touched. The resource must give back every
// stand-in object it made.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "effect/data/effect_data_resource.h"
#include "fuzz_engine_allocator.h"
#include "fuzz_gpu_rig.h"
#include "qmgl/effect/effect_file.h"
#include "qmgl/effect/effect_handle.h"

using fuzzsupport::Check;

namespace {

using qmx::data::NameIndexTable;

// Entry names looked up again per input, to keep each run short.
constexpr uint32_t kEffectPackageNamedEntries = 256;

void ReadPackageNameIndex(const Effect::EffectDataResource& package)
{
    const NameIndexTable& index = package.GetNameIndex();
    fuzz::ReadAll(index.block, index.size);
    const qmx::data::Name name = NameIndexTable::GetName(index);
    fuzz::ReadAll(name.characters, name.length);
    const qmx::data::ByteRange strings = NameIndexTable::GetDataAfterSlots(index);
    fuzz::ReadAll(strings.data, strings.size);
    for (uint32_t entry = 0; entry < index.slotCount && entry < kEffectPackageNamedEntries; ++entry) {
        qmx::data::Name prefix;
        qmx::data::Name suffix;
        if (!NameIndexTable::GetEntryName(strings, entry, &prefix, &suffix))
            continue;
        fuzz::ReadAll(prefix.characters, prefix.length);
        fuzz::ReadAll(suffix.characters, suffix.length);
        std::string whole(prefix.characters, prefix.length);
        whole.append(suffix.characters, suffix.length);
        Check(package.FindEffect(whole.c_str()) >= -1);
    }
}

void ParseAndCheck(const uint8_t* data, size_t size, qmgl::CGraphicsDevice* device)
{
    Effect::EffectDataResource package{"RES:/effect/fuzz.gepk", nullptr};
    package.ParseImage(data, size, device);
    for (const Effect::EffectDataResource::Entry& entry : package.GetEntries()) {
        Check(entry.size == 0 || (entry.offset <= size && entry.size <= size - entry.offset));
        if (entry.size != 0)
            fuzz::ReadAll(data + entry.offset, entry.size);
    }
    for (int32_t i = -1; i <= package.GetEffectCount(); ++i) {
        const qmgl::CEffectHandle* effect = package.GetEffect(i);
        if (effect == nullptr)
            continue;
        Check(effect->GetInstanceCount() > 0);
        for (uint32_t k = 0; k < effect->GetInstanceCount(); ++k)
            Check(effect->GetInstance(k) != nullptr);
        fuzz::ReadAll(effect->GetTrailer(), qmgl::kEffectFileTrailerBytes);
    }
    ReadPackageNameIndex(package);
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
