#include "system/bank/load_groups.h"

#include <iterator>
#include <new>

#include "system/loadset/load_set_factory.h"

namespace System {
namespace {

// The groups this build knows; the rows between them hold nothing.
constexpr LoadGroupRow kKnownGroups[] = {
    {0, 4, {480, kNoLoadSet, kNoLoadSet, kNoLoadSet, kNoLoadSet, kNoLoadSet}},
    // The ghosts' NURE_MIKO (605) and DOLL (628).
    {123, 1, {605, kNoLoadSet, kNoLoadSet, kNoLoadSet, kNoLoadSet, kNoLoadSet}},
    {148, 1, {628, kNoLoadSet, kNoLoadSet, kNoLoadSet, kNoLoadSet, kNoLoadSet}},
};
constexpr int32_t kBuiltInGroupCount = 149;
static_assert(kKnownGroups[std::size(kKnownGroups) - 1].group == kBuiltInGroupCount - 1,
              "the last known group ends the table");

// Row g is group g.
struct BuiltInGroups {
    LoadGroupRow rows[kBuiltInGroupCount];

    BuiltInGroups()
    {
        for (int32_t g = 0; g < kBuiltInGroupCount; ++g)
            rows[g] = LoadGroupRow{g, 0, {kNoLoadSet, kNoLoadSet, kNoLoadSet, kNoLoadSet, kNoLoadSet, kNoLoadSet}};
        for (const LoadGroupRow& known : kKnownGroups)
            rows[known.group] = known;
    }
};

const LoadGroupRow* BuiltInRows()
{
    static const BuiltInGroups groups;
    return groups.rows;
}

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
    const LoadGroupRow* rows = g_rows != nullptr ? g_rows : BuiltInRows();
    const int32_t count = g_rows != nullptr ? g_rowCount : kBuiltInGroupCount;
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
