// Fuzzes the stage effect data reader: the whole input is the file. Every
// record counted must be readable, its name terminated within 48 bytes, and
// nothing past the count.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_check.h"
#include "effect/data/stage_effect_data.h"

namespace {

using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint32_t count = Effect::CountStageEffectRecords(data, size);
    Check(Effect::kStageEffectHeaderBytes + uint64_t{count} * Effect::kStageEffectRecordBytes <= size || count == 0);
    Effect::StageEffectRecord record;
    for (uint32_t i = 0; i < count; ++i) {
        Check(Effect::ReadStageEffectRecord(data, size, i, &record));
        Check(std::strlen(record.name) <= Effect::kStageEffectNameBytes);
    }
    Check(!Effect::ReadStageEffectRecord(data, size, count, &record));
    return 0;
}
