#include "item/equipment/costume_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "system/singleton_ptr.h"
#include "support/arena_scope.h"
#include "support/loadset/bank_rig.h"
#include "support/save/save_image_builder.h"
#include "system/loadset/load_set_id_helper.h"

namespace {

class CostumeDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_costumes = CostumeData::GetInstance();
        m_costumes->BuildSubstitutionMap();
    }
    void TearDown() override
    {
        System::SingletonPtr<CostumeData>::Holder().Handle(System::SingletonInvalidateEvent{});
    }

    testsupport::ArenaScope m_arenas;
    CostumeData* m_costumes = nullptr;
};

TEST_F(CostumeDataTest, ACostumeSwapsItsCharactersBaseSets)
{
    struct Case {
        int32_t character;
        int32_t costume;
        int32_t base;
        int32_t mapped;
    };
    const Case cases[] = {
        {3, 1, 506, 507}, {3, 1, 311, 382}, {3, 0, 311, 311}, {0, 9, 284, 294},
        {2, 2, 519, 522}, {1, 3, 307, 310}, {0, 10, 480, 480},  // costume 10 does not exist
        {4, 1, 506, 506},                                        // no such character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.character << "/" << c.costume << " " << c.base);
        m_costumes->ClearSubstitutions();
        m_costumes->BuildSubstitutionMap();
        m_costumes->SetCharacterCostume(c.character, c.costume);
        int32_t id = c.base;
        EXPECT_EQ(m_costumes->FindEntry(id), c.mapped != c.base);
        EXPECT_EQ(id, c.mapped);
    }
    int32_t other = 999;
    EXPECT_FALSE(m_costumes->FindEntry(other));
    EXPECT_EQ(other, 999);
}

TEST_F(CostumeDataTest, ListsAreRemappedInPlace)
{
    m_costumes->SetCharacterCostume(3, 1);
    EXPECT_EQ(m_costumes->GetCharacterCostume(3), 1);
    EXPECT_EQ(m_costumes->GetCharacterCostume(7), 0);
    System::LoadsetList list{506, 12, 311};
    EXPECT_TRUE(m_costumes->RemapIdList(list));
    EXPECT_EQ(std::vector<int32_t>(list.begin(), list.end()), (std::vector<int32_t>{507, 12, 382}));
    m_costumes->SetCharacterCostume(3, 0);
    System::LoadsetList same{506, 311};
    EXPECT_FALSE(m_costumes->RemapIdList(same));
    m_costumes->ClearSubstitutions();
    m_costumes->SetCharacterCostume(3, 1);
    EXPECT_FALSE(m_costumes->RemapIdList(same));  // no map: nothing swaps
}

}  // namespace

namespace {

class CostumeBlockTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        System::SingletonPtr<CostumeData>::Holder().Handle(System::SingletonInvalidateEvent{});
    }

    testsupport::ArenaScope m_arenas;
    CostumeData* m_costumes = CostumeData::GetInstance();
};

TEST_F(CostumeBlockTest, ResetGivesTheNewGameValues)
{
    m_costumes->SetCostumeUnlocked(2, 4, true);
    m_costumes->SetAccessorySelection(1, 2, 3);
    m_costumes->Reset();
    for (int32_t c = 0; c < 4; ++c) {
        for (int32_t k = 0; k < 10; ++k) {
            const bool unlocked = k == 0 || (c == 0 && k == 9);
            EXPECT_EQ(m_costumes->IsCostumeUnlocked(c, k), unlocked) << c << "/" << k;
            EXPECT_FALSE(m_costumes->IsCostumeNew(c, k));
        }
        for (int32_t t = 0; t < 4; ++t)
            EXPECT_EQ(m_costumes->GetAccessorySelection(c, t), 0);
    }
    for (int32_t t = 0; t < 4; ++t) {
        EXPECT_TRUE(m_costumes->IsAccessoryUnlocked(t, 0));
        EXPECT_FALSE(m_costumes->IsAccessoryUnlocked(t, 1));
    }
}

