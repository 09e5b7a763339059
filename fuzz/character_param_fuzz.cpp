// Fuzzes the binding of the character parameter file: any image either
// binds or not, and every record a bound type answers lies inside it (each
// byte is read, so a record outside the image shows up under the sanitizers).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "character/character_types.h"

namespace {

volatile uint32_t g_characterParamSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy of exactly the input's size, aligned as a loaded file would be.
    std::vector<uint32_t> words((size + 3) / 4);
    auto* image = reinterpret_cast<uint8_t*>(words.data());
    for (size_t i = 0; i < size; ++i)
        image[i] = data[i];
    Character::BindCharacterParamTable(size > 0 ? image : nullptr, size);
    for (uint32_t type = 0; type <= Character::kCharacterTypeCount; ++type) {
        const uint8_t* record = Character::GetCharacterParam(type);
        if (record == nullptr)
            continue;
        if (record < image || record + Character::kCharacterParamRecordSize > image + size)
            std::abort();
        uint32_t sum = 0;
        for (uint64_t i = 0; i < Character::kCharacterParamRecordSize; ++i)
            sum += record[i];
        g_characterParamSink = sum;
    }
    Character::UnbindCharacterParamTable();
    return 0;
}
