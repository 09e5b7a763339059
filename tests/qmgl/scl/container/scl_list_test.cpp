#include "qmgl/scl/container/scl_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qmgl/scl/container/allocator_holder.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::scl::CAllocatorHolder;
using qmgl::scl::prvt::S_SCL_LIST_EX;
using testsupport::RecordingAllocator;

struct SclListPair {
    uint64_t a, b;
};

struct SclListRect {
    uint32_t x, y, w, h, n;
};

class ScLListTest : public ::testing::Test {
protected:
    void SetUp() override { holder = CAllocatorHolder::Create(&heap, &heap); }
    void TearDown() override
    {
        qmgl::scl::SetGlobalAllocator(nullptr);
        CAllocatorHolder::Drop(holder);
        EXPECT_EQ(heap.LiveCount(), 0);
        EXPECT_EQ(shared.LiveCount(), 0);
    }
    template <class T>
    std::vector<T> Values(const S_SCL_LIST_EX<T>& list)
    {
        std::vector<T> values;
        for (auto* node = list.First(); node != nullptr; node = list.Next(node))
            values.push_back(*S_SCL_LIST_EX<T>::ValueOf(node));
        return values;
    }

    RecordingAllocator heap;
    RecordingAllocator shared;
    CAllocatorHolder* holder = nullptr;
};

TEST_F(ScLListTest, NodeSizesFollowTheValue)
{
    EXPECT_EQ(S_SCL_LIST_EX<uint64_t>::NodeSize(), 40u);
    EXPECT_EQ(S_SCL_LIST_EX<SclListPair>::NodeSize(), 48u);
    EXPECT_EQ(S_SCL_LIST_EX<SclListRect>::NodeSize(), 56u);
}

TEST_F(ScLListTest, ListWithoutStorageRefusesAndDefaultElementIsZero)
{
    S_SCL_LIST_EX<uint64_t> list;
    list.SetHolder(holder);
    EXPECT_FALSE(list.Add(5));
    list.Reserve(1);
    EXPECT_EQ(list.GetFlags(), 2u | 4u);
    EXPECT_TRUE(list.Add(5));
    EXPECT_TRUE(list.Add(6)) << "a full pooled list grows by single nodes";
    EXPECT_EQ(list.GetCapacity(), 11u);
    EXPECT_EQ(list.GetContainerKind(), 3);
    EXPECT_EQ(list.GetAllocatedSize(), 11u * 40u);
    *list.At(2) = 77;  // the default element, written by a careless caller
    EXPECT_EQ(*list.At(2), 0u);
    EXPECT_EQ(*list.At(1), 6u);
}

TEST_F(ScLListTest, InsertRemoveAndSwapKeepTheChain)
{
    S_SCL_LIST_EX<uint64_t> list;
    list.SetHolder(holder);
    list.Reserve(8);
    for (uint64_t v : {1, 2, 3})
        list.Add(v);
    list.Insert(0, 9);
    EXPECT_EQ(Values(list), (std::vector<uint64_t>{9, 1, 2, 3}));
    list.Insert(99, 8);
    EXPECT_EQ(Values(list), (std::vector<uint64_t>{9, 1, 2, 3, 8}));
    list.Insert(2, 7);
    EXPECT_EQ(Values(list), (std::vector<uint64_t>{9, 1, 7, 2, 3, 8}));

    const struct {
        uint32_t a, b;
        std::vector<uint64_t> after;
    } swaps[] = {
        {0, 1, {1, 9, 7, 2, 3, 8}},  // adjacent
        {1, 0, {9, 1, 7, 2, 3, 8}},  // adjacent, reversed
        {0, 5, {8, 1, 7, 2, 3, 9}},  // ends
        {1, 3, {8, 2, 7, 1, 3, 9}},
        {2, 2, {8, 2, 7, 1, 3, 9}},
        {0, 6, {8, 2, 7, 1, 3, 9}},  // past the count
    };
    for (const auto& s : swaps) {
        list.Swap(s.a, s.b);
        EXPECT_EQ(Values(list), s.after) << s.a << "," << s.b;
    }
    list.RemoveAt(6);
    list.RemoveAt(0);
    EXPECT_EQ(Values(list), (std::vector<uint64_t>{2, 7, 1, 3, 9}));
    uint64_t out = 0;
    EXPECT_TRUE(list.RemoveLast(&out));
    EXPECT_EQ(out, 9u);
    EXPECT_EQ(list.GetCount(), 4u);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.PopBack(), 0u) << "an empty list pops a zero value";
    EXPECT_FALSE(list.RemoveLast(&out));
    EXPECT_EQ(out, 0u);
    EXPECT_TRUE(list.Add(4));
    EXPECT_EQ(*list.At(0), 4u) << "cleared nodes come back zeroed and reusable";
}