TEST_F(CostumeBlockTest, UnlockingAndTheNewMark)
{
    struct Case {
        const char* name;
        uint32_t before;
        bool unlock;
        uint32_t after;
    };
    const Case cases[] = {
        {"locked, unlock: new and unlocked", 0x0, true, 0x6},
        {"locked, keep locked: new only", 0x0, false, 0x2},
        {"unlocked and seen, unlock again: stays seen", 0x4, true, 0x4},
        {"unlocked and new, lock: new kept", 0x6, false, 0x2},
        {"other bits kept", 0x100, true, 0x106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_costumes->SetCostumeStateBits(0, 5, 0xFFFFFFFFu, false);
        m_costumes->SetCostumeStateBits(0, 5, c.before, true);
        EXPECT_EQ(m_costumes->SetCostumeUnlocked(0, 5, c.unlock), c.after);
        m_costumes->SetAccessoryStateBits(1, 15, 0xFFFFFFFFu, false);
        m_costumes->SetAccessoryStateBits(1, 15, c.before, true);
        EXPECT_EQ(m_costumes->SetAccessoryUnlocked(1, 15, c.unlock), c.after);
    }
    m_costumes->ClearCostumeNew(0, 5);
    EXPECT_FALSE(m_costumes->IsCostumeNew(0, 5));
    EXPECT_TRUE(m_costumes->TestCostumeBits(0, 5, 0x100));
    // Set returns the new word, clear the old one.
    EXPECT_EQ(m_costumes->SetCostumeStateBits(0, 5, 0x1, true), 0x105u);
    EXPECT_EQ(m_costumes->SetCostumeStateBits(0, 5, 0x1, false), 0x105u);
    EXPECT_EQ(m_costumes->SetCostumeStateBits(0, 5, 0x1, false), 0x104u);

    // Out of range, also for negative indices: nothing is touched.
    const int32_t bad[][2] = {{4, 0}, {-1, 0}, {1, 4}, {3, 2}, {0, -1}, {0, 10}};
    for (const auto& b : bad) {
        EXPECT_EQ(m_costumes->SetCostumeUnlocked(b[0], b[1], true), 0u) << b[0] << "/" << b[1];
        EXPECT_FALSE(m_costumes->IsCostumeUnlocked(b[0], b[1]));
        EXPECT_EQ(m_costumes->GetCostumeLoadSet(b[0], b[1]), 0xFFFF);
    }
    EXPECT_EQ(m_costumes->SetAccessoryUnlocked(0, 7, true), 0u);
    EXPECT_EQ(m_costumes->SetAccessoryUnlocked(2, -1, true), 0u);
    EXPECT_EQ(m_costumes->GetAccessoryLoadSet(3, 3), 0xFFFF);
    EXPECT_EQ(m_costumes->GetAccessoryPart(4, 0).itemId, 75);
    EXPECT_EQ(m_costumes->GetCostumeLoadSet(2, 8), 501);
    EXPECT_EQ(m_costumes->GetAccessoryLoadSet(1, 12), 671);
}

TEST_F(CostumeBlockTest, WornAndFixedParts)
{
    std::vector<CostumePart> parts;
    m_costumes->CollectCostumeParts(19, parts);  // folds to character 0, nothing worn
    EXPECT_TRUE(parts.empty());
    for (int32_t option = 1; option <= 6; ++option) {
        SCOPED_TRACE(option);
        m_costumes->SetAccessorySelection(0, 0, option);
        parts.clear();
        m_costumes->CollectCostumeParts(19, parts);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].itemId, 47 + option);
        EXPECT_EQ(parts[0].attachCode, 12);
        EXPECT_STREQ(parts[0].name, "_P_megane");
    }
    m_costumes->SetAccessorySelection(0, 3, 2);
    m_costumes->SetAccessorySelection(0, 2, 9);  // no such option: ignored
    parts.clear();
    m_costumes->CollectCostumeParts(1, parts);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[1].itemId, 71);
    EXPECT_EQ(parts[1].attachCode, 114);
    EXPECT_EQ(m_costumes->GetAccessorySelection(0, 7), 6);  // other types read type 0

    parts.clear();
    CostumeData::CollectFixedParts(19, parts);  // not folded
    EXPECT_TRUE(parts.empty());
    CostumeData::CollectFixedParts(5, parts);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].itemId, 36);
    CostumeData::CollectFixedParts(4, parts);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[2].itemId, 35);
    EXPECT_TRUE(CostumeData::HasCostume(21));
    EXPECT_FALSE(CostumeData::HasCostume(2));
}

