// The factory table over synthetic rows, through the real load-set manager
// and loaders, and the catalogue check of rows against a content table.
#include <typeinfo>

#include "load_set_kinds_fixture.h"
#include "support/loadset/load_set_catalogue.h"
#include "system/loadset/load_set_factory_table.h"
#include "system/loadset/mission_load_set.h"
#include "system/loadset/rtm_load_sets.h"
#include "system/loadset/stage_load_set.h"
#include "system/loadset/zone_load_set.h"

namespace {

using namespace loadsetkinds;
using System::LoadSetKind;
using System::LoadSetRow;

// Every row empty but those the test fills.
std::vector<LoadSetRow> EmptyRows()
{
    LoadSetRow empty;
    for (int32_t& file : empty.files)
        file = kNone;
    return std::vector<LoadSetRow>(System::kLoadSetCount, empty);
}

LoadSetRow LoadSetFactoryTableRow(std::initializer_list<int32_t> files)
{
    LoadSetRow row = EmptyRows()[0];
    std::copy(files.begin(), files.end(), row.files);
    return row;
}

std::vector<LoadSetRow> SyntheticRows()
{
    std::vector<LoadSetRow> rows = EmptyRows();
    rows[2] = LoadSetFactoryTableRow({kNone, kNone, 3120, kNone, kNone, kNone});
    rows[134] = LoadSetFactoryTableRow({3124});
    rows[209] = LoadSetFactoryTableRow({3121});
    rows[295] = LoadSetFactoryTableRow({3122, kNone, 3123});
    rows[476] = LoadSetFactoryTableRow({600, 508, 601, 602, 603});
    rows[614] = LoadSetFactoryTableRow({149, 148, 145, 146, 147, 508, kNone, 2970, 2971});
    rows[640] = LoadSetFactoryTableRow({700, kNone, 701});
    rows[711] = LoadSetFactoryTableRow({3091, 3090, 3094, 3089, 3092, 3095, 3093, kNone, kNone, 608});
    rows[862] = LoadSetFactoryTableRow({3100, 3101, 3102, 3103, kNone});
    rows[900] = LoadSetFactoryTableRow({3110, 3111, 3113, 3114, 3115, 3044});
    return rows;
}

bool IsKind(const LoadSet* set, LoadSetKind kind)
{
    switch (kind) {
    case LoadSetKind::kRtmBase:
        return dynamic_cast<const RtmBaseLoadSet*>(set) != nullptr;
    case LoadSetKind::kRtmEffpack:
        return dynamic_cast<const RtmEffpackLoadSet*>(set) != nullptr;
    case LoadSetKind::kRtmMotpack:
        return dynamic_cast<const RtmMotpackLoadSet*>(set) != nullptr;
    case LoadSetKind::kRtmObject:
        return dynamic_cast<const RtmObjectLoadSet*>(set) != nullptr;
    case LoadSetKind::kCommon:
        return dynamic_cast<const CommonLoadSet*>(set) != nullptr;
    case LoadSetKind::kCharacter:
        return dynamic_cast<const CharacterLoadSet*>(set) != nullptr;
    case LoadSetKind::kItem:
        return dynamic_cast<const ItemLoadSet*>(set) != nullptr;
    case LoadSetKind::kStage:
        return dynamic_cast<const StageLoadSet*>(set) != nullptr;
    case LoadSetKind::kZone:
        return dynamic_cast<const ZoneLoadSet*>(set) != nullptr;
    case LoadSetKind::kMission:
        return dynamic_cast<const MissionLoadSet*>(set) != nullptr;
    }
    return false;
}

class LoadSetFactoryTableTest : public LoadSetKindsTest {
protected:
    void SetUp() override
    {
        LoadSetKindsTest::SetUp();
        manager->SetFactoryTable(System::GetLoadSetFactoryTable());
    }
    void TearDown() override
    {
        LoadSetKindsTest::TearDown();
        System::SetLoadSetRows(nullptr);
    }
};

TEST(LoadSetKindRanges, TheTenRangesCoverEveryIndexOnce)
{
    const System::LoadSetKindRange* ranges = System::GetLoadSetKindRanges();
    const int32_t firsts[] = {0, 134, 209, 284, 476, 480, 640, 711, 862, 890};
    const int32_t files[] = {6, 1, 1, 3, 5, 9, 3, 10, 5, 6};
    int32_t next = 0;
    for (int32_t k = 0; k < System::kLoadSetKindCount; ++k) {
        EXPECT_EQ(ranges[k].first, firsts[k]) << k;
        EXPECT_EQ(ranges[k].first, next) << k;
        EXPECT_EQ(ranges[k].fileCount, files[k]) << k;
        next = ranges[k].first + ranges[k].count;
    }
    EXPECT_EQ(next, System::kLoadSetCount);
    EXPECT_EQ(System::FindLoadSetKindRange(-1), nullptr);
    EXPECT_EQ(System::FindLoadSetKindRange(944), nullptr);
}

TEST_F(LoadSetFactoryTableTest, EveryIndexCreatesTheKindOfItsRangeWithItsOwnIndex)
{
    const System::LoadSetFactory* table = System::GetLoadSetFactoryTable();
    for (int32_t index = 0; index < System::kLoadSetCount; ++index) {
        ASSERT_NE(table[index], nullptr) << index;
        LoadSet* set = manager->Load(index, &setAllocator, 0);
        ASSERT_NE(set, nullptr) << index;
        EXPECT_EQ(set->GetIndex(), index);
        EXPECT_EQ(set->GetInstance(), 0);
        EXPECT_TRUE(IsKind(set, System::FindLoadSetKindRange(index)->kind)) << index;
    }
    EXPECT_EQ(first->GetPendingCount(), 0) << "rows without files load nothing";
    manager->Update();
    for (const int32_t index : {85, 86, 106, 107, 108, 172, 221, 651, 887, 943})
        EXPECT_TRUE(manager->FindLoadSet(index, 0)->IsReady()) << index;
    EXPECT_EQ(manager->Load(944, &setAllocator, 0), nullptr);
    EXPECT_EQ(manager->Load(-1, &setAllocator, 0), nullptr);
}

TEST_F(LoadSetFactoryTableTest, RowsGiveTheFilesAndInstancesAreDistinctSets)
{
    const std::vector<LoadSetRow> rows = SyntheticRows();
    std::vector<LoadSetRow> withItemFiles = rows;
    withItemFiles[System::kEmptyItemLoadSet] = LoadSetFactoryTableRow({700, kNone, 701});
    System::SetLoadSetRows(withItemFiles.data());
    auto* stage = static_cast<StageLoadSet*>(manager->Load(711, &setAllocator, 0));
    ASSERT_NE(stage, nullptr);
    for (int32_t position = 0; position < StageLoadSet::kFileCount; ++position)
        EXPECT_EQ(stage->GetFile(position).fileIndex, rows[711].files[position]) << position;
    auto* mission = static_cast<MissionLoadSet*>(manager->Load(900, &setAllocator, 0));
    ASSERT_NE(mission, nullptr);
    EXPECT_EQ(mission->GetFile(MissionLoadSet::kSeBank).fileIndex, 3044);
    auto* item = static_cast<ItemLoadSet*>(manager->Load(System::kEmptyItemLoadSet, &setAllocator, 0));
    ASSERT_NE(item, nullptr);
    for (int32_t position = 0; position < ItemLoadSet::kFileCount; ++position)
        EXPECT_EQ(item->GetFile(position).resource, nullptr) << "set 651 is made empty";

    LoadSet* zero = manager->Load(614, &setAllocator, 0);
    LoadSet* one = manager->Load(614, &setAllocator, 1);
    ASSERT_NE(zero, nullptr);
    ASSERT_NE(one, nullptr);
    EXPECT_NE(zero, one);
    EXPECT_EQ(one->GetIndex(), 614);
    EXPECT_EQ(one->GetInstance(), 1);
    EXPECT_NE(static_cast<CharacterLoadSet*>(zero)->GetFile(CharacterLoadSet::kModelPackage).resource,
              static_cast<CharacterLoadSet*>(one)->GetFile(CharacterLoadSet::kModelPackage).resource)
        << "each set makes its own resources";
    for (int frame = 0; frame < 200 && !(stage->IsReady() && mission->IsReady() && one->IsReady()); ++frame)
        Frame();
    EXPECT_TRUE(stage->IsReady());
    EXPECT_TRUE(mission->IsReady());
    EXPECT_TRUE(one->IsReady());
}

TEST_F(LoadSetFactoryTableTest, TheCatalogueCheckFindsRecordsOfTheWrongKind)
{
    const System::ContentFileTable content{table.Records().data(), table.Sizes().data(),
                                           static_cast<uint32_t>(table.Records().size())};
    // The fixture's common, item and character-camera files predate the
    // catalogue's naming: leave them out.
    std::vector<LoadSetRow> rows = SyntheticRows();
    rows[476] = LoadSetFactoryTableRow({});
    rows[640] = LoadSetFactoryTableRow({});
    rows[614].files[CharacterLoadSet::kSecondMotionPackage] = kNone;
    for (const std::string& fault : testsupport::CheckLoadSetCatalogue(rows.data(), content))
        ADD_FAILURE() << fault;
    struct Case {
        const char* name;
        int32_t row;
        int32_t position;
        int32_t file;
    };
    const Case cases[] = {
        {"a motion package in the model position", 711, 0, 3090},
        {"a record the table lacks", 900, 0, 3190},
        {"a record past the table", 900, 5, 50000},
        {"a file in the zone's empty fifth position", 862, 4, 3100},
        {"a stage effect pack from the rtm directory", 711, 9, 3124},
        {"a Japanese message where the story goes", 900, 0, 3111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LoadSetRow> broken = rows;
        broken[c.row].files[c.position] = c.file;
        const std::vector<std::string> faults = testsupport::CheckLoadSetCatalogue(broken.data(), content);
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].rfind("row " + std::to_string(c.row) + " file " + std::to_string(c.position + 1), 0),
                  0u)
            << faults[0];
    }
}

}  // namespace
