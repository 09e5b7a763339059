#include "layout/mission_select/costume_catalogue.h"

#include <iterator>

#include "item/equipment/costume_data.h"

namespace Menu {
namespace {

using Row = CostumeCatalogueRow;

// A row that can only be owned, and one bought for `price` points.
constexpr Row Free(int32_t id, int32_t name)
{
    return Row{id, name, 0, 0, ""};
}
constexpr Row Priced(int32_t id, int32_t name, int32_t price)
{
    return Row{id, name, price, 0, ""};
}

constexpr int32_t kSuitPrice = 10000;
constexpr int32_t kHeadwearPrice = 5000;
constexpr int32_t kRingPrice = 1000;

constexpr Row kCostumes0[] = {Free(0, 794),  Free(1, 795), Free(2, 797), Free(3, 798),
                              Free(4, 799),  Priced(5, 800, kSuitPrice), Priced(6, 801, kSuitPrice),
                              Priced(7, 802, kSuitPrice), Free(8, 803), Free(9, 21031)};
constexpr Row kGlasses0[] = {Free(1, 818), Free(2, 819)};
constexpr Row kHeadwear0[] = {Free(1, 825),  Priced(4, 835, kHeadwearPrice), Priced(6, 831, kHeadwearPrice),
                              Priced(8, 832, kHeadwearPrice), Free(15, 21032), Free(10, 21033), Free(13, 21034)};
constexpr Row kTail0[] = {Free(1, 828)};
constexpr Row kRing0[] = {Priced(1, 836, kRingPrice)};

constexpr Row kCostumes1[] = {Free(0, 804), Free(1, 805), Free(2, 806), Priced(3, 807, kSuitPrice)};
constexpr Row kGlasses1[] = {Free(3, 820), Free(4, 821)};
constexpr Row kHeadwear1[] = {Free(2, 826), Free(12, 21033)};
constexpr Row kTail1[] = {Free(2, 829)};

constexpr Row kCostumes2[] = {Free(0, 808),  Free(1, 809), Free(2, 811), Free(3, 812),
                              Free(4, 813),  Priced(5, 814, kSuitPrice), Priced(6, 815, kSuitPrice),
                              Priced(7, 816, kSuitPrice), Free(8, 817)};
constexpr Row kGlasses2[] = {Free(5, 823), Free(6, 824)};
constexpr Row kHeadwear2[] = {Free(3, 827),  Priced(5, 835, kHeadwearPrice), Priced(7, 833, kHeadwearPrice),
                              Priced(9, 834, kHeadwearPrice), Free(11, 21033), Free(14, 21034)};
constexpr Row kTail2[] = {Free(3, 830)};
constexpr Row kRing2[] = {Priced(2, 837, kRingPrice)};

constexpr Row kCostumes3[] = {Free(0, 749)};

struct CategoryRows {
    const Row* rows;
    int32_t count;
};

template <size_t N>
constexpr CategoryRows Rows(const Row (&rows)[N])
{
    return CategoryRows{rows, static_cast<int32_t>(N)};
}
constexpr CategoryRows kNoRows{nullptr, 0};

constexpr CategoryRows kCatalogue[CostumeCatalogue::kCharacterCount][CostumeCatalogue::kCategoryCount] = {
    {Rows(kCostumes0), Rows(kGlasses0), Rows(kHeadwear0), Rows(kTail0), Rows(kRing0)},
    {Rows(kCostumes1), Rows(kGlasses1), Rows(kHeadwear1), Rows(kTail1), kNoRows},
    {Rows(kCostumes2), Rows(kGlasses2), Rows(kHeadwear2), Rows(kTail2), Rows(kRing2)},
    {Rows(kCostumes3), kNoRows, kNoRows, kNoRows, kNoRows},
};

constexpr int32_t kCharacterTypes[CostumeCatalogue::kCharacterCount] = {24, 26, 25, 5};

// Costume model ids to load sets: each range maps onto consecutive sets.
struct LoadSetRange {
    int32_t firstModel;
    int32_t lastModel;
    int32_t firstSet;
};
constexpr LoadSetRange kLoadSetRanges[] = {{480, 490, 553}, {492, 501, 564}, {502, 505, 574}};

bool InCatalogue(int32_t character, int32_t category)
{
    return character >= 0 && character < CostumeCatalogue::kCharacterCount && category >= 0 &&
           category < CostumeCatalogue::kCategoryCount;
}

}  // namespace

int32_t CostumeCatalogue::GetCount(int32_t character, int32_t category)
{
    return InCatalogue(character, category) ? kCatalogue[character][category].count : 0;
}

int32_t CostumeCatalogue::GetEntryCount(int32_t character)
{
    int32_t total = 0;
    for (int32_t category = 0; category < kCategoryCount; ++category)
        total += GetCount(character, category);
    return total;
}

const CostumeCatalogueRow* CostumeCatalogue::GetRow(int32_t character, int32_t category, int32_t row)
{
    if (row < 0 || row >= GetCount(character, category))
        return nullptr;
    return &kCatalogue[character][category].rows[row];
}

int32_t CostumeCatalogue::GetRowId(int32_t character, int32_t category, int32_t row)
{
    const CostumeCatalogueRow* found = category != kCostumeCategory ? GetRow(character, category, row) : nullptr;
    return found != nullptr ? found->id : 0;
}

CostumeEntryPlace CostumeCatalogue::SplitEntry(int32_t character, int32_t entry)
{
    if (entry < 0)
        return CostumeEntryPlace{kCostumeCategory, 0};
    for (int32_t category = 0; category < kCategoryCount; ++category) {
        const int32_t count = GetCount(character, category);
        if (entry < count)
            return CostumeEntryPlace{category, entry};
        entry -= count;
    }
    return CostumeEntryPlace{kCostumeCategory, 0};
}

int32_t CostumeCatalogue::CategoryToAccessoryKind(int32_t category)
{
    return category >= 1 && category < kCategoryCount ? category - 1 : -1;
}

int32_t CostumeCatalogue::GetCharacterType(int32_t character)
{
    return character >= 0 && character < kCharacterCount ? kCharacterTypes[character] : -1;
}

int32_t CostumeCatalogue::GetCostumeLoadSet(int32_t modelId)
{
    for (const LoadSetRange& range : kLoadSetRanges)
        if (modelId >= range.firstModel && modelId <= range.lastModel)
            return range.firstSet + (modelId - range.firstModel);
    return kNoLoadSet;
}

}  // namespace Menu
