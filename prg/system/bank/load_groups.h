// Load groups: named bundles of up to six load sets that are requested
// together into one run of bank slots. Row g of the table is group g:
// {g, slot count, six load-set indices in request order, 0xFFFF = none}.
//
// The built-in table holds what this build knows of the game's groups; the
// content's table is installed with SetLoadGroupTable.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "system/loadset/loadset_list.h"

namespace System {

constexpr int32_t kLoadGroupSetCount = 6;

struct LoadGroupRow {
    int32_t group;
    int32_t slotCount;
    int32_t sets[kLoadGroupSetCount];
};

// Installs `rows` (count rows, outliving their use); null: the built-in one.
void SetLoadGroupTable(const LoadGroupRow* rows, int32_t count);

// Appends the group's sets (0xFFFF skipped) to `list` and returns its slot
// count; a group outside the table appends nothing and returns 0. When the
// arena runs out the list keeps what fitted.
int32_t AppendLoadsetGroup(int32_t group, LoadsetList& list);

}  // namespace System
