#include "system/loadset/load_set_id_helper.h"

#include <gtest/gtest.h>

#include <vector>

#include "system/singleton_ptr.h"
#include "support/allocation_failure_counter.h"
#include "support/arena_scope.h"
#include "support/file/content_table_scope.h"
#include "support/loadset/load_set_tables_builder.h"
#include "system/loadset/load_set_factory.h"

namespace {

using System::kLoadSetCount;
using System::kNoLoadSet;
using System::LoadSetIdHelper;

using Tables = testsupport::LoadSetTablesBuilder;

class LoadSetIdHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Drop();
        m_helper = LoadSetIdHelper::GetInstance();
    }
    // The maps' nodes live in the arenas: the helper goes before they do.
    void TearDown() override { Drop(); }
    static void Drop()
    {
        System::SingletonPtr<LoadSetIdHelper>::Holder().Handle(System::SingletonInvalidateEvent{});
    }

    // Installs synthetic tables and builds the maps.
    void Use(Tables& tables)
    {
        m_helper->SetTables(&tables.view);
        m_helper->BuildMaps();
    }

    testsupport::ArenaScope m_arenas;
    LoadSetIdHelper* m_helper = nullptr;
};

TEST_F(LoadSetIdHelperTest, RowReadersAnswerNeutralValuesOutsideTheTable)
{
    for (int32_t index : {-1, 944, 0x7FFFFFFF}) {
        EXPECT_EQ(m_helper->GetParentIndex(index), kNoLoadSet) << index;
        EXPECT_EQ(m_helper->GetSlotCount(index), 1) << index;
        EXPECT_EQ(m_helper->GetCharacterId(index), 0) << index;
        EXPECT_EQ(m_helper->GetItemId(index), 75) << index;
        EXPECT_EQ(m_helper->GetItemOwner(index), kNoLoadSet) << index;
        EXPECT_EQ(m_helper->GetStageId(index), 0u) << index;
        EXPECT_EQ(m_helper->GetStageFlag(index), 0) << index;
        EXPECT_EQ(m_helper->GetStageGroup(index), 0) << index;
        EXPECT_EQ(m_helper->GetCutsceneEffectPackSet(index), kNoLoadSet) << index;
        EXPECT_EQ(m_helper->GetCutsceneMotionPackSet(index), kNoLoadSet) << index;
        EXPECT_EQ(m_helper->GetObjectCharacterId(index), 0) << index;
        EXPECT_EQ(m_helper->GetObjectName(index), nullptr) << index;
    }
}

TEST_F(LoadSetIdHelperTest, LookupsFindNothingBeforeTheMapsAreBuilt)
{
    EXPECT_EQ(m_helper->FindObjectLoadSet("H_VOZ_A"), kNoLoadSet);
    EXPECT_EQ(m_helper->FindZoneLoadSet(1, 0), kNoLoadSet);
    m_helper->BuildMaps();
    EXPECT_EQ(m_helper->FindObjectLoadSet("H_VOZ_A"), 284);
    m_helper->ClearMaps();
    EXPECT_EQ(m_helper->FindObjectLoadSet("H_VOZ_A"), kNoLoadSet);
}

TEST_F(LoadSetIdHelperTest, ZonesAreFoundByIdAndVariant)
{
    Tables tables;
    tables.zone[862] = {862, 1, 0, 4580};
    tables.zone[863] = {863, 1, 1, 4580};
    tables.zone[864] = {864, 3, 0, 4590};
    tables.zone[865] = {865, 3, 2, 4590};
    tables.zone[880] = {880, 20, 0, kNoLoadSet};
    tables.zone[870] = {870, 9, 1, 4600};  // a zone without a variant 0
    Use(tables);
    struct Case {
        int32_t zone, variant, expected;
    } cases[] = {{1, 1, 863}, {1, 0, 862}, {1, 2, kNoLoadSet}, {3, 2, 865}, {0, 0, kNoLoadSet},
                 {2, 0, kNoLoadSet}, {9, 1, 870}};
    for (const Case& c : cases)
        EXPECT_EQ(m_helper->FindZoneLoadSet(c.zone, c.variant), c.expected) << c.zone << "/" << c.variant;
    struct Route {
        int32_t zone, expected;
    } routes[] = {{1, 4580}, {3, 4590}, {20, kNoLoadSet}, {0, kNoLoadSet}, {2, kNoLoadSet}, {9, kNoLoadSet}};
    for (const Route& r : routes)
        EXPECT_EQ(m_helper->GetZoneRouteFile(r.zone), r.expected) << r.zone;
}

TEST_F(LoadSetIdHelperTest, TheFileIndexOfAnIdIsItsFirstRouteFileWithoutALink)
{
    // Files 0-3: 2 overrides file 1, the rest stand for themselves.
    testsupport::ContentTableScope files({{"RES:/a.bin"}, {"RES:/b.bin"}, {"RES:/c.bin", System::kMainArchive, 1},
                                          {"RES:/d.bin"}});
    Tables tables;
    tables.zone[900] = {900, 11, 0, 2};  // linked: skipped
    tables.zone[901] = {901, 11, 1, 3};
    tables.zone[902] = {902, 11, 2, 1};
    tables.zone[903] = {903, 12, 0, kNoLoadSet};
    tables.zone[904] = {904, 12, 1, 0};
    tables.zone[905] = {905, 14, 0, 40};  // outside the table
    Use(tables);
    const struct {
        int32_t id, expected;
    } cases[] = {{11, 3}, {12, 0}, {14, kNoLoadSet}, {13, kNoLoadSet}, {0, kNoLoadSet}};
    for (const auto& c : cases)
        EXPECT_EQ(m_helper->FindFileIndex(c.id), c.expected) << c.id;
}

