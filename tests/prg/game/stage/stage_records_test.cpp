// The generated record arrays: one per stage with records, of the table of
// stages' lengths, each a hash table in which every record is found by its
// own key; and the factories bind them.
#include "game/stage/stage_records.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/stage/content_stage.h"
#include "game/stage/stage_factory_table.h"
#include "game/stage/stage_object.h"
#include "game/stage/stage_object_handles.h"
#include "game/stage/stage_object_table.h"
#include "game/stage/stage_table.h"
#include "support/arena_scope.h"
#include "support/recording_allocator.h"

namespace {

TEST(StageRecordsTest, EveryStageHasItsCountOfRecordsEachFoundByItsKey)
{
    testsupport::RecordingAllocator arena;
    uint32_t total = 0, empty = 0, plainPrefix = 0;
    std::set<uint64_t> numbers;
    for (uint32_t i = 0; i < Stage::kStageTableRowCount; ++i) {
        const Stage::StageTableRow& row = Stage::GetStageTable()[i];
        numbers.insert(Stage::GetStageRecordArrayNumber(row.id));
        const Stage::StageRecordArray* array = Stage::FindStageRecordArray(row.id);
        if (row.staticRecordCount == 0) {
            EXPECT_EQ(array, nullptr) << row.folder;
            ++empty;
            continue;
        }
        ASSERT_NE(array, nullptr) << row.folder;
        ASSERT_EQ(array->count, row.staticRecordCount) << row.folder;
        total += array->count;
        Stage::StageObjectTable table(&arena);
        ASSERT_TRUE(table.SetRecords(1, array->records, array->count));
        std::set<std::string> names;
        for (uint32_t r = 0; r < array->count; ++r) {
            const Stage::StageObjectRecord& record = array->records[r];
            const uint32_t words = Stage::StageObjectKeyWordCount(record.key);
            ASSERT_GE(words, 3u);
            ASSERT_LE(words, 8u);
            EXPECT_EQ(record.key[words - 1], row.id) << record.instanceName;
            EXPECT_TRUE(names.insert(record.instanceName).second) << record.instanceName;
            plainPrefix += std::string(record.instanceName).rfind("SOBJ-", 0) == 0 ? 1 : 0;
            EXPECT_EQ(table.FindRecord(record.key), &record) << row.folder << " record " << r;
        }
    }
    EXPECT_EQ(total, 2449u);
    EXPECT_EQ(empty, 47u);
    EXPECT_EQ(plainPrefix, 450u);
    EXPECT_EQ(numbers.size(), Stage::kStageTableRowCount) << "no two arrays share a number";
    EXPECT_EQ(Stage::GetStageRecordArrayNumber(1), 0u);
    EXPECT_EQ(Stage::FindStageRecordArray(0), nullptr);
    EXPECT_EQ(Stage::FindStageRecordArray(0xFFFFFFFFu), nullptr);
}

// A handle holds its record in its stage's array, the one its key finds:
// BOCHI_00's door, the object its touch entries name.
TEST(StageRecordsTest, TheDoorsHandleHoldsItsRecordInItsStagesArray)
{
    constexpr Stage::StageID kBochi00 = 19210104;
    const Stage::StageObjectRecord* door = Stage::kBochi00Door01;
    ASSERT_NE(door, nullptr);
    EXPECT_STREQ(door->instanceName, "set-SOBJ-BOCHI_00_door01_Instance1");
    const Stage::StageRecordArray* array = Stage::FindStageRecordArray(kBochi00);
    ASSERT_NE(array, nullptr);
    ASSERT_GE(door, array->records);
    ASSERT_LT(door, array->records + array->count);
    testsupport::RecordingAllocator arena;
    Stage::StageObjectTable table(&arena);
    ASSERT_TRUE(table.SetRecords(1, array->records, array->count));
    EXPECT_EQ(table.FindRecord(door->key), door);
}

// The generic and the class factory bind the same array under the same
// number plus one.
TEST(StageRecordsTest, FactoriesBindTheirStagesArray)
{
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator arena;
    Stage::InstallStageFactories();
    Stage::ResetStageRegistry();
    Stage::StageCreateParams params;
    params.allocator = &arena;
    const Stage::StageID sakra = 3088773;     // plain, 49 records
    const Stage::StageID bochi = 19210104;    // a class, 25 records
    const Stage::StageID roomA = 2820720;     // plain, none
    for (Stage::StageID id : {sakra, bochi, roomA}) {
        auto* stage = dynamic_cast<Stage::ContentStage*>(Stage::CreateStage(id, params));
        ASSERT_NE(stage, nullptr) << id;
        const Stage::StageObjectTable& objects = stage->Content().Objects();
        const Stage::StageRecordArray* array = Stage::FindStageRecordArray(id);
        if (array == nullptr) {
            EXPECT_EQ(objects.GetRecordCount(), 0u);
            continue;
        }
        EXPECT_EQ(objects.GetRecords(), array->records) << id;
        EXPECT_EQ(objects.GetRecordCount(), array->count) << id;
        EXPECT_EQ(objects.GetTableNumber(), Stage::GetStageRecordArrayNumber(id) + 1) << id;
        EXPECT_EQ(Stage::FindStageObjectRecordByKey(array->records[0].key), &array->records[0]);
    }
    Stage::DestroyAllStages();
    Stage::UninstallStageFactories();
    EXPECT_EQ(arena.LiveCount(), 0);
}

}  // namespace
