#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "character/act/act_name_list.h"
#include "character/act/act_name_tables.h"
#include "support/recording_allocator.h"

namespace {

using Character::ActMacroNameTable;
using Character::ActModeNameTable;
using Character::ActNameList;
using Character::ActNameView;

ActNameView View(const char* text) { return ActNameView{text, std::strlen(text)}; }

template <class Table>
void ExpectEveryNameRoundTrips(const char* tableName)
{
    for (int32_t id = 0; id < Table::kCount; ++id) {
        const ActNameView name = Table::GetName(id);
        ASSERT_NE(name.name, nullptr) << tableName << " " << id;
        ASSERT_GT(name.length, 0u) << tableName << " " << id;
        EXPECT_EQ(Table::FindId(name), id) << tableName << " " << std::string(name.name, name.length);
        // A copy elsewhere in memory: found by its bytes, not its address.
        const std::string copy(name.name, name.length);
        EXPECT_EQ(Table::FindId(View(copy.c_str())), id);
        // A trailing blank or a prefix is another name.
        EXPECT_EQ(Table::FindId(View((copy + " ").c_str())), -1) << copy;
        // (Some prefixes are names of their own: "HAKOME_BOXOUT_COMBAT".)
        const int32_t prefix = Table::FindId(ActNameView{copy.c_str(), copy.size() - 1});
        if (prefix != -1) {
            EXPECT_EQ(Table::GetName(prefix).length, copy.size() - 1) << copy;
        }
        EXPECT_NE(prefix, id) << copy;
    }
    for (int32_t id : {-1, Table::kCount, -100}) {
        EXPECT_EQ(Table::GetName(id).length, 0u) << tableName << " " << id;
        ASSERT_NE(Table::GetName(id).name, nullptr);
    }
}

TEST(ActNameTablesTest, EveryNameRoundTripsAndNearMissesAreAbsent)
{
    ExpectEveryNameRoundTrips<ActModeNameTable>("mode");
    ExpectEveryNameRoundTrips<ActMacroNameTable>("macro");
    EXPECT_EQ(ActModeNameTable::FindId(View("")), -1);
    EXPECT_EQ(ActMacroNameTable::FindIdByString(nullptr), -1);
    const ActNameView stand = View("CMN_ENEMY_STAND");
    EXPECT_EQ(ActMacroNameTable::FindIdByString(&stand), 5);
}

TEST(ActNameTablesTest, NamesKeepTheirPositionsAndSpellings)
{
    struct Case {
        const char* name;
        int32_t id;
        bool macro;
    };
    const Case cases[] = {
        {"OUSE2_NORMAL_MODE", 0, false},    {"BUDDY_NOMAL_MODE", 20, false}, {"BUDDY_NORMAL_MODE", 115, false},
        {"KAGOME_G_ANGRY_MODE", 37, false}, {"CMN_ENEMY_STAND", 5, true},    {"TORIKO4_M10A_SHOWROOM_STAND", 0, true},
        {"BETA_NO_MOVE_ONE_KILL", 410, true},
    };
    for (const Case& c : cases) {
        const int32_t id = c.macro ? ActMacroNameTable::FindId(View(c.name)) : ActModeNameTable::FindId(View(c.name));
        EXPECT_EQ(id, c.id) << c.name;
    }
    // A mode name is no macro name.
    EXPECT_EQ(ActMacroNameTable::FindId(View("BUDDY_NOMAL_MODE")), -1);
}

class ActNameListTest : public ::testing::Test {
protected:
    testsupport::RecordingAllocator allocator;
};

TEST_F(ActNameListTest, ConvertsBetweenListIndicesAndGlobalIds)
{
    // Out of id order, with a name the table lacks.
    const ActNameView names[] = {View("BUDDY_NORMAL_MODE"), View("NO_SUCH_MODE"), View("OUSE2_NORMAL_MODE"),
                                 View("BUDDY_NOMAL_MODE")};
    Character::ActModeList list;
    list.Assign(std::begin(names), std::end(names), &allocator);
    ASSERT_EQ(list.GetCount(), 4u);
    EXPECT_EQ(list.GetId(0), 115);
    EXPECT_EQ(list.GetId(1), -1);

    struct Case {
        int32_t id;
        int32_t local;
    };
    const Case cases[] = {{115, 0}, {0, 2}, {20, 3}, {-1, -1}, {7, -9}, {162, -164}};
    for (const Case& c : cases) {
        EXPECT_EQ(ActNameList::ToLocal(list, c.id), c.local) << c.id;
        EXPECT_EQ(ActNameList::ToGlobal(list, c.local), c.id) << c.id;
    }
    EXPECT_EQ(ActNameList::ToGlobal(list, 4), -1);  // past the end
    EXPECT_EQ(ActNameList::ToGlobal(list, 1), -1);  // the unlisted name
    EXPECT_EQ(allocator.LiveCount(), 2);

    list.Assign(nullptr, nullptr, &allocator);  // an empty list frees the old arrays
    EXPECT_EQ(allocator.LiveCount(), 0);
    for (int32_t id : {-1, 0, 115, 162})
        EXPECT_EQ(ActNameList::ToGlobal(list, ActNameList::ToLocal(list, id)), id);
    EXPECT_EQ(ActNameList::ToLocal(list, 5), -7);
}

TEST_F(ActNameListTest, AFailedAllocationLeavesAnEmptyList)
{
    const ActNameView names[] = {View("CMN_ENEMY_STAND"), View("FINISH")};
    for (int32_t passes : {0, 1}) {
        Character::ActMacroList list;
        allocator.FailAfter(passes, 1);
        list.Assign(std::begin(names), std::end(names), &allocator);
        EXPECT_EQ(list.GetCount(), 0u) << passes;
        EXPECT_EQ(allocator.LiveCount(), 0) << passes;
        EXPECT_EQ(ActNameList::ToLocal(list, 5), -7);
    }
    Character::ActMacroList list;
    list.Assign(std::begin(names), std::end(names), &allocator);
    EXPECT_EQ(ActNameList::ToLocal(list, 5), 0);
    EXPECT_EQ(ActNameList::ToGlobal(list, 1), ActMacroNameTable::FindId(View("FINISH")));
}

}  // namespace