TEST_F(CostumeBlockTest, TheSaveBlockRoundTripsByteForByte)
{
    m_costumes->BuildSubstitutionMap();
    m_costumes->SetCharacterCostume(3, 1);
    m_costumes->SetCharacterCostume(1, 2);
    m_costumes->SetAccessorySelection(2, 1, 15);
    m_costumes->SetCostumeUnlocked(2, 8, true);
    m_costumes->SetAccessoryStateBits(3, 2, 0x80000001u, true);
    testsupport::SaveImageBuilder image;
    m_costumes->WriteSave(image.GameData());
    EXPECT_EQ(image.GameData()[2391], testsupport::SaveImageBuilder::kCanary);
    EXPECT_EQ(image.GameData()[2888], testsupport::SaveImageBuilder::kCanary);
    EXPECT_EQ(image.Word(2392 + 3 * 20), 1);       // character 3's costume
    EXPECT_EQ(image.Word(2392 + 2 * 20 + 8), 15);  // character 2's option of type 1
    EXPECT_EQ(image.Word(2392 + 80 + (2 * 10 + 8) * 4), 6);
    EXPECT_EQ(static_cast<uint32_t>(image.Word(2392 + 240 + (3 * 16 + 2) * 4)), 0x80000001u);
    const std::vector<uint8_t> written(image.GameData() + 2392, image.GameData() + 2888);

    // A new game, then the stored block back: the costumes apply again.
    m_costumes->ClearSubstitutions();
    m_costumes->BuildSubstitutionMap();
    int32_t id = 506;
    EXPECT_FALSE(m_costumes->FindEntry(id));
    m_costumes->ReadSave(image.GameData());
    id = 506;
    EXPECT_TRUE(m_costumes->FindEntry(id));
    EXPECT_EQ(id, 507);
    id = 307;
    EXPECT_TRUE(m_costumes->FindEntry(id));
    EXPECT_EQ(id, 309);
    testsupport::SaveImageBuilder again;
    m_costumes->WriteSave(again.GameData());
    EXPECT_EQ(std::vector<uint8_t>(again.GameData() + 2392, again.GameData() + 2888), written);
    // Costume 0 maps character 3's bases back to themselves.
    m_costumes->SetCharacterCostume(3, 0);
    for (int32_t base : {506, 311}) {
        id = base;
        EXPECT_FALSE(m_costumes->FindEntry(id));
        EXPECT_EQ(id, base);
    }
}

TEST_F(CostumeBlockTest, NegativeStoredSelectionsStayAsReadButIndexNothing)
{
    m_costumes->BuildSubstitutionMap();
    testsupport::SaveImageBuilder image;
    m_costumes->WriteSave(image.GameData());
    uint8_t* block = image.GameData() + 2392;
    const uint8_t minusOne[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    std::memcpy(block + 0, minusOne, 4);   // character 0's costume
    std::memcpy(block + 4, minusOne, 4);   // character 0's option of type 0
    std::memcpy(block + 60, minusOne, 4);  // character 3's costume
    m_costumes->ReadSave(image.GameData());
    EXPECT_EQ(m_costumes->GetCharacterCostume(0), -1);
    EXPECT_EQ(m_costumes->GetAccessorySelection(0, 0), -1);
    std::vector<CostumePart> parts;
    m_costumes->CollectCostumeParts(1, parts);
    EXPECT_TRUE(parts.empty());
    int32_t id = 311;
    EXPECT_FALSE(m_costumes->FindEntry(id));  // the map is as built
    testsupport::SaveImageBuilder again;
    m_costumes->WriteSave(again.GameData());
    EXPECT_EQ(std::memcmp(again.GameData() + 2392, block, 496), 0);
}

TEST_F(CostumeBlockTest, WornPartsAddTheirItemSetsCharacterByCharacter)
{
    // Item sets 30, 31 and 32 hold items 50, 71 and 48.
    testsupport::RigTables tables;
    tables.item[30] = {30, 50, System::kNoLoadSet};
    tables.item[31] = {31, 71, System::kNoLoadSet};
    tables.item[32] = {32, 48, System::kNoLoadSet};
    System::LoadSetIdHelper* helper = System::LoadSetIdHelper::GetInstance();
    helper->SetTables(&tables.view);
    helper->BuildMaps();
    System::LoadsetList list;
    list.push_back(5);
    m_costumes->AddCostumeLoadSets(list);
    EXPECT_EQ(list.size(), 1u);  // nothing worn: the list as it was

    m_costumes->SetAccessorySelection(2, 0, 1);  // item 48, worn by character 2
    m_costumes->SetAccessorySelection(0, 3, 2);  // item 71
    m_costumes->SetAccessorySelection(0, 0, 3);  // item 50
    m_costumes->AddCostumeLoadSets(list);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list.front(), 5);  // appended behind what was there
    // Character 0 first, its parts in accessory-type order.
    EXPECT_EQ(std::vector<int32_t>(std::next(list.begin()), list.end()), (std::vector<int32_t>{30, 31, 32}));
    helper->ClearMaps();
    helper->SetTables(nullptr);
}

}  // namespace
