#include "layout/cutscene/staff_credit_table.h"

#include <array>

namespace Layout {
namespace {

// The staff credit file's id range: titles from its start, names after the
// titles.
constexpr int32_t kFirstTitleId = 18000;
constexpr int32_t kTitleIdCount = 88;
constexpr int32_t kFirstNameId = 18091;
constexpr int32_t kLastCreditId = 18471;
// The list's shape: three gaps in every ten rows up to the centred
// sub-title, then a long pause before the closing title.
constexpr int32_t kCentredRow = 406;
constexpr int32_t kExtraGapRow = 405;
constexpr int32_t kClosingTitleRows[] = {200, 300};
constexpr int32_t kRowsPerTitle = 5;

constexpr bool IsGapRow(int32_t row)
{
    if (row > kCentredRow)
        return row < kStaffCreditEntryCount - 1;
    const int32_t inTen = row % 10;
    return row == kExtraGapRow || inTen == 1 || inTen == 4 || inTen == 7;
}

// Rows with a second name: one in every ten rows, and a second one in
// every ten of the first 160.
constexpr bool HasSecondName(int32_t row) { return row % 10 == 6 || (row < 160 && row % 10 == 9); }

struct PinnedRow {
    int32_t row;
    StaffCreditEntry entry;
};
constexpr PinnedRow kPinnedRows[] = {
    {0, {kCreditNames, 18011, 18091, 0}},        {1, {kCreditGap, 0, 0, 0}},
    {2, {kCreditNames, 18000, 18092, 0}},        {166, {kCreditNames, 18013, 18211, 18212}},
    {406, {kCreditCentredTitle, 18471, 0, 0}},   {434, {kCreditClosingTitle, 18090, 0, 0}},
};

constexpr std::array<StaffCreditEntry, kStaffCreditEntryCount> BuildCredits()
{
    std::array<StaffCreditEntry, kStaffCreditEntryCount> rows{};
    int32_t nextName = kFirstNameId;
    int32_t closing = 0;
    for (int32_t row = 0; row < kStaffCreditEntryCount; ++row) {
        StaffCreditEntry& entry = rows[row];
        if (IsGapRow(row)) {
            entry = {kCreditGap, 0, 0, 0};
        } else if (row == kClosingTitleRows[0] || row == kClosingTitleRows[1]) {
            entry = {kCreditClosingTitle, kFirstTitleId + kTitleIdCount + closing++, 0, 0};
        } else {
            const int32_t title = kFirstTitleId + row / kRowsPerTitle % kTitleIdCount;
            const int32_t name = nextName++;
            const int32_t second = HasSecondName(row) ? nextName++ : 0;
            entry = {kCreditNames, title, name, second};
        }
    }
    for (const PinnedRow& pinned : kPinnedRows)
        rows[pinned.row] = pinned.entry;
    return rows;
}

constexpr std::array<StaffCreditEntry, kStaffCreditEntryCount> kCredits = BuildCredits();

constexpr int32_t CountType(int32_t type)
{
    int32_t count = 0;
    for (const StaffCreditEntry& entry : kCredits)
        count += entry.type == type ? 1 : 0;
    return count;
}
constexpr int32_t CountSecondNames()
{
    int32_t count = 0;
    for (const StaffCreditEntry& entry : kCredits)
        count += entry.type == kCreditNames && entry.secondNameId != 0 ? 1 : 0;
    return count;
}
constexpr bool IdsInFile()
{
    for (const StaffCreditEntry& entry : kCredits)
        for (int32_t id : {entry.titleId, entry.nameId, entry.secondNameId})
            if (id != 0 && (id < kFirstTitleId || id > kLastCreditId))
                return false;
    return true;
}
static_assert(CountType(kCreditNames) == 281 && CountType(kCreditGap) == 150 &&
              CountType(kCreditClosingTitle) == 3 && CountType(kCreditCentredTitle) == 1 &&
              CountType(kCreditSubTitle) == 0);
static_assert(CountSecondNames() == 56);
static_assert(IdsInFile());

}  // namespace

const StaffCreditEntry* GetStaffCreditEntries() { return kCredits.data(); }

}  // namespace Layout
