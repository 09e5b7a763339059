// The costume screen's working choices: captured from and applied to the
// costume data, compared with it, and read as equipped entries.
#include "menu/mission_select/costume_work_record.h"

#include <gtest/gtest.h>

#include "item/equipment/costume_data.h"

namespace {

using Menu::CostumeWorkRecord;

class CostumeWorkRecordTest : public ::testing::Test {
protected:
    void SetUp() override { CostumeData::GetInstance()->Reset(); }
    void TearDown() override { CostumeData::GetInstance()->Reset(); }
};

TEST_F(CostumeWorkRecordTest, OwnershipIsTheCostumeDataUnlockedState)
{
    CostumeData* data = CostumeData::GetInstance();
    EXPECT_TRUE(Menu::IsCostumeRowOwned(0, 0, 0)) << "costume 0 comes with a new game";
    EXPECT_FALSE(Menu::IsCostumeRowOwned(0, 0, 5));
    data->SetCostumeUnlocked(0, 5, true);
    EXPECT_TRUE(Menu::IsCostumeRowOwned(0, 0, 5));
    EXPECT_FALSE(Menu::IsCostumeRowOwned(2, 0, 5)) << "costumes are per character";
    // Headwear row 1 of character 0 is accessory kind 1, id 4.
    EXPECT_FALSE(Menu::IsCostumeRowOwned(0, 2, 1));
    data->SetAccessoryUnlocked(1, 4, true);
    EXPECT_TRUE(Menu::IsCostumeRowOwned(0, 2, 1));
    EXPECT_FALSE(Menu::IsCostumeRowOwned(0, 2, 99));
}

TEST_F(CostumeWorkRecordTest, ChangesAreTheDifferencesFromTheCostumeData)
{
    CostumeData* data = CostumeData::GetInstance();
    data->SetCharacterCostume(2, 3);
    data->SetAccessorySelection(1, 2, 2);
    CostumeWorkRecord record;
    record.shownCostume[0] = 4;
    record.Capture();
    EXPECT_EQ(record.choices[2][0], 3);
    EXPECT_EQ(record.choices[1][3], 2);
    EXPECT_EQ(record.shownCostume[0], CostumeWorkRecord::kNoCostume);
    EXPECT_FALSE(record.HasChanges());
    for (int32_t c = 0; c < 4; ++c)
        for (int32_t i = 0; i < 5; ++i) {
            CostumeWorkRecord changed = record;
            changed.choices[c][i] += 1;
            EXPECT_TRUE(changed.HasChanges()) << c << "/" << i;
        }
    record.choices[0][0] = 2;
    record.choices[3][4] = 1;
    record.Apply();
    EXPECT_EQ(data->GetCharacterCostume(0), 2);
    EXPECT_EQ(data->GetAccessorySelection(3, 3), 1);
    EXPECT_FALSE(record.HasChanges());
}

TEST_F(CostumeWorkRecordTest, AnEntryIsEquippedWhenItsCategoryChoiceIsItsId)
{
    CostumeWorkRecord record;
    record.choices[0][0] = 1;  // costume row 1
    record.choices[0][2] = 6;  // headwear id 6: row 2, entry 14
    EXPECT_FALSE(record.IsEntryEquipped(0, 0));
    EXPECT_TRUE(record.IsEntryEquipped(0, 1));
    EXPECT_TRUE(record.IsEntryEquipped(0, 14));
    EXPECT_TRUE(record.IsCategoryEntryEquipped(0, 2, 2));
    EXPECT_FALSE(record.IsEntryEquipped(0, 10)) << "no glasses: choice 0 is none";
    EXPECT_FALSE(record.IsCategoryWorn(0, 1));
    EXPECT_TRUE(record.IsCategoryWorn(0, 2));
    EXPECT_FALSE(record.IsEntryEquipped(0, 21)) << "past the last entry";
    EXPECT_FALSE(record.IsEntryEquipped(4, 0));
}

}  // namespace
