#include "game/direction/after_photo_tables.h"

#include <array>

namespace Game::Direction {
namespace {

struct GroupRange {
    int32_t group;
    int32_t first;
    int32_t last;
};

constexpr GroupRange kEventGroups[] = {
    {0, 0, 4},   {2, 1, 12},  {3, 1, 24},  {4, 1, 18},  {5, 1, 10},  {6, 1, 33},  {7, 1, 15},  {8, 1, 14},
    {9, 1, 12},  {10, 1, 11}, {12, 1, 12}, {13, 1, 18}, {14, 1, 8},  {15, 1, 13}, {16, 1, 3},  {17, 1, 17},
    {18, 1, 13}, {19, 1, 5},  {20, 1, 5},  {21, 1, 5},  {23, 1, 5},  {258, 1, 5},
};

// The rows whose values are known so far; the others wait for the content
// tables and credit nothing.
constexpr PhotoEventRecord kKnownEvents[] = {
    {MakeEventId(2, 3), 168, 0},
    {MakeEventId(3, 2), 250, 8},
    {MakeEventId(3, 3), 251, 8},
    {MakeEventId(258, 2), -1, 185},
    {MakeEventId(258, 3), -1, 185},
};

constexpr GroupRange kHintGroups[] = {
    {0, 0, 19}, {2, 1, 6},  {3, 1, 1},   {4, 1, 7},  {5, 1, 6},  {6, 1, 11}, {7, 1, 20}, {8, 1, 6},  {9, 1, 7},
    {10, 1, 1}, {13, 1, 2}, {14, 1, 4},  {15, 1, 3}, {17, 1, 1}, {18, 1, 24}, {20, 1, 1}, {21, 1, 2},
};

constexpr int32_t H(int32_t group, int32_t number)
{
    return MakeEventId(group, number);
}

constexpr HintRecord kHintRows[] = {
    {H(0, 17), 146, 3000, -1},     {H(0, 18), 310, 3000, -1},  {H(0, 19), 146, 3000, -1},
    {H(2, 5), 146, 7001, -1},      {H(3, 1), 310, 2035, -1},   {H(4, 5), 147, 7022, -1},
    {H(4, 7), 147, -1, -1},        {H(5, 6), 148, 7009, -1},   {H(6, 1), 149, 7029, -1},
    {H(6, 2), 149, -1, -1},        {H(7, 3), 150, 7009, -1},   {H(7, 4), 151, 7015, H(7, 5)},
    {H(7, 5), 152, 7016, H(7, 6)}, {H(7, 6), 153, 7017, -1},   {H(7, 7), 151, -1, -1},
    {H(7, 11), 152, -1, -1},       {H(7, 15), 153, -1, -1},    {H(8, 6), 154, -1, -1},
    {H(9, 1), 156, 7006, H(9, 2)}, {H(9, 2), 155, 7007, H(9, 3)}, {H(9, 3), 157, 7008, -1},
    {H(9, 4), 156, -1, -1},        {H(9, 5), 155, -1, -1},     {H(9, 6), 157, -1, -1},
    {H(13, 1), 158, 7033, -1},     {H(13, 2), 158, -1, -1},    {H(14, 3), 159, 7045, -1},
    {H(14, 4), 159, -1, -1},       {H(15, 3), 160, -1, -1},    {H(18, 1), 161, 7009, -1},
    {H(18, 5), 162, 7010, -1},     {H(18, 9), 163, 7011, -1},  {H(18, 13), 164, 7012, -1},
    {H(18, 17), 165, 7013, -1},    {H(18, 21), 166, 7014, -1}, {H(20, 1), 167, -1, -1},
};

template <class Record, int32_t Count, class Make>
constexpr std::array<Record, Count> BuildTable(const GroupRange* groups, int32_t groupCount, Make make)
{
    std::array<Record, Count> table{};
    int32_t at = 0;
    for (int32_t g = 0; g < groupCount; ++g) {
        for (int32_t n = groups[g].first; n <= groups[g].last; ++n)
            table[at++] = make(MakeEventId(groups[g].group, n));
    }
    return at == Count ? table : std::array<Record, Count>{};
}

constexpr std::array<PhotoEventRecord, kPhotoEventCount> kPhotoEvents =
    BuildTable<PhotoEventRecord, kPhotoEventCount>(kEventGroups, std::size(kEventGroups), [](int32_t id) {
        for (const PhotoEventRecord& known : kKnownEvents) {
            if (known.eventId == id)
                return known;
        }
        return PhotoEventRecord{id, -1, -1};
    });

constexpr std::array<HintRecord, kHintRecordCount> kHints =
    BuildTable<HintRecord, kHintRecordCount>(kHintGroups, std::size(kHintGroups), [](int32_t id) {
        for (const HintRecord& row : kHintRows) {
            if (row.hintId == id)
                return row;
        }
        return HintRecord{id, kNoHintPicture, -1, -1};
    });

static_assert(kPhotoEvents[kPhotoEventCount - 1].eventId == MakeEventId(258, 5), "every group laid out");
static_assert(kHints[kHintRecordCount - 1].hintId == MakeEventId(21, 2), "every group laid out");
static_assert(kHints[1].hintId == MakeEventId(0, 1) && kHints[1].picture == kNoHintPicture);

// The record an unknown hint id falls back on.
constexpr int32_t kMissingHintPosition = 1;

}  // namespace

const PhotoEventRecord* GetPhotoEventTable()
{
    return kPhotoEvents.data();
}

const HintRecord* GetHintTable()
{
    return kHints.data();
}

const HintRecord* FindHintRecord(int32_t hintId)
{
    for (const HintRecord& record : kHints) {
        if (record.hintId == hintId)
            return &record;
    }
    return &kHints[kMissingHintPosition];
}

}  // namespace Game::Direction
