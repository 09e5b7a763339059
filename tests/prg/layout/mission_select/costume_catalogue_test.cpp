// The costume catalogue's shape (entry counts, the split of entry indices
// through the categories) and its load-set ranges.
#include "layout/mission_select/costume_catalogue.h"

#include <gtest/gtest.h>

#include "item/equipment/costume_data.h"

namespace {

using Menu::CostumeCatalogue;

class CostumeCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { CostumeData::GetInstance()->Reset(); }
    void TearDown() override { CostumeData::GetInstance()->Reset(); }
};

TEST_F(CostumeCatalogueTest, EachCharacterNumbersItsEntriesThroughTheCategories)
{
    const int32_t totals[] = {21, 9, 19, 1};
    for (int32_t c = 0; c < 4; ++c)
        EXPECT_EQ(CostumeCatalogue::GetEntryCount(c), totals[c]) << c;
    EXPECT_EQ(CostumeCatalogue::GetEntryCount(4), 0);
    EXPECT_EQ(CostumeCatalogue::GetCount(1, 4), 0) << "character 1 has no ring";

    struct Case {
        int32_t character, entry, category, row;
    };
    const Case cases[] = {
        {0, 0, 0, 0}, {0, 9, 0, 9}, {0, 10, 1, 0}, {0, 12, 2, 0}, {0, 19, 3, 0}, {0, 20, 4, 0},
        {0, 21, 0, 0},  // past the last category
        {1, 8, 3, 0},   {2, 18, 4, 0}, {3, 0, 0, 0}, {0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        const Menu::CostumeEntryPlace place = CostumeCatalogue::SplitEntry(c.character, c.entry);
        EXPECT_EQ(place.category, c.category) << c.character << "/" << c.entry;
        EXPECT_EQ(place.row, c.row) << c.character << "/" << c.entry;
    }
    const Menu::CostumeCatalogueRow* ring = CostumeCatalogue::GetRow(0, 4, 0);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->nameMessageId, 836);
    EXPECT_EQ(ring->price, 1000);
    EXPECT_EQ(CostumeCatalogue::GetRow(0, 4, 1), nullptr);
    EXPECT_EQ(CostumeCatalogue::GetRowId(2, 2, 3), 9);
    EXPECT_EQ(CostumeCatalogue::GetRowId(2, 0, 3), 0) << "costume rows have no accessory id";
}

TEST_F(CostumeCatalogueTest, CostumeModelsMapOntoThreeRangesOfLoadSets)
{
    struct Case {
        int32_t model, set;
    };
    const Case cases[] = {{479, 0xffff}, {480, 553}, {490, 563}, {491, 0xffff}, {492, 564},
                          {501, 573},    {502, 574}, {505, 577}, {506, 0xffff}, {-1, 0xffff}};
    for (const Case& c : cases)
        EXPECT_EQ(CostumeCatalogue::GetCostumeLoadSet(c.model), c.set) << c.model;
}

TEST_F(CostumeCatalogueTest, CharacterTypesAndAccessoryKinds)
{
    const int32_t types[] = {24, 26, 25, 5};
    for (int32_t c = 0; c < 4; ++c)
        EXPECT_EQ(CostumeCatalogue::GetCharacterType(c), types[c]) << c;
    EXPECT_EQ(CostumeCatalogue::GetCharacterType(4), -1);
    for (int32_t category = 0; category < 6; ++category)
        EXPECT_EQ(CostumeCatalogue::CategoryToAccessoryKind(category), category >= 1 && category <= 4 ? category - 1 : -1);
}

}  // namespace