TEST_F(LoadSetIdHelperTest, UniqueLookupsAnswerTheirRowsOrNone)
{
    Tables tables;
    tables.stage[711] = {711, 19210104u, 0, 16};
    tables.stage[712] = {712, 0x80000001u, 1, 16};
    tables.character[480] = {480, 1, kNoLoadSet, 4};
    tables.character[599] = {599, 76, kNoLoadSet, 2};
    tables.item[651] = {651, 0, kNoLoadSet};
    tables.item[700] = {700, 74, 600};
    tables.object[284] = {284, 1, "H_VOZ_A"};
    tables.object[285] = {285, 0, "H_VOZ_AB"};
    Use(tables);
    EXPECT_EQ(m_helper->FindStageLoadSet(19210104u), 711);
    EXPECT_EQ(m_helper->FindStageLoadSet(0x80000001u), 712);
    EXPECT_EQ(m_helper->FindStageLoadSet(0), kNoLoadSet);
    EXPECT_EQ(m_helper->FindStageLoadSet(1), kNoLoadSet);
    EXPECT_EQ(m_helper->FindCharacterLoadSet(1), 480);
    EXPECT_EQ(m_helper->FindCharacterLoadSet(76), 599);
    EXPECT_EQ(m_helper->FindCharacterLoadSet(0), kNoLoadSet);
    EXPECT_EQ(m_helper->FindItemLoadSet(0), 651);
    EXPECT_EQ(m_helper->FindItemLoadSet(74), 700);
    EXPECT_EQ(m_helper->FindItemLoadSet(75), kNoLoadSet);
    struct Name {
        const char* name;
        int32_t expected;
    } names[] = {{"H_VOZ_A", 284}, {"H_VOZ_AB", 285}, {"h_voz_a", kNoLoadSet}, {"H_VOZ_", kNoLoadSet},
                 {"", kNoLoadSet}, {nullptr, kNoLoadSet}};
    for (const Name& n : names)
        EXPECT_EQ(m_helper->FindObjectLoadSet(n.name), n.expected) << (n.name ? n.name : "null");
    EXPECT_EQ(m_helper->GetStageFlag(712), 1);
    EXPECT_EQ(m_helper->GetStageGroup(711), 16);
    EXPECT_EQ(m_helper->GetSlotCount(599), 2);
}

TEST_F(LoadSetIdHelperTest, DependentItemSetsFollowTheirCharacterSets)
{
    Tables tables;
    tables.character[619] = {619, 30, kNoLoadSet, 2};
    tables.character[599] = {599, 12, kNoLoadSet, 2};
    tables.character[620] = {620, 0, kNoLoadSet, 1};  // no character id: no items
    tables.item[695] = {695, 15, 619};
    tables.item[698] = {698, 18, 599};
    tables.item[699] = {699, 19, 599};
    tables.item[696] = {696, 16, 620};
    tables.item[640] = {640, 1, kNoLoadSet};
    // Item ids, not indices, give the order within a character set.
    tables.item[690] = {690, 20, 599};
    tables.item[689] = {689, 40, 599};
    Use(tables);

    struct Case {
        std::vector<int32_t> given, expected;
    } cases[] = {
        {{619, 599}, {619, 599, 695, 698, 699, 690, 689}},
        {{599, 619}, {599, 619, 698, 699, 690, 689, 695}},
        {{620, 5, -1, 944}, {620, 5, -1, 944}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        System::LoadsetList list(c.given.begin(), c.given.end());
        m_helper->AddDependentItemSets(list);
        EXPECT_EQ(std::vector<int32_t>(list.begin(), list.end()), c.expected);
    }
}

TEST_F(LoadSetIdHelperTest, CutsceneCompanionsComeInPairs)
{
    m_helper->BuildMaps();
    struct Case {
        int32_t index, effect, motion;
    } cases[] = {{1, 135, 210}, {4, 138, 213}, {0, kNoLoadSet, kNoLoadSet}, {134, kNoLoadSet, kNoLoadSet}};
    for (const Case& c : cases) {
        EXPECT_EQ(m_helper->GetCutsceneEffectPackSet(c.index), c.effect) << c.index;
        EXPECT_EQ(m_helper->GetCutsceneMotionPackSet(c.index), c.motion) << c.index;
    }
}

TEST_F(LoadSetIdHelperTest, AnExhaustedArenaLeavesTheMapsPartialAndTheListWhole)
{
    Tables tables;
    tables.character[619] = {619, 30, kNoLoadSet, 2};
    tables.item[695] = {695, 15, 619};
    Use(tables);
    System::LoadsetList list{619};
    testsupport::AllocationFailureCounter failures;
    std::vector<void*> blocks;
    qmgl::IMemoryAllocator* arena = System::get_loadset_allocator();
    for (uint64_t size = uint64_t{1} << 32; size >= 8;) {
        if (void* block = arena->Allocate(size, &qmgl::kDefaultTag))
            blocks.push_back(block);
        else
            size /= 2;
    }
    m_helper->AddDependentItemSets(list);
    EXPECT_EQ(std::vector<int32_t>(list.begin(), list.end()), std::vector<int32_t>{619});
    for (void* block : blocks)
        arena->Free(block);
    m_helper->AddDependentItemSets(list);
    EXPECT_EQ(std::vector<int32_t>(list.begin(), list.end()), (std::vector<int32_t>{619, 695}));
}

}  // namespace
