// The photo-mode pose table: its size and grouping, the first-pose rule,
// subject 2's order, where props appear and how often, the known rows, an
// unknown subject, and the event thresholds derived in float.
#include "game/photo_mode/pose_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

using namespace Game::PhotoMode;

TEST(PoseTableTest, EverySubjectIsOneGroupStartingOnTheFirstPose)
{
    const PoseEntry* table = GetPoseTable();
    std::vector<int32_t> order;
    std::set<int32_t> seen;
    for (int32_t i = 0; i < kPoseEntryCount; ++i) {
        if (i == 0 || table[i].subject != table[i - 1].subject) {
            EXPECT_TRUE(seen.insert(table[i].subject).second) << "subject " << table[i].subject << " split";
            EXPECT_EQ(table[i].nameMessageId, kFirstPoseNameId) << "entry " << i;
            order.push_back(table[i].subject);
        }
        EXPECT_EQ(table[i].poseFlag, 1) << i;
        EXPECT_EQ(table[i].reserved, 0) << i;
        EXPECT_GE(table[i].nameMessageId, 19104) << i;
        EXPECT_LE(table[i].nameMessageId, 19141) << i;
    }
    const std::vector<int32_t> expected = {1,  3,  4,  5,  2,  6,  7,  9,  10, 14, 11, 12, 13, 28, 29, 30, 31, 32,
                                           33, 34, 36, 37, 38, 39, 40, 42, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54,
                                           55, 56, 57, 58, 59, 60, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(static_cast<int32_t>(order.size()), kPoseSubjectCount);
}

TEST(PoseTableTest, SubjectListsKeepTheirOrderAndUnknownTypesHaveNone)
{
    const PoseList two = GetPoseList(2);
    std::vector<int32_t> names;
    for (int32_t i = 0; i < two.count; ++i)
        names.push_back(two.entries[i].nameMessageId);
    EXPECT_EQ(names, (std::vector<int32_t>{19104, 19106, 19127, 19116, 19129, 19130, 19131, 19120, 19132, 19118}));
    for (int32_t single : {12, 13, 71}) {
        const PoseList list = GetPoseList(single);
        ASSERT_EQ(list.count, 1) << single;
        EXPECT_EQ(list.entries[0].nameMessageId, kFirstPoseNameId) << single;
    }
    EXPECT_EQ(GetPoseList(1).count, 16);
    EXPECT_EQ(GetPoseList(8).count, 0);
    EXPECT_EQ(GetPoseList(8).entries, nullptr);
    EXPECT_EQ(GetPoseList(-1).count, 0);
}

TEST(PoseTableTest, TheKnownRowsHoldAndPropsOnlyWhereTheyAreUsed)
{
    struct Row {
        int32_t subject;
        int32_t name;
        int32_t motion;
        int32_t frame;
        uint8_t hasProps;
        int32_t propType;
        int32_t propParameter;
    };
    const Row rows[] = {{1, 19104, 345, 0, 0, 0, 0},  {1, 19105, 0, 0, 1, 3, 21}, {1, 19106, 352, 15, 0, 0, 0},
                        {1, 19113, 70, 0, 1, 33, 22}, {3, 19104, 342, 514, 0, 0, 0}, {71, 19104, 0, 0, 0, 0, 0},
                        {1, 19110, 59, 0, 1, 33, 22}, {3, 19110, 59, 0, 1, 34, 22}, {1, 19129, 336, 80, 0, 0, 0},
                        {28, 19137, 24, 133, 0, 0, 0}, {60, 19104, 0, 365, 0, 0, 0}, {4, 19104, 353, 0, 0, 0, 0},
                        {37, 19104, 0, 10, 1, 20, 22}, {70, 19104, 0, 97, 0, 0, 0}};
    for (const Row& row : rows) {
        const PoseList list = GetPoseList(row.subject);
        const PoseEntry* found = nullptr;
        for (int32_t i = 0; i < list.count; ++i)
            if (list.entries[i].nameMessageId == row.name)
                found = &list.entries[i];
        ASSERT_NE(found, nullptr) << row.subject << " " << row.name;
        EXPECT_EQ(found->motion, row.motion) << row.subject << " " << row.name;
        EXPECT_EQ(found->startFrame, row.frame) << row.subject << " " << row.name;
        EXPECT_EQ(found->hasProps, row.hasProps) << row.subject << " " << row.name;
        EXPECT_EQ(found->prop1Type, row.propType) << row.subject << " " << row.name;
        EXPECT_EQ(found->prop1Parameter, row.propParameter) << row.subject << " " << row.name;
    }
    const PoseEntry* table = GetPoseTable();
    EXPECT_EQ(table[kPoseEntryCount - 1].subject, 71);
    const std::set<int32_t> withProps = {1, 3, 4, 5, 36, 37, 38, 56, 57};
    for (int32_t i = 0; i < kPoseEntryCount; ++i) {
        if (table[i].hasProps != 0)
            EXPECT_TRUE(withProps.count(table[i].subject) != 0) << i;
        else
            EXPECT_EQ(table[i].prop1Type + table[i].prop2Type, 0) << i;
    }
}

TEST(PoseTableTest, EachPropPairIsHeldInAsManyPosesAsThePosesCallFor)
{
    struct Props {
        int32_t type1;
        int32_t point1;
        int32_t type2;
        int32_t point2;
        bool operator<(const Props& o) const
        {
            return std::tie(type1, point1, type2, point2) < std::tie(o.type1, o.point1, o.type2, o.point2);
        }
    };
    std::map<Props, int32_t> counts;
    const PoseEntry* table = GetPoseTable();
    for (int32_t i = 0; i < kPoseEntryCount; ++i) {
        const PoseEntry& row = table[i];
        // The slots read the rows by these names.
        EXPECT_EQ(row.characterType(), row.subject);
        EXPECT_EQ(row.poseName(), row.nameMessageId);
        EXPECT_EQ(row.expressionAllowed(), row.poseFlag);
        if (row.hasItems() != 0)
            ++counts[Props{row.itemType1(), row.attachPoint1(), row.itemType2(), row.attachPoint2()}];
    }
    const std::map<Props, int32_t> expected = {
        {{3, 21, 0, 0}, 12},  {{15, 22, 0, 0}, 9},  {{16, 22, 0, 0}, 9}, {{20, 22, 0, 0}, 9},
        {{18, 21, 19, 22}, 8}, {{26, 12, 27, 10}, 8}, {{33, 22, 0, 0}, 4}, {{34, 22, 0, 0}, 3},
        {{35, 22, 0, 0}, 4},  {{36, 21, 0, 0}, 1},
    };
    EXPECT_EQ(counts.size(), expected.size());
    for (const auto& [props, count] : expected)
        EXPECT_EQ(counts[props], count) << props.type1 << "/" << props.type2;
}

TEST(PoseTableTest, EventThresholdsAreTheBaseWithTheStepAddedInFloat)
{
    float expected = 0.85f;
    for (int32_t i = 0; i < kEventThresholdCount; ++i) {
        const float threshold = GetEventThreshold(i);
        EXPECT_EQ(std::memcmp(&threshold, &expected, sizeof(float)), 0) << i;
        expected += 0.05f;
    }
    struct Case {
        float r;
        int32_t kind;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{0.85f, 0}, Case{0.86f, 1}, Case{GetEventThreshold(2), 2},
                          Case{0.951f, 3}, Case{1.0f, 3}})
        EXPECT_EQ(ChooseEventKind(c.r), c.kind) << c.r;
}

}  // namespace
