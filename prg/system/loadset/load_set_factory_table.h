// System::LoadSetFactoryTable: the 944 creation functions of the load sets.
// Entry i makes load set i: its kind comes from the index range it lies in,
// its content-file indices from row i of the load-set rows, and it is
// constructed with (i, instance, files...) and loaded with the caller's
// allocator. The rows are content: the game installs its own list at start;
// until then every row names no file, so every set is made empty.
//
// Thread rules: the creation functions run on the update thread (the
// load-set arena has no lock); the table and the ranges are constant.
#pragma once
#include <cstdint>

#include "system/loadset/load_set_factory.h"

namespace System {

enum class LoadSetKind : uint8_t {
    kRtmBase,
    kRtmEffpack,
    kRtmMotpack,
    kRtmObject,
    kCommon,
    kCharacter,
    kItem,
    kStage,
    kZone,
    kMission,
};
constexpr int32_t kLoadSetKindCount = 10;

// The contiguous index range of a kind and how many files its sets name.
struct LoadSetKindRange {
    LoadSetKind kind;
    int32_t first;
    int32_t count;
    int32_t fileCount;
};
// The ten ranges in index order; together they cover 0 to 943.
const LoadSetKindRange* GetLoadSetKindRanges();
// The range of an index in 0-943; null outside.
const LoadSetKindRange* FindLoadSetKindRange(int32_t index);

// The most files a set names (stage sets).
constexpr int32_t kMaxLoadSetFiles = 10;
// One row: the set's content-file indices in its kind's order (0xFFFF: no
// file); positions past the kind's file count are not read.
struct LoadSetRow {
    int32_t files[kMaxLoadSetFiles];
};

// Installs the 944 rows the creation functions read (static storage; null:
// every row empty).
void SetLoadSetRows(const LoadSetRow* rows);
const LoadSetRow* GetLoadSetRows();

// The set of the item id 0, made empty whatever its row says.
constexpr int32_t kEmptyItemLoadSet = 651;

// Makes load set `index` from its row and loads it with `allocator`; null
// for an index outside 0-943 or when the load-set arena has no room.
LoadSet* CreateLoadSet(int32_t index, qmgl::IMemoryAllocator* allocator, uint32_t instance);

// The table: entry i is CreateLoadSet(i, ...).
const LoadSetFactory* GetLoadSetFactoryTable();

}  // namespace System
