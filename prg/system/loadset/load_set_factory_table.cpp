#include "system/loadset/load_set_factory_table.h"

#include <array>
#include <cstddef>
#include <utility>

#include "qmgl/core/file/load_report.h"
#include "system/loadset/character_load_set.h"
#include "system/loadset/common_load_set.h"
#include "system/file/content_file_table.h"
#include "system/loadset/item_load_set.h"
#include "system/loadset/mission_load_set.h"
#include "system/loadset/rtm_load_sets.h"
#include "system/loadset/stage_load_set.h"
#include "system/loadset/zone_load_set.h"

namespace System {

namespace {

constexpr LoadSetKindRange kKindRanges[kLoadSetKindCount] = {
    {LoadSetKind::kRtmBase, 0, 134, 6},     {LoadSetKind::kRtmEffpack, 134, 75, 1},
    {LoadSetKind::kRtmMotpack, 209, 75, 1}, {LoadSetKind::kRtmObject, 284, 192, 3},
    {LoadSetKind::kCommon, 476, 4, 5},      {LoadSetKind::kCharacter, 480, 160, 9},
    {LoadSetKind::kItem, 640, 71, 3},       {LoadSetKind::kStage, 711, 151, 10},
    {LoadSetKind::kZone, 862, 28, 5},       {LoadSetKind::kMission, 890, 54, 6},
};
static_assert(kKindRanges[kLoadSetKindCount - 1].first + kKindRanges[kLoadSetKindCount - 1].count == kLoadSetCount,
              "the ranges end at the last set");

const LoadSetRow* g_loadSetRows = nullptr;

// Constructs kind K with (index, instance, the row's first n files) and loads it.
template <class K, size_t... F>
LoadSet* MakeKind(int32_t index, uint32_t instance, const int32_t* files, qmgl::IMemoryAllocator* allocator,
              std::index_sequence<F...>)
{
    K* set = NewLoadSet<K>(index, static_cast<int32_t>(instance), files[F]...);
    if (set != nullptr)
        set->Load(allocator);
    return set;
}

template <class K, size_t N>
LoadSet* MakeKind(int32_t index, uint32_t instance, const int32_t* files, qmgl::IMemoryAllocator* allocator)
{
    return MakeKind<K>(index, instance, files, allocator, std::make_index_sequence<N>{});
}

template <size_t I>
LoadSet* FactoryEntry(qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    return CreateLoadSet(static_cast<int32_t>(I), allocator, instance);
}

template <size_t... I>
constexpr std::array<LoadSetFactory, sizeof...(I)> MakeTable(std::index_sequence<I...>)
{
    return {{&FactoryEntry<I>...}};
}

constexpr std::array<LoadSetFactory, kLoadSetCount> kTable = MakeTable(std::make_index_sequence<kLoadSetCount>{});

}  // namespace

const LoadSetKindRange* GetLoadSetKindRanges()
{
    return kKindRanges;
}

const LoadSetKindRange* FindLoadSetKindRange(int32_t index)
{
    for (const LoadSetKindRange& range : kKindRanges) {
        if (index >= range.first && index < range.first + range.count)
            return &range;
    }
    return nullptr;
}

void SetLoadSetRows(const LoadSetRow* rows)
{
    g_loadSetRows = rows;
}

const LoadSetRow* GetLoadSetRows()
{
    return g_loadSetRows;
}

LoadSet* CreateLoadSet(int32_t index, qmgl::IMemoryAllocator* allocator, uint32_t instance)
{
    const LoadSetKindRange* range = FindLoadSetKindRange(index);
    if (range == nullptr) {
        qmgl::ReportLookUpFailed("load set", index, "the load-set kinds");
        return nullptr;
    }
    static const LoadSetRow kEmptyRow = {{kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile,
                                          kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile, kAbsentFile}};
    const int32_t* f = (g_loadSetRows != nullptr ? g_loadSetRows[index] : kEmptyRow).files;
    switch (range->kind) {
    case LoadSetKind::kRtmBase:
        return MakeKind<RtmBaseLoadSet, 6>(index, instance, f, allocator);
    case LoadSetKind::kRtmEffpack:
        return MakeKind<RtmEffpackLoadSet, 1>(index, instance, f, allocator);
    case LoadSetKind::kRtmMotpack:
        return MakeKind<RtmMotpackLoadSet, 1>(index, instance, f, allocator);
    case LoadSetKind::kRtmObject:
        return MakeKind<RtmObjectLoadSet, 3>(index, instance, f, allocator);
    case LoadSetKind::kCommon:
        return MakeKind<CommonLoadSet, 5>(index, instance, f, allocator);
    case LoadSetKind::kCharacter:
        return MakeKind<CharacterLoadSet, 9>(index, instance, f, allocator);
    case LoadSetKind::kItem:
        if (index == kEmptyItemLoadSet)
            return MakeKind<ItemLoadSet, 0>(index, instance, f, allocator);
        return MakeKind<ItemLoadSet, 3>(index, instance, f, allocator);
    case LoadSetKind::kStage:
        return MakeKind<StageLoadSet, 10>(index, instance, f, allocator);
    case LoadSetKind::kZone:
        return MakeKind<ZoneLoadSet, 5>(index, instance, f, allocator);
    case LoadSetKind::kMission:
        return MakeKind<MissionLoadSet, 6>(index, instance, f, allocator);
    }
    return nullptr;
}

const LoadSetFactory* GetLoadSetFactoryTable()
{
    return kTable.data();
}

}  // namespace System
