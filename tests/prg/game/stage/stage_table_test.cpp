#include "game/stage/stage_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/stage/stage_factory_table.h"

namespace {

TEST(StageTableTest, TheRowsHaveTheirCounts)
{
    const Stage::StageTableRow* rows = Stage::GetStageTable();
    uint32_t classes = 0, distanceRows = 0, records = 0, emptyArrays = 0, soundSwitches = 0;
    std::set<int32_t> slots;
    for (uint32_t i = 0; i < Stage::kStageTableRowCount; ++i) {
        const Stage::StageTableRow& row = rows[i];
        EXPECT_EQ(row.id, Stage::GetStageFactoryTable()[i].id) << "row " << i;
        records += row.staticRecordCount;
        emptyArrays += row.staticRecordCount == 0 ? 1 : 0;
        soundSwitches += row.switchesSoundLayout ? 1 : 0;
        const bool ownDistances = row.farDistance != Stage::kDefaultStageFarDistance ||
                                  row.detailDistance != Stage::kDefaultStageDetailDistance ||
                                  row.sizeFactor != Stage::kDefaultStageSizeFactor;
        distanceRows += ownDistances ? 1 : 0;
        if (row.className == nullptr) {
            EXPECT_EQ(row.effectDataSlot, Stage::kNoEffectDataSlot) << row.folder;
            EXPECT_FALSE(ownDistances) << row.folder << ": plain stages keep the constructor's distances";
            continue;
        }
        ++classes;
        EXPECT_TRUE(slots.insert(row.effectDataSlot).second) << row.folder << ": slot shared";
        // "Stage" + area code + number; the first OIRAN stage's class has no digits.
        std::string expected = "Stage" + std::string(row.folder, 5);
        if (std::string(row.folder) != "OIRAN_00")
            expected += std::string(row.folder + 6, 2);
        EXPECT_EQ(expected, row.className) << "row " << i;
    }
    EXPECT_EQ(classes, 94u);
    EXPECT_EQ(distanceRows, 11u);
    EXPECT_EQ(records, 2449u);
    EXPECT_EQ(emptyArrays, 47u);
    EXPECT_EQ(soundSwitches, 1u);
    std::set<int32_t> expectedSlots;
    for (int32_t slot = 2; slot <= 97; ++slot)
        if (slot != 9 && slot != 28)
            expectedSlots.insert(slot);
    EXPECT_EQ(slots, expectedSlots) << "slots 0, 1, 9 and 28 belong to no class";
}

TEST(StageTableTest, RowsByIdCarryTheirClassValues)
{
    struct Case {
        Stage::StageID id;
        const char* folder;
        const char* className;  // null: plain stage
        uint32_t records;
        int32_t slot;
        float farDistance, detailDistance, sizeFactor;
    };
    const Case cases[] = {
        {104551928, "TNNEL_01", "StageTNNEL01", 19, 40, 9000.0f, 2500.0f, 5000.0f},
        {25316760, "TNNEL_00", "StageTNNEL00", 1, 39, 5000.0f, 2500.0f, 5000.0f},
        {2820720, "ROOMA_00", nullptr, 0, -1, 0.0f, 0.0f, 5000.0f},
        {19210104, "BOCHI_00", "StageBOCHI00", 25, 76, 0.0f, 0.0f, 5000.0f},
        {37591731, "CBCAR_00", "StageCBCAR00", 6, 50, 0.0f, 0.0f, 5000.0f},
        {11051900, "RYOKE_00", "StageRYOKE00", 397, 26, 0.0f, 0.0f, 5000.0f},
        {2062834380, "JYUKA_26", nullptr, 3, -1, 0.0f, 0.0f, 5000.0f},
    };
    for (const Case& c : cases) {
        const Stage::StageTableRow* row = Stage::FindStageTableRow(c.id);
        ASSERT_NE(row, nullptr) << c.folder;
        EXPECT_STREQ(row->folder, c.folder);
        if (c.className == nullptr) {
            EXPECT_EQ(row->className, nullptr) << c.folder;
        } else {
            EXPECT_STREQ(row->className, c.className);
        }
        EXPECT_EQ(row->staticRecordCount, c.records) << c.folder;
        EXPECT_EQ(row->effectDataSlot, c.slot) << c.folder;
        EXPECT_EQ(row->farDistance, c.farDistance) << c.folder;
        EXPECT_EQ(row->detailDistance, c.detailDistance) << c.folder;
        EXPECT_EQ(row->sizeFactor, c.sizeFactor) << c.folder;
    }
    const Stage::StageTableRow* myigs = Stage::FindStageTableRow(40015647);
    ASSERT_NE(myigs, nullptr);
    EXPECT_TRUE(myigs->switchesSoundLayout);
    EXPECT_EQ(myigs->effectDataSlot, 61);
    EXPECT_EQ(Stage::FindStageTableRow(40015648), nullptr);
    EXPECT_EQ(Stage::FindStageTableRow(0), nullptr);
}

}  // namespace
