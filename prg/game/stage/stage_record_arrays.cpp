#include <array>

#include "game/stage/stage_factory_table.h"
#include "game/stage/stage_object_table.h"
#include "game/stage/stage_records.h"

namespace Stage {

const StageRecordArray* FindStageRecordArray(StageID id)
{
    uint32_t count = 0;
    const StageRecordArray* arrays = GetStageRecordArrays(&count);
    // Ascending ids: halve.
    uint32_t first = 0;
    while (count > 0) {
        const uint32_t half = count / 2;
        if (arrays[first + half].id < id) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    uint32_t total = 0;
    GetStageRecordArrays(&total);
    return first < total && arrays[first].id == id ? &arrays[first] : nullptr;
}

uint64_t GetStageRecordArrayNumber(StageID id)
{
    static const std::array<uint64_t, kStageFactoryRowCount> numbers = [] {
        std::array<uint64_t, kStageFactoryRowCount> taken{};
        for (uint64_t& number : taken)
            number = TakeRecordArrayNumber();
        return taken;
    }();
    const StageFactoryEntry* row = FindStageFactoryEntry(id);
    return row != nullptr ? numbers[static_cast<size_t>(row - GetStageFactoryTable())] : 0;
}

}  // namespace Stage
