#include <gtest/gtest.h>

#include <vector>

#include "character/act/model_motion_lookup.h"
#include "support/name_table_writer.h"

namespace {

TEST(ModelMotionLookupTest, FindsTheElementOfANameAndNothingElse)
{
    testsupport::NameIndexWriter writer("MOTION", 7, false);
    writer.Add("CAM_", "DEFENCE").Add("CAM_", "ATTACK").Add("", "IDLE");
    const std::vector<uint8_t> bytes = writer.Build();
    int a = 0, b = 0, c = 0;
    void* elements[] = {&a, &b, &c};

    Act::ModelMotionData data;
    data.table = qmx::data::NameIndexTable::FromData(bytes.data(), bytes.size());
    ASSERT_EQ(data.table.slotCount, 7u);
    data.strings = {bytes.data() + writer.StringBlockOffset(), bytes.size() - writer.StringBlockOffset()};
    data.elements = elements;
    data.elementCount = 3;

    EXPECT_EQ(Act::FindModelMotionObject(&data, "CAM_ATTACK", 10), &b);
    EXPECT_EQ(Act::FindModelMotionObject(&data, "CAM_DEFENCE", 11), &a);
    EXPECT_EQ(Act::FindModelMotionObject(&data, "IDLE", 4), &c);
    EXPECT_EQ(Act::FindModelMotionObject(&data, "CAM_ATTAC", 9), nullptr);
    EXPECT_EQ(Act::FindModelMotionObject(&data, nullptr, 3), nullptr);
    EXPECT_EQ(Act::FindModelMotionObject(nullptr, "IDLE", 4), nullptr);
    // An entry past the element array is none.
    data.elementCount = 2;
    EXPECT_EQ(Act::FindModelMotionObject(&data, "IDLE", 4), nullptr);
    // An empty index finds nothing.
    Act::ModelMotionData empty;
    EXPECT_EQ(Act::FindModelMotionObject(&empty, "IDLE", 4), nullptr);
}

}  // namespace
