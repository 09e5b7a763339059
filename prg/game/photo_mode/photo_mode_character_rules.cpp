#include "game/photo_mode/photo_mode_character_rules.h"

#include <algorithm>
#include <iterator>

#include "game/photo_mode/photo_mode_loader.h"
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
constexpr int32_t kPropFreeTypes[] = {28, 29, 36, 37, 38, 48, 49, 56, 57, 60};
constexpr int32_t kFirstCostumeItemType = 48;
constexpr int32_t kLastCostumeItemTypeLow = 59;
constexpr int32_t kFirstCostumeItemTypeHigh = 61;
constexpr int32_t kLastCostumeItemType = 74;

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
    return std::find(std::begin(kPropFreeTypes), std::end(kPropFreeTypes), type) != std::end(kPropFreeTypes);
}

bool IsCostumeItemType(int32_t partType)
{
    return (partType >= kFirstCostumeItemType && partType <= kLastCostumeItemTypeLow) ||
           (partType >= kFirstCostumeItemTypeHigh && partType <= kLastCostumeItemType);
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
