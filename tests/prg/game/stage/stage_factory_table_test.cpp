#include "game/stage/stage_factory_table.h"

#include <gtest/gtest.h>

#include "game/stage/stage_registry.h"

namespace {

// The name every row's id decodes to: its stage folder, except the four
// dummy rows and the test row whose folders are spelt otherwise.
const char* const kRowNames[Stage::kStageFactoryRowCount] = {
    "MUGEA_00", "RYOKA_00", "JYUKA_00", "ROOMA_00", "SAKRA_00", "MUGEB_00", "RYOKE_00", "ZARNE_00",
    "KOTTE_00", "CLIFF_00", "VILAG_00", "BOCHI_00", "TNNEL_00", "MYIGL_00", "TEMPL_00", "YAMAM_00",
    "MYIGM_00", "OIRAN_00", "HITAN_00", "SUIJO_00", "RENNO_00", "KOTTO_00", "CBCAR_00", "WATER_00",
    "KOYAS_00", "MYIGS_00", "MAGAT_00", "NINGY_00", "DUMMY_00", "TEST0_00", "NGJ00_00", "RYOKA_01",
    "JYUKA_01", "RYOKE_01", "ZARNE_01", "KOTTE_01", "BOCHI_01", "TNNEL_01", "MYIGL_01", "YAMAM_01",
    "MYIGM_01", "OIRAN_01", "HITAN_01", "SUIJO_01", "KOTTO_01", "CBCAR_01", "KOYAS_01", "NINGY_01",
    "DUMMY_01", "TEST0_01", "RYOKA_02", "JYUKA_02", "ZARNE_02", "KOTTE_02", "TNNEL_02", "MYIGL_02",
    "MYIGM_02", "OIRAN_02", "HITAN_02", "SUIJO_02", "KOTTO_02", "CBCAR_02", "KOYAS_02", "NINGY_02",
    "DUMMY_02", "RYOKA_03", "JYUKA_03", "RYOKE_03", "ZARNE_03", "KOTTE_03", "MYIGL_03", "MYIGM_03",
    "HITAN_03", "SUIJO_03", "KOTTO_03", "CBCAR_03", "KOYAS_03", "NINGY_03", "DUMMY_03", "RYOKA_04",
    "JYUKA_04", "RYOKE_04", "ZARNE_04", "KOTTE_04", "MYIGL_04", "MYIGM_04", "HITAN_04", "SUIJO_04",
    "KOTTO_04", "CBCAR_04", "KOYAS_04", "NINGY_04", "RYOKA_05", "JYUKA_05", "RYOKE_05", "ZARNE_05",
    "KOTTE_05", "MYIGL_05", "MYIGM_05", "HITAN_05", "SUIJO_05", "KOTTO_05", "CBCAR_05", "KOYAS_05",
    "NINGY_05", "RYOKA_06", "RYOKE_06", "KOTTE_06", "MYIGL_06", "MYIGM_06", "KOTTO_06", "CBCAR_06",
    "KOYAS_06", "NINGY_06", "RYOKA_07", "RYOKE_07", "KOTTE_07", "MYIGL_07", "KOTTO_07", "KOYAS_07",
    "NINGY_07", "RYOKA_08", "RYOKE_08", "MYIGL_08", "KOTTO_08", "KOYAS_08", "NINGY_08", "RYOKA_09",
    "MYIGL_09", "KOTTO_09", "KOYAS_09", "NINGY_09", "SUIJO_10", "KOYAS_10", "MAGAT_10", "KOYAS_11",
    "MAGAT_11", "KOYAS_12", "KOYAS_13", "KOYAS_14", "KOYAS_15", "RYOKA_20", "RYOKE_20", "KOTTE_20",
    "TNNEL_20", "MYIGL_20", "MYIGM_20", "OIRAN_20", "KOTTO_20", "KOYAS_20", "JYUKA_26",
};

TEST(StageFactoryTableTest, EveryRowDecodesToItsStageName)
{
    const Stage::StageFactoryEntry* rows = Stage::GetStageFactoryTable();
    for (uint32_t row = 0; row < Stage::kStageFactoryRowCount; ++row) {
        char name[Stage::kStageNameBufferSize];
        ASSERT_TRUE(Stage::StageIdToName(rows[row].id, name)) << "row " << row;
        EXPECT_STREQ(name, kRowNames[row]) << "row " << row;
        EXPECT_EQ(rows[row].reserved, 0u) << "row " << row;
        EXPECT_NE(rows[row].factory, nullptr) << "row " << row;
        if (row > 0) {
            EXPECT_LT(rows[row - 1].id, rows[row].id) << "row " << row;
        }
    }
}

TEST(StageFactoryTableTest, LookupFindsExactIdsOnly)
{
    const Stage::StageFactoryEntry* rows = Stage::GetStageFactoryTable();
    for (uint32_t row = 0; row < Stage::kStageFactoryRowCount; ++row)
        EXPECT_EQ(Stage::FindStageFactoryEntry(rows[row].id), &rows[row]) << "row " << row;
    const Stage::StageID absent[] = {0, 1, rows[0].id - 1, rows[5].id + 1, rows[150].id + 1, 0xFFFFFFFFu};
    for (Stage::StageID id : absent)
        EXPECT_EQ(Stage::FindStageFactoryEntry(id), nullptr) << id;
}

Stage::StageBase* NoStage(Stage::StageCreateParams&)
{
    return nullptr;
}

TEST(StageFactoryTableTest, RegistrationWritesOnlyItsOwnRow)
{
    const Stage::StageFactoryEntry* rows = Stage::GetStageFactoryTable();
    const Stage::StageID roomA = 2820720;  // ROOMA_00, row 3
    const Stage::StageFactory before = Stage::FindStageFactoryEntry(roomA)->factory;
    const Stage::StageFactory neighbour = rows[4].factory;

    Stage::RegisterStageFactory(roomA, &NoStage);
    EXPECT_EQ(rows[3].factory, &NoStage);
    EXPECT_EQ(rows[4].factory, neighbour);

    Stage::RegisterStageFactory(roomA, nullptr);  // rows never hold a null factory
    EXPECT_EQ(rows[3].factory, &NoStage);
    Stage::RegisterStageFactory(roomA + 1, &NoStage);  // not in the table: ignored
    EXPECT_EQ(rows[4].factory, neighbour);

    Stage::RegisterStageFactory(roomA, before);
    EXPECT_EQ(rows[3].factory, before);
}

}  // namespace
