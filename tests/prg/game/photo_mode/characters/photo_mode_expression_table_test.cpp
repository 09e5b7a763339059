// The photo-mode expression table: its size, the three shared sets and the
// single neutral face of every other type, adjacency, and types without
// rows.
#include "game/photo_mode/characters/photo_mode_expression_table.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace Game::PhotoMode;

struct Face {
    int32_t facialId;
    int32_t name;
    bool operator==(const Face&) const = default;
};

std::vector<Face> FacesOf(int32_t type)
{
    const ExpressionList list = GetExpressionList(type);
    std::vector<Face> faces;
    for (int32_t i = 0; i < list.count; ++i) {
        EXPECT_EQ(list.entries[i].characterType, type);
        faces.push_back({list.entries[i].facialId, list.entries[i].expressionName});
    }
    return faces;
}

TEST(PhotoModeExpressionTableTest, TypesShareTheirSetsAndEveryOtherTypeHasTheNeutralFace)
{
    const std::vector<Face> full = {{1, 19155}, {2, 19158}, {3, 19159}, {5, 19161}, {6, 19162}, {7, 19163}};
    const std::vector<Face> alt = {{1, 19155}, {2, 19158}, {4, 19160}, {5, 19161}, {6, 19162}, {7, 19163}};
    const std::vector<Face> reduced = {{2, 19158}, {4, 19160}, {5, 19161}, {6, 19162}, {7, 19163}};
    const std::vector<Face> single = {{0, 19155}};
    for (int32_t type : {1, 3, 4, 5})
        EXPECT_EQ(FacesOf(type), full) << type;
    for (int32_t type : {2, 10})
        EXPECT_EQ(FacesOf(type), alt) << type;
    for (int32_t type : {6, 7, 9, 14})
        EXPECT_EQ(FacesOf(type), reduced) << type;
    std::set<int32_t> singles = {11, 12, 13, 15, 42};
    for (int32_t type = 28; type <= 71; ++type)
        if (type != 35 && type != 41 && type != 43 && type != 44 && type != 61)
            singles.insert(type);
    for (int32_t type : singles)
        EXPECT_EQ(FacesOf(type), single) << type;
    for (int32_t type : {0, 8, 16, 27, 35, 41, 43, 44, 61, 72, -1}) {
        EXPECT_EQ(GetExpressionList(type).count, 0) << type;
        EXPECT_EQ(GetExpressionList(type).entries, nullptr) << type;
    }
}

TEST(PhotoModeExpressionTableTest, EachTypeIsOneRunOfTheTable)
{
    const ExpressionEntry* table = GetExpressionTable();
    std::set<int32_t> seen;
    int32_t rows = 0;
    for (int32_t i = 0; i < kExpressionEntryCount; ++i) {
        if (i == 0 || table[i].characterType != table[i - 1].characterType) {
            EXPECT_TRUE(seen.insert(table[i].characterType).second) << "type " << table[i].characterType << " split";
            rows += GetExpressionList(table[i].characterType).count;
        }
    }
    EXPECT_EQ(rows, kExpressionEntryCount);
    EXPECT_EQ(table[0].characterType, 1);
    EXPECT_EQ(table[kExpressionEntryCount - 1].characterType, 71);
}

}  // namespace
