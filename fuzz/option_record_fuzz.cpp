// Fuzzes the option record's load from the save head: the input is the
// head's option area (its first 64 bytes; a shorter input lies over the
// defaults' area). Whatever the bytes, every field the load leaves must be
// in its range, and what it left must survive a save and a second load
// unchanged.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "character/option/option_manager.h"
#include "option_record_ranges.h"

namespace {

void OptionRecordRequire(bool condition)
{
    if (!condition)
        std::abort();
}

// The bytes a save writes; 17-19 and 62-63 are not the record's.
bool SameStoredBytes(const Menu::OptionRecord& a, const Menu::OptionRecord& b)
{
    const auto* x = reinterpret_cast<const uint8_t*>(&a);
    const auto* y = reinterpret_cast<const uint8_t*>(&b);
    return std::memcmp(x, y, 17) == 0 && std::memcmp(x + 20, y + 20, 42) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    uint8_t area[Menu::kOptionSaveAreaSize] = {};
    Menu::OptionManager defaults;
    defaults.CopyToSaveData(area);
    std::memcpy(area, data, std::min(size, sizeof(Menu::OptionRecord)));

    Menu::OptionManager loaded;
    loaded.CopyFromSaveData(area);
    OptionRecordRequire(fuzzsupport::OptionRecordInRange(loaded.GetRecord()));
    for (int32_t row = 0; row < Menu::kKeyAssignmentCount; ++row)
        OptionRecordRequire(loaded.GetKeyAssignment(row) >= 0 && loaded.GetKeyAssignment(row) < Menu::kOptionKeyCodeCount);

    uint8_t saved[Menu::kOptionSaveAreaSize] = {};
    loaded.CopyToSaveData(saved);
    Menu::OptionManager again;
    again.CopyFromSaveData(saved);
    OptionRecordRequire(SameStoredBytes(again.GetRecord(), loaded.GetRecord()));
    return 0;
}
