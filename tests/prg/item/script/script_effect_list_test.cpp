// The effect list of an item script: byte-wise name order with equal names
// in request order, first-of-name lookup, and growth in blocks of 64.
#include "item/script/script_effect_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/recording_allocator.h"

namespace {

Item::ScriptEffectEntry ListEntry(const char* name, int32_t handle)
{
    return Item::ScriptEffectEntry{name, std::strlen(name), handle, 0};
}

std::string Handles(const Item::ScriptEffectList& list)
{
    std::string text;
    for (uint64_t i = 0; i < list.GetCount(); ++i)
        text += (i > 0 ? " " : "") + std::to_string(list[i].handle);
    return text;
}

TEST(ScriptEffectListTest, NamesSortByteWiseWithPrefixesFirstAndEqualNamesInRequestOrder)
{
    testsupport::RecordingAllocator allocator;
    Item::ScriptEffectList list;
    list.SetAllocator(&allocator);
    const char* names[] = {"B", "AB", "A", "a", "A", "AB"};
    for (int32_t i = 0; i < 6; ++i)
        ASSERT_TRUE(list.Insert(ListEntry(names[i], i)));
    // "A" (2, 4), "AB" (1, 5), "B" (0), "a" (3).
    EXPECT_EQ(Handles(list), "2 4 1 5 0 3");
    EXPECT_EQ(list.FindFirst("A", 1), 0);
    EXPECT_EQ(list.FindFirst("AB", 2), 2);
    EXPECT_EQ(list.FindFirst("a", 1), 5);
    EXPECT_EQ(list.FindFirst("AA", 2), -1);
    EXPECT_EQ(list.FindFirst("", 0), -1);
    list.RemoveAt(2);
    EXPECT_EQ(Handles(list), "2 4 5 0 3");
    EXPECT_EQ(list.FindFirst("AB", 2), 2) << "the later entry moved down";
}

TEST(ScriptEffectListTest, StorageGrowsInBlocksOf64AndGoesBackWhole)
{
    testsupport::RecordingAllocator allocator;
    Item::ScriptEffectList list;
    list.SetAllocator(&allocator);
    EXPECT_EQ(list.GetCapacity(), 0u);
    ASSERT_TRUE(list.Insert(ListEntry("x", 0)));
    EXPECT_EQ(list.GetCapacity(), 64u);
    for (int32_t i = 1; i < 65; ++i)
        ASSERT_TRUE(list.Insert(ListEntry("x", i)));
    EXPECT_EQ(list.GetCapacity(), 128u);
    EXPECT_EQ(allocator.LiveCount(), 1);
    EXPECT_EQ(list[64].handle, 64) << "equal names keep their order";
    allocator.FailNext(1);
    for (int32_t i = 65; i < 128; ++i)
        ASSERT_TRUE(list.Insert(ListEntry("x", i))) << "room left: no allocation";
    EXPECT_FALSE(list.Insert(ListEntry("x", 128))) << "the growth fails";
    EXPECT_EQ(list.GetCount(), 128u);
    list.FreeStorage();
    EXPECT_EQ(allocator.LiveCount(), 0);
    EXPECT_TRUE(list.IsEmpty());
}

}  // namespace
