// The encounter tables: lookups that answer none outside a table, and the
// shipped tables' counts and coverage.
#include "game/ghost/ghost_encounter_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "support/game/ghost_encounter_fixture.h"

namespace {

using namespace Game::Ghost;

class GhostEncounterTablesTest : public ::testing::Test {
protected:
    void TearDown() override { UseGhostTables(nullptr); }
};

TEST_F(GhostEncounterTablesTest, LookupsAnswerNoneOutsideTheirTables)
{
    testsupport::EncounterFixtureTables fixture;
    UseGhostTables(&fixture.view);
    const EncounterGroup* group = GetEncounterGroup(2);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(GetEncounterItem(*group, 0), &fixture.items[5]) << "first + 1 + i";
    EXPECT_EQ(GetEncounterItem(*group, 1), nullptr) << "i = count";
    EXPECT_EQ(GetEncounterItem(*group, -1), nullptr);
    EXPECT_EQ(GetEncounterGroup(-1), nullptr);
    EXPECT_EQ(GetEncounterGroup(testsupport::kFixtureGroupCount), nullptr);
    EXPECT_EQ(GetEncounterWeightRow(-1), nullptr);
    EXPECT_EQ(GetEncounterWeightRow(2), nullptr);
    EXPECT_EQ(GetEncounterZoneMap(0), nullptr);
    EXPECT_EQ(GetEncounterZoneMap(10), nullptr);
    EXPECT_EQ(FindEncounterWeightRow(1, testsupport::kFixtureOtherZone), 1);
    EXPECT_EQ(FindEncounterWeightRow(1, 999), -1) << "a missing zone";
    EXPECT_EQ(FindEncounterWeightRow(0, testsupport::kFixtureZone), -1) << "no map for table 0";
    // A group reaching past the item table yields nothing there.
    EncounterGroup past = *group;
    past.first = 2 * testsupport::kFixtureGroupCount - 1;
    EXPECT_EQ(GetEncounterItem(past, 0), nullptr);
}

TEST_F(GhostEncounterTablesTest, TheShippedTablesHaveTheirShape)
{
    const GhostTables& t = GetShippedGhostTables();
    EXPECT_EQ(t.itemCount, 358);
    EXPECT_EQ(t.groupCount, 170);
    EXPECT_EQ(t.weightRowCount, 558);
    // Mended: the zone ghost table held a row of a zone before its end row;
    // it holds the end row alone, so no zone ghost is ever spawned.
    EXPECT_EQ(t.zoneGhostRows[0].zone, -1);
    // The groups cover the items without gaps, each starting on a header.
    int64_t next = 0;
    int32_t sizes[11] = {};
    for (int32_t g = 0; g < t.groupCount; ++g) {
        const EncounterGroup& group = t.groups[g];
        ASSERT_EQ(group.first, next) << g;
        EXPECT_EQ(t.items[group.first].characterType, 0) << g;
        EXPECT_EQ(t.items[group.first].loadSet, 0xFFFF) << g;
        for (int64_t i = 1; i <= group.count; ++i) {
            EXPECT_NE(t.items[group.first + i].characterType, 0) << g;
            EXPECT_GE(t.items[group.first + i].loadSet, 113) << g;
            EXPECT_LE(t.items[group.first + i].loadSet, 169) << g;
        }
        ++sizes[group.count];
        next += 1 + group.count;
        EXPECT_EQ(group.absenceGrace, 0.0f);
    }
    EXPECT_EQ(next, 358);
    EXPECT_EQ(sizes[1], 162);
    EXPECT_EQ(sizes[2], 6);
    EXPECT_EQ(t.groups[143].count, 4);
    EXPECT_EQ(t.groups[142].count, 10);
    EXPECT_EQ(t.groups[0].type, 0);
    EXPECT_EQ(t.groups[1].type, 1);
    EXPECT_EQ(t.groups[143].type, 5);
    EXPECT_EQ(t.groups[169].type, 8);

    // Maps 1 and 3-9: 356 pairs, map 2: 332; 518 rows referenced, none of
    // the special rows.
    std::set<int32_t> referenced;
    for (int32_t m = 1; m < kZoneMapCount; ++m) {
        int32_t pairs = 0;
        for (const EncounterZonePair* p = t.zoneMaps[m]; p->zone != -1; ++p, ++pairs) {
            referenced.insert(p->weightRow);
            EXPECT_LT(p->weightRow, 531);
        }
        EXPECT_EQ(pairs, m == 2 ? 332 : 356) << m;
    }
    EXPECT_EQ(referenced.size(), 518u);
    // Mended: one zone's row was rewritten to hold one group alone, and every
    // zone whose map hands out that row drew that group alone too. 176
    // distinct rows, the common one 56 times; every row a zone map refers
    // to holds the common row's ten choices, one group at most replaced.
    const auto key = [](const EncounterWeightRow& row) {
        std::vector<std::pair<int32_t, int32_t>> choices;
        for (const EncounterChoice& c : row.choices)
            choices.emplace_back(c.group, c.weight);
        return choices;
    };
    std::set<std::vector<std::pair<int32_t, int32_t>>> distinct;
    for (int32_t r = 0; r < t.weightRowCount; ++r)
        distinct.insert(key(t.weightRows[r]));
    EXPECT_EQ(distinct.size(), 176u);
    const int32_t common[] = {2, 3, 4, 61, 62, 58, 87, 88, 89};
    int32_t commonRows = 0;
    for (const int32_t r : referenced) {
        const EncounterWeightRow& row = t.weightRows[r];
        int32_t replaced = 0;
        for (int32_t i = 0; i < 9; ++i) {
            EXPECT_EQ(row.choices[i].weight, 11) << "row " << r << ", choice " << i;
            replaced += row.choices[i].group != common[i] ? 1 : 0;
        }
        EXPECT_EQ(row.choices[9].group, -1) << "row " << r;
        EXPECT_EQ(row.choices[9].weight, 1) << "row " << r;
        EXPECT_LE(replaced, 1) << "row " << r;
        commonRows += replaced == 0 ? 1 : 0;
    }
    for (int32_t r = 0; r < 531; ++r)
        commonRows += referenced.count(r) == 0 && key(t.weightRows[r]) == key(t.weightRows[0]) ? 1 : 0;
    EXPECT_EQ(commonRows, 56);
    // The pair group of type 10: a NURE_MIKO ahead and a DOLL behind.
    EXPECT_EQ(t.items[t.groups[40].first + 1].characterType, 42);
    EXPECT_EQ(t.items[t.groups[40].first + 2].characterType, 65);
    EXPECT_EQ(t.weightRows[534].choices[0].group, 146);
    EXPECT_EQ(t.weightRows[557].choices[0].group, 169);
}

}  // namespace
