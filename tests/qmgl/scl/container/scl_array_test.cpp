#include "qmgl/scl/container/scl_array.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/recording_allocator.h"

namespace {

using qmgl::scl::CAllocatorHolder;
using qmgl::scl::prvt::S_SCL_ARRAY_EX;
using testsupport::RecordingAllocator;

// A composite element: it holds an array of its own, so it is copied,
// assigned and destroyed member by member.
struct SclArrayComposite {
    S_SCL_ARRAY_EX<uint16_t> text;
    uint64_t value = 0;
};

class ScLArrayTest : public ::testing::Test {
protected:
    void SetUp() override { holder = CAllocatorHolder::Create(&heap, &heap); }
    void TearDown() override
    {
        CAllocatorHolder::Drop(holder);
        EXPECT_EQ(heap.LiveCount(), 0);
    }
    template <class T>
    void Bind(S_SCL_ARRAY_EX<T>* array)
    {
        ASSERT_TRUE(array->SetAllocator(holder));
    }

    RecordingAllocator heap;
    CAllocatorHolder* holder = nullptr;
};

TEST_F(ScLArrayTest, AddNeedsStorageAndGrowsByTenFromOne)
{
    S_SCL_ARRAY_EX<uint32_t> array;
    Bind(&array);
    EXPECT_FALSE(array.Add(1));
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(array.GetMode(), -1);

    array.Reserve(1);
    for (uint32_t i = 0; i < 11; ++i)
        ASSERT_TRUE(array.Add(i));
    EXPECT_EQ(array.GetCapacity(), 11u);
    EXPECT_EQ(array.GetAllocatedSize(), 44u);
    EXPECT_EQ(array.GetCapacityBytes(), 44u);
    EXPECT_EQ(array.GetContainerKind(), 0);
    for (uint32_t i = 0; i < 11; ++i)
        EXPECT_EQ(*array.At(i), i);
}

TEST_F(ScLArrayTest, GrowthDoublesSoManyAddsReallocateLogarithmically)
{
    S_SCL_ARRAY_EX<uint64_t> array;
    Bind(&array);
    array.Grow(1);
    const int32_t before = heap.FreeCount();
    for (uint64_t i = 0; i < 100000; ++i)
        ASSERT_TRUE(array.Add(i));
    // Doubling from 10 takes 14 steps to pass 100,000 elements.
    EXPECT_LE(heap.FreeCount() - before, 20);
    EXPECT_EQ(*array.At(99999), 99999u);
}

TEST_F(ScLArrayTest, FailedGrowthRetriesBySixtyFourThenKeepsTheArray)
{
    S_SCL_ARRAY_EX<uint8_t> array;
    Bind(&array);
    array.Reserve(100);
    for (int i = 0; i < 100; ++i)
        array.Add(static_cast<uint8_t>(i));
    heap.FailNext(1);  // the doubling fails, the retry by 64 passes
    EXPECT_TRUE(array.Add(100));
    EXPECT_EQ(array.GetCapacity(), 164u);

    for (int i = 101; i < 164; ++i)
        array.Add(static_cast<uint8_t>(i));
    heap.FailNext(2);
    EXPECT_FALSE(array.Add(7));
    EXPECT_EQ(array.GetCount(), 164u);
    EXPECT_EQ(array.GetCapacity(), 164u);
    EXPECT_EQ(*array.At(163), 163);
}

TEST_F(ScLArrayTest, AttachedArrayIsFixedAndNeverFreed)
{
    uint32_t memory[3] = {};
    S_SCL_ARRAY_EX<uint32_t> array;
    ASSERT_TRUE(array.Attach(memory, 3));
    EXPECT_EQ(array.GetMode(), 1);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(array.Add(i + 5));
    EXPECT_FALSE(array.Add(9)) << "a full attached array refuses";
    EXPECT_FALSE(array.PushBack(9));
    array.Grow(10);
    array.Reserve(10);
    EXPECT_EQ(array.GetCapacity(), 3u);
    EXPECT_EQ(memory[2], 7u);
    EXPECT_EQ(array.Release(), 0);
    EXPECT_EQ(array.GetMode(), -1);
    EXPECT_EQ(heap.LiveCount(), 1);  // the holder only
}

TEST_F(ScLArrayTest, CopyOfAnAttachedArrayOwnsItsBlock)
{
    uint32_t memory[2] = {4, 5};
    S_SCL_ARRAY_EX<uint32_t> source;
    Bind(&source);
    source.Attach(memory, 2);
    source.Add(4);
    source.Add(5);
    S_SCL_ARRAY_EX<uint32_t> copy(source);
    EXPECT_EQ(copy.GetMode(), 0);
    EXPECT_NE(copy.Data(), memory);
    ASSERT_EQ(copy.GetCount(), 2u);
    EXPECT_TRUE(copy.Add(6)) << "the copy grows";
    EXPECT_EQ(*copy.At(1), 5u);
    EXPECT_EQ(*copy.At(2), 6u);

    S_SCL_ARRAY_EX<uint32_t> assigned;
    assigned = copy;
    EXPECT_EQ(assigned.GetCount(), 3u);
    assigned = assigned;
    EXPECT_EQ(*assigned.At(2), 6u);
}

TEST_F(ScLArrayTest, SwapIgnoresBadIndices)
{
    S_SCL_ARRAY_EX<uint16_t> array;
    Bind(&array);
    array.Reserve(4);
    for (uint16_t v : {10, 20, 30})
        array.Add(v);
    const struct {
        uint32_t a, b;
        uint16_t first, last;
    } cases[] = {
        {0xFFFFFFFFu, 0, 10, 30}, {0, 3, 10, 30}, {1, 1, 10, 30}, {0, 2, 30, 10},
    };
    for (const auto& c : cases) {
        array.Swap(c.a, c.b);
        EXPECT_EQ(*array.At(0), c.first) << c.a << "," << c.b;
        EXPECT_EQ(*array.At(2), c.last) << c.a << "," << c.b;
        EXPECT_EQ(*array.At(1), 20);
    }
}

TEST_F(ScLArrayTest, RemoveLastOnEmptyWritesZeroAndSetCountStaysInside)
{
    S_SCL_ARRAY_EX<uint64_t> array;
    Bind(&array);
    uint64_t out = 99;
    EXPECT_FALSE(array.RemoveLast(&out));
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(array.PopBack(), 0u);
    array.Reserve(4);
    array.Add(8);
    EXPECT_EQ(array.PopBack(), 8u);
    EXPECT_EQ(array.GetCount(), 0u);
    array.SetCount(100);
    EXPECT_EQ(array.GetCount(), 4u);
}

TEST_F(ScLArrayTest, AddOfAnOwnElementSurvivesTheMove)
{
    S_SCL_ARRAY_EX<uint64_t> array;
    Bind(&array);
    array.Reserve(1);
    array.Add(0xABCDEF);
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(array.Add(*array.At(0)));
    EXPECT_EQ(*array.At(50), 0xABCDEFu);
}

TEST_F(ScLArrayTest, CompositesAreCopiedMemberwiseAndClearKeepsTheirStorage)
{
    {
        S_SCL_ARRAY_EX<SclArrayComposite> array;
        Bind(&array);
        array.Reserve(2);
        SclArrayComposite element;
        element.text.SetAllocator(holder);
        element.text.Reserve(4);
        element.text.Add(u'a');
        element.value = 3;
        ASSERT_TRUE(array.Add(element));
        ASSERT_TRUE(array.Add(element));
        ASSERT_TRUE(array.Add(element));  // grows, moving the composites byte-wise
        EXPECT_NE(array.At(0)->text.Data(), element.text.Data()) << "each copy owns its text";
        EXPECT_EQ(*array.At(2)->text.At(0), u'a');
        const int32_t live = heap.LiveCount();

        array.Clear();
        EXPECT_EQ(heap.LiveCount(), live) << "Clear keeps the elements' storage";
        element.value = 9;
        ASSERT_TRUE(array.Add(element));  // reuses the kept element by assignment
        EXPECT_EQ(array.At(0)->value, 9u);
        EXPECT_EQ(heap.LiveCount(), live);

        SclArrayComposite out;
        EXPECT_TRUE(array.RemoveLast(&out));
        EXPECT_EQ(out.value, 9u);
        EXPECT_EQ(*out.text.At(0), u'a');

        S_SCL_ARRAY_EX<SclArrayComposite> copy(array);
        array.Release();
    }
    // Every element's text went with the arrays.
    EXPECT_EQ(heap.LiveCount(), 1);
}

}  // namespace
