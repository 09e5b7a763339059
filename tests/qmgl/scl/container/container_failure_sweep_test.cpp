// Every container shape under allocation failures at every point: nothing
// crashes, what a container reports is what it holds, and every block goes
// back to where it came from.
#include <gtest/gtest.h>

#include <cstdint>

#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/container/scl_list.h"
#include "qmgl/scl/container/scl_stack_queue.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::scl::CAllocatorHolder;
using namespace qmgl::scl::prvt;
using testsupport::RecordingAllocator;

struct Composite {
    S_SCL_ARRAY_EX<uint8_t> bytes;
    uint64_t value = 0;
};

// Element i of a container filled with 0, 1, 2, ... holds i.
template <class Container>
::testing::AssertionResult HoldsSequence(Container& container)
{
    if (container.GetCount() > container.GetCapacity() && container.GetContainerKind() != 3)
        return ::testing::AssertionFailure() << "count past capacity";
    for (uint32_t i = 0; i < container.GetCount(); ++i) {
        if (*container.At(i) != i)
            return ::testing::AssertionFailure() << "element " << i << " is " << *container.At(i);
    }
    return ::testing::AssertionSuccess();
}

void RunScenario(RecordingAllocator* heap, RecordingAllocator* shared)
{
    if (CAllocatorHolder* fallback = CAllocatorHolder::Create(shared, shared)) {
        qmgl::scl::SetGlobalAllocator(fallback);
        CAllocatorHolder::Drop(fallback);
    }
    // Half of the containers use a small pool that soon spills into the
    // fallback, half use the heap directly.
    CAllocatorHolder* pool = CAllocatorHolder::CreatePool(heap, 512);
    CAllocatorHolder* direct = CAllocatorHolder::Create(heap, heap);
    {
        S_SCL_ARRAY_EX<uint32_t> array;
        array.SetAllocator(direct);
        array.Reserve(1);
        for (uint32_t i = 0; i < 60; ++i) {
            if (!array.Add(array.GetCount()))
                break;
        }
        EXPECT_TRUE(HoldsSequence(array));
        S_SCL_ARRAY_EX<uint32_t> copy(array);
        EXPECT_TRUE(copy.GetCount() == 0 || copy.GetCount() == array.GetCount());
        EXPECT_TRUE(HoldsSequence(copy));

        S_SCL_LIST_EX<uint64_t> list;
        list.SetHolder(pool);
        list.Reserve(3);
        for (int i = 0; i < 25; ++i)
            list.Add(list.GetCount());
        EXPECT_TRUE(HoldsSequence(list));
        if (list.Insert(0, 100))
            list.RemoveAt(0);
        EXPECT_TRUE(HoldsSequence(list));

        S_SCL_STACK_EX<uint32_t> stack;
        stack.SetAllocator(direct);
        S_SCL_QUEUE_EX<uint32_t> queue;
        queue.SetAllocator(pool);
        for (int i = 0; i < 30; ++i) {
            stack.Push(stack.GetCount());
            queue.Push(queue.GetCount());
        }
        EXPECT_TRUE(HoldsSequence(stack));
        EXPECT_TRUE(HoldsSequence(queue));

        S_SCL_ARRAY_EX<Composite> composites;
        composites.SetAllocator(pool);
        composites.Reserve(2);
        Composite element;
        element.bytes.SetAllocator(direct);
        element.bytes.Reserve(20);
        for (int i = 0; i < 5; ++i)
            composites.Add(element);
        composites.Clear();
        composites.Add(element);
    }
    CAllocatorHolder::Drop(pool);
    CAllocatorHolder::Drop(direct);
    qmgl::scl::SetGlobalAllocator(nullptr);
}

TEST(ContainerFailureSweep, EveryFailurePointLeavesNothingBehind)
{
    for (int32_t passes = 0; passes < 160; ++passes) {
        for (int32_t failures : {1, 3, 1000}) {
            for (int side = 0; side < 2; ++side) {
                RecordingAllocator heap;
                RecordingAllocator shared;
                (side == 0 ? heap : shared).FailAfter(passes, failures);
                RunScenario(&heap, &shared);
                ASSERT_EQ(heap.LiveCount(), 0) << passes << " passes, " << failures << " failures, side " << side;
                ASSERT_EQ(shared.LiveCount(), 0) << passes << " passes, " << failures << " failures, side " << side;
            }
        }
    }
}

}  // namespace

namespace {

// The earlier names are the same operations, on every shape.
template <class Container>
void CheckAliases(Container* container, const char* shape)
{
    qmgl::scl::IContainer<uint32_t>& any = *container;
    any.ReserveMore(3);
    EXPECT_GE(any.GetCapacity(), 3u) << shape;
    EXPECT_TRUE(any.PushBack(11)) << shape;
    EXPECT_TRUE(any.PushBack(12)) << shape;
    EXPECT_EQ(any.GetCapacityBytes(), any.GetAllocatedSize()) << shape;
    EXPECT_GT(any.GetCapacityBytes(), 0u) << shape;
    EXPECT_EQ(any.PopBack(), 12u) << shape;
    EXPECT_EQ(any.GetCount(), 1u) << shape;
}

TEST(ContainerAliases, EarlierNamesReachTheSameOperations)
{
    RecordingAllocator heap;
    CAllocatorHolder* holder = CAllocatorHolder::Create(&heap, &heap);
    {
        S_SCL_ARRAY_EX<uint32_t> array;
        array.SetAllocator(holder);
        CheckAliases(&array, "array");
        S_SCL_LIST_EX<uint32_t> list;
        list.SetHolder(holder);
        CheckAliases(&list, "list");
        S_SCL_STACK_EX<uint32_t> stack;
        stack.SetAllocator(holder);
        CheckAliases(&stack, "stack");
        S_SCL_QUEUE_EX<uint32_t> queue;
        queue.SetAllocator(holder);
        CheckAliases(&queue, "queue");
    }
    CAllocatorHolder::Drop(holder);
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
