#include "game/photo_mode/characters/photo_mode_character_rules.h"

#include <algorithm>
#include <iterator>

#include "game/photo_mode/characters/photo_mode_loader.h"
#include "game/photo_mode/pose_table.h"

namespace Game::PhotoMode {
namespace {

struct TypeFold {
    int32_t from;
    int32_t to;
};
constexpr TypeFold kCompanionFolds[] = {{17, 1}, {19, 1}, {18, 3}, {21, 3}, {20, 2}, {22, 6}, {23, 10}};
constexpr int32_t kFirstExclusiveType = 30;
constexpr int32_t kLastExclusiveType = 34;
// The extra load sets a type needs beside its character load set; these
// types are also the ones whose poses never get props.
struct ExtraLoadSets {
    int32_t type;
    int32_t first;
    int32_t second;
};
constexpr int32_t kNoExtraSet = -1;
constexpr ExtraLoadSets kExtraLoadSets[] = {
    {28, 702, 703}, {29, 704, 705}, {36, 699, 698}, {37, 700, 701}, {38, 706, 707},
    {48, 708, 709}, {49, 710, kNoExtraSet}, {56, 695, kNoExtraSet}, {57, 696, kNoExtraSet}, {60, 697, kNoExtraSet},
};

}  // namespace

int32_t FoldCompanionType(int32_t type)
{
    for (const TypeFold& fold : kCompanionFolds)
        if (fold.from == type)
            return fold.to;
    return type;
}

bool IsExclusiveGroupType(int32_t type) { return type >= kFirstExclusiveType && type <= kLastExclusiveType; }

bool IsPropFreeType(int32_t type)
{
    return std::any_of(std::begin(kExtraLoadSets), std::end(kExtraLoadSets),
                       [type](const ExtraLoadSets& row) { return row.type == type; });
}

void AddExtraLoadSets(int32_t type, std::vector<int32_t>& list)
{
    for (const ExtraLoadSets& row : kExtraLoadSets) {
        if (row.type != type)
            continue;
        list.push_back(row.first);
        if (row.second != kNoExtraSet)
            list.push_back(row.second);
    }
}

void AddUniqueLoadSet(std::vector<int32_t>& list, int32_t id)
{
    if (id >= 0 && std::find(list.begin(), list.end(), id) == list.end())
        list.push_back(id);
}

void AddPropLoadSets(const PoseEntry& row, std::vector<int32_t>& list)
{
    if (row.hasProps == 0 || IsPropFreeType(row.subject))
        return;
    PhotoModeLoader& loader = GetPhotoModeLoader();
    for (int32_t item : {row.prop1Type, row.prop2Type}) {
        const int32_t set = item != 0 ? loader.GetItemLoadSet(item) : -1;
        if (set >= 0 && !loader.IsPresent(set))
            AddUniqueLoadSet(list, set);
    }
}

}  // namespace Game::PhotoMode
