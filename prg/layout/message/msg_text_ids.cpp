#include "layout/message/msg_text_ids.h"

namespace Message {
namespace {

constexpr int32_t kCharacterNames[] = {95, 101, 98, 102};
constexpr int32_t kDifficultyNames[] = {86, 87, 89, 21281};
constexpr int32_t kFilmNames[] = {143, 145, 147, 149, 151};
constexpr int32_t kLensNames[] = {749, 750, 760, 752, 753, 754, 755, 756, 757, 758, 759, 761};
constexpr int32_t kPhotoCategoryNames[] = {742, 738, 739, 740, 741, 743, 744, 745, 746, 747, 858};

template <int32_t N>
int32_t Pick(const int32_t (&ids)[N], int32_t value)
{
    return value >= 0 && value < N ? ids[value] : ids[0];
}

struct LocationRow {
    int32_t location;
    int32_t roomName;
    int32_t areaName;
};
// Rows of the location table known to this build; the rest are content.
constexpr LocationRow kLocations[] = {
    {1100000, 1073, 1071},
    {1100001, 1074, 1071},
    {1600021, 1394, 1372},
};
constexpr int32_t kDefaultAreaName = 1071;
constexpr int32_t kDefaultRoomName = 1073;

// Whole stages named the same for area and room, answered before the table.
struct StageName {
    int32_t location;
    int32_t name;
};
constexpr StageName kStageNames[] = {{1900000, 1464}, {2400000, 1465}, {2600000, 1421}, {2700000, 1421}};

const LocationRow* FindLocation(int32_t location)
{
    for (const LocationRow& row : kLocations)
        if (row.location == location)
            return &row;
    return nullptr;
}

const StageName* FindStageName(int32_t location)
{
    for (const StageName& stage : kStageNames)
        if (stage.location == location)
            return &stage;
    return nullptr;
}

}  // namespace

int32_t GetCharacterNameTextId(int32_t character) { return Pick(kCharacterNames, character); }
int32_t GetDifficultyTextId(int32_t difficulty) { return Pick(kDifficultyNames, difficulty); }
int32_t GetFilmNameTextId(int32_t film) { return Pick(kFilmNames, film); }
int32_t GetLensNameTextId(int32_t lens) { return Pick(kLensNames, lens); }
int32_t GetPhotoCategoryTextId(int32_t category) { return Pick(kPhotoCategoryNames, category); }

int32_t GetAreaNameTextId(int32_t location)
{
    if (const StageName* stage = FindStageName(location))
        return stage->name;
    const LocationRow* row = FindLocation(location);
    return row != nullptr ? row->areaName : kDefaultAreaName;
}

int32_t GetRoomNameTextId(int32_t location)
{
    if (const StageName* stage = FindStageName(location))
        return stage->name;
    const LocationRow* row = FindLocation(location);
    return row != nullptr ? row->roomName : kDefaultRoomName;
}

}  // namespace Message
