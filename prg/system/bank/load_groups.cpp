#include "system/bank/load_groups.h"

#include <new>

#include "system/loadset/load_set_factory.h"

namespace System {
namespace {

constexpr LoadGroupRow kBuiltInGroups[] = {
    {0, 4, {480, kNoLoadSet, kNoLoadSet, kNoLoadSet, kNoLoadSet, kNoLoadSet}},
};

const LoadGroupRow* g_rows = nullptr;
int32_t g_rowCount = 0;

}  // namespace

void SetLoadGroupTable(const LoadGroupRow* rows, int32_t count)
{
    g_rows = rows;
    g_rowCount = rows != nullptr && count > 0 ? count : 0;
}

int32_t AppendLoadsetGroup(int32_t group, LoadsetList& list)
{
    const LoadGroupRow* rows = g_rows != nullptr ? g_rows : kBuiltInGroups;
    const int32_t count = g_rows != nullptr ? g_rowCount
                                            : static_cast<int32_t>(sizeof(kBuiltInGroups) / sizeof(kBuiltInGroups[0]));
    if (group < 0 || group >= count)
        return 0;
    const LoadGroupRow& row = rows[group];
    try {
        for (const int32_t set : row.sets) {
            if (set != kNoLoadSet)
                list.push_back(set);
        }
    } catch (const std::bad_alloc&) {
        // The list keeps what fitted.
    }
    return row.slotCount;
}

}  // namespace System
