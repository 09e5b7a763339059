#include "qmgl/script/script_allocator.h"

#include <gtest/gtest.h>

#include "support/recording_allocator.h"

namespace {

using testsupport::RecordingAllocator;

// Leaves no allocator installed behind, whatever the test did.
struct ScriptAllocatorTest : ::testing::Test {
    ~ScriptAllocatorTest() override { qmgl::ResetScriptAllocator(); }
};

TEST_F(ScriptAllocatorTest, AllocationsCarryTheScriptTagAndFreeThroughTheInstalledAllocator)
{
    RecordingAllocator allocator;
    qmgl::IMemoryAllocator* installed = &allocator;
    ASSERT_TRUE(qmgl::SetScriptAllocator(installed));
    EXPECT_EQ(qmgl::GetScriptAllocator(), &allocator);

    void* block = qmgl::ScriptAllocate(40);
    ASSERT_NE(block, nullptr);
    const qmgl::S_ALLOCATION_TAG* tag = allocator.GetAllocationTag(block);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->category, 30);
    EXPECT_EQ(tag->reserved, 0u);
    EXPECT_EQ(allocator.GetUsedSizeOfCategory(30), 40);

    qmgl::ScriptFree(block);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST_F(ScriptAllocatorTest, WithoutAnAllocatorAllocationsFailAndFreesDoNothing)
{
    qmgl::IMemoryAllocator* none = nullptr;
    EXPECT_FALSE(qmgl::SetScriptAllocator(none));
    EXPECT_EQ(qmgl::GetScriptAllocator(), nullptr);
    EXPECT_EQ(qmgl::ScriptAllocate(16), nullptr);
    qmgl::ScriptFree(nullptr);

    RecordingAllocator allocator;
    qmgl::IMemoryAllocator* installed = &allocator;
    qmgl::SetScriptAllocator(installed);
    qmgl::ResetScriptAllocator();
    EXPECT_EQ(qmgl::GetScriptAllocator(), nullptr);
    EXPECT_EQ(qmgl::ScriptAllocate(16), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST_F(ScriptAllocatorTest, AGivenAllocatorIsUsedWithTheScriptTag)
{
    RecordingAllocator allocator;
    void* block = qmgl::ScriptAllocateAligned(&allocator, 24, 128);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 128, 0u);
    EXPECT_EQ(allocator.GetUsedSizeOfCategory(30), 24);
    qmgl::ScriptFree(&allocator, block);
    EXPECT_EQ(allocator.LiveCount(), 0);
    EXPECT_EQ(qmgl::ScriptAllocate(nullptr, 8), nullptr);

    allocator.FailNext(1);
    EXPECT_EQ(qmgl::ScriptAllocate(&allocator, 8), nullptr);
}

}  // namespace
