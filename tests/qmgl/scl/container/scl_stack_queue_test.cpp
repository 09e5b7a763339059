#include "qmgl/scl/container/scl_stack_queue.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "qmgl/scl/container/allocator_holder.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::scl::CAllocatorHolder;
using qmgl::scl::prvt::S_SCL_QUEUE_EX;
using qmgl::scl::prvt::S_SCL_STACK_EX;
using testsupport::RecordingAllocator;

class ScLStackQueueTest : public ::testing::Test {
protected:
    void SetUp() override { holder = CAllocatorHolder::Create(&heap, &heap); }
    void TearDown() override
    {
        CAllocatorHolder::Drop(holder);
        EXPECT_EQ(heap.LiveCount(), 0);
    }
    RecordingAllocator heap;
    CAllocatorHolder* holder = nullptr;
};

TEST_F(ScLStackQueueTest, StackIsLastInFirstOut)
{
    S_SCL_STACK_EX<uint32_t> stack;
    stack.SetAllocator(holder);
    for (uint32_t v : {1, 2, 3})
        ASSERT_TRUE(stack.Push(v));
    EXPECT_EQ(stack.GetContainerKind(), 1);
    EXPECT_EQ(stack.GetCapacity(), 10u) << "a first push grows by ten";
    EXPECT_EQ(*stack.Peek(), 3u);
    uint32_t out = 0;
    EXPECT_TRUE(stack.Pop(&out));
    EXPECT_EQ(out, 3u);
    EXPECT_TRUE(stack.Pop(&out));
    EXPECT_EQ(out, 2u);
    EXPECT_TRUE(stack.Add(5));
    EXPECT_TRUE(stack.RemoveLast(&out));
    EXPECT_EQ(out, 5u);
    EXPECT_TRUE(stack.Pop(&out));
    out = 7;
    EXPECT_FALSE(stack.Pop(&out));
    EXPECT_EQ(out, 0u) << "an empty stack gives zero bytes";
    EXPECT_FALSE(stack.RemoveLast(&out));
    EXPECT_EQ(stack.Peek(), nullptr);
    EXPECT_EQ(stack.GetCount(), 0u);
}

TEST_F(ScLStackQueueTest, QueueIsFirstInFirstOut)
{
    S_SCL_QUEUE_EX<uint64_t> queue;
    queue.SetAllocator(holder);
    for (uint64_t v : {1, 2, 3})
        queue.Push(v);
    EXPECT_EQ(*queue.Peek(), 1u);
    uint64_t out = 0;
    EXPECT_TRUE(queue.Pop(&out));
    EXPECT_EQ(out, 1u);
    EXPECT_TRUE(queue.Pop(&out));
    EXPECT_EQ(out, 2u);
    EXPECT_EQ(*queue.At(0), 3u);
    EXPECT_TRUE(queue.Pop(&out));
    out = 4;
    EXPECT_FALSE(queue.Pop(&out));
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(queue.Peek(), nullptr);
}

TEST_F(ScLStackQueueTest, PushOfAnOwnElementAndFailedGrowth)
{
    S_SCL_STACK_EX<uint64_t> stack;
    stack.SetAllocator(holder);
    stack.Reserve(1);
    stack.Push(42);
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(stack.Push(*stack.At(0)));
    EXPECT_EQ(*stack.Peek(), 42u);
    const uint32_t count = stack.GetCount();
    while (stack.GetCount() < stack.GetCapacity())
        stack.Push(1);
    heap.FailNext(2);
    EXPECT_FALSE(stack.Push(2));
    EXPECT_EQ(stack.GetCount(), stack.GetCapacity());
    EXPECT_GT(stack.GetCount(), count);
    EXPECT_FALSE(stack.SetAllocator(nullptr)) << "a held block keeps its allocator";
    stack.Release();
    EXPECT_EQ(stack.GetCapacity(), 0u);
}

}  // namespace