TEST_F(ScLListTest, SmallerReserveKeepsTheNodes)
{
    S_SCL_LIST_EX<uint64_t> list;
    list.SetHolder(holder);
    list.Reserve(64);
    const int32_t live = heap.LiveCount();
    list.Reserve(2);
    EXPECT_EQ(list.GetCapacity(), 2u);
    EXPECT_EQ(heap.LiveCount(), live);
    for (uint64_t i = 0; i < 64; ++i)
        ASSERT_TRUE(list.Add(i));
    EXPECT_EQ(heap.LiveCount(), live) << "the spare nodes serve first";
    list.Reserve(70);
    EXPECT_EQ(list.GetCapacity(), 70u);
    EXPECT_EQ(heap.LiveCount(), live + 6);
}

TEST_F(ScLListTest, NodesComeFromTheFallbackAndGoBackThere)
{
    CAllocatorHolder* fallback = CAllocatorHolder::Create(&shared, &shared);
    qmgl::scl::SetGlobalAllocator(fallback);
    CAllocatorHolder::Drop(fallback);
    {
        S_SCL_LIST_EX<SclListRect> list;
        list.SetHolder(holder);
        heap.FailNext(1);
        list.Reserve(4);
        EXPECT_EQ(list.GetFlags(), 2u | 8u) << "the block came from the fallback";
        for (uint32_t i = 0; i < 4; ++i)
            list.Add(SclListRect{i, 0, 0, 0, 0});
        heap.FailNext(3);
        list.Add(SclListRect{4, 0, 0, 0, 0});
        EXPECT_EQ(list.GetCount(), 5u);
        EXPECT_EQ(shared.LiveCount(), 5) << "holder, block and three single nodes";
        // The fallback changes meanwhile; the nodes still go back to their own.
        qmgl::scl::SetGlobalAllocator(nullptr);
        EXPECT_EQ(list.At(4)->x, 4u);
    }
    EXPECT_EQ(shared.LiveCount(), 0);
}

TEST_F(ScLListTest, AttachedNodesAreAFixedPool)
{
    alignas(8) unsigned char memory[3 * 40];
    S_SCL_LIST_EX<uint64_t> list;
    ASSERT_TRUE(list.AttachNodes(memory, 3));
    for (uint64_t v : {1, 2, 3})
        EXPECT_TRUE(list.Add(v));
    EXPECT_FALSE(list.Add(4));
    list.Grow(5);
    list.Reserve(9);
    EXPECT_EQ(list.GetCapacity(), 3u);
    list.Release();
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(ScLListTest, CountStopsAtSixteenBitsInsteadOfWrapping)
{
    S_SCL_LIST_EX<uint64_t> list;
    list.SetHolder(holder);
    list.Reserve(65535);
    list.Reserve(70000);
    EXPECT_EQ(list.GetCapacity(), 65535u);
    for (uint32_t i = 0; i < 65535; ++i)
        ASSERT_TRUE(list.Add(i));
    EXPECT_FALSE(list.Add(1));
    EXPECT_FALSE(list.Insert(0, 1));
    list.Grow(10);
    EXPECT_EQ(list.GetCount(), 65535u);
    EXPECT_EQ(list.GetCapacity(), 65535u);
    EXPECT_EQ(*list.At(65534), 65534u);
}

}  // namespace
