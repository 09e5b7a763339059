#include "qmgl/scl/render/rectangle_packer.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "qmgl/scl/container/allocator_holder.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::scl::CRectanglePacker;
using qmgl::scl::CTextCellPacker;
using qmgl::scl::S_PACKED_RECT;
using testsupport::RecordingAllocator;

TEST(RectanglePacker, PlacesAlongTheTopThenOpensARow)
{
    RecordingAllocator heap;
    {
        CRectanglePacker packer;
        ASSERT_TRUE(packer.Init(&heap, 256, 256, 4));
        const struct {
            uint32_t x, y;
        } expected[] = {{0, 0}, {104, 0}, {0, 24}};
        for (const auto& e : expected) {
            ASSERT_TRUE(packer.Allocate(100, 20));
            EXPECT_EQ(packer.GetLastRect().x, e.x);
            EXPECT_EQ(packer.GetLastRect().y, e.y);
            EXPECT_EQ(packer.GetLastRect().width, 100u);
        }
        EXPECT_EQ(packer.FindRow(0), 0);
        EXPECT_EQ(packer.FindRow(24), 1);
        EXPECT_EQ(packer.FindRow(5), -1);
        EXPECT_EQ(packer.FindCorner(208, 0), 0);
        EXPECT_TRUE(packer.Overlaps(100, 10, 5, 5)) << "touching counts";
        EXPECT_TRUE(packer.Overlaps(204, 0, 10, 10));
        EXPECT_FALSE(packer.Overlaps(205, 0, 10, 10));

        EXPECT_FALSE(packer.Allocate(256, 10)) << "as wide as the area never fits";
        EXPECT_FALSE(packer.Allocate(10, 256));
        EXPECT_TRUE(packer.Allocate(255 - 104, 10)) << "one less than the width fits in a row of its own";

        packer.Release();
        for (uint32_t size : {1u, 10u, 100u})
            EXPECT_FALSE(packer.Allocate(size, size)) << size;

        // The earlier interface over the same packer.
        qmgl::scl::CAllocatorHolder* holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
        CTextCellPacker& cells = packer;
        ASSERT_TRUE(cells.Setup(holder, 64, 64, 4));
        qmgl::scl::CAllocatorHolder::Drop(holder);
        EXPECT_TRUE(cells.Reserve(30, 30));
        EXPECT_TRUE(cells.Reserve(20, 20));
        EXPECT_EQ(cells.GetLastRect().x, 34u);
        cells.Reset();
        EXPECT_TRUE(cells.Reserve(30, 30));
        EXPECT_EQ(cells.GetLastRect().x, 0u) << "Reset forgets the cells and keeps the area";
    }
    EXPECT_EQ(heap.LiveCount(), 0);
}

// The placed rectangles, checked pair by pair: inside the area, and no two
// overlapping or touching.
::testing::AssertionResult PlacedSoundly(const CRectanglePacker& packer, uint32_t width, uint32_t height,
                                         const std::vector<S_PACKED_RECT>& given)
{
    std::vector<S_PACKED_RECT> placed;
    for (auto* node = packer.GetPlaced().First(); node != nullptr; node = packer.GetPlaced().Next(node))
        placed.push_back(*packer.GetPlaced().ValueOf(node));
    if (placed.size() != given.size())
        return ::testing::AssertionFailure() << placed.size() << " placed, " << given.size() << " given out";
    for (size_t i = 0; i < given.size(); ++i) {
        const S_PACKED_RECT& a = given[i];
        if (uint64_t{a.x} + a.width >= width || uint64_t{a.y} + a.height >= height)
            return ::testing::AssertionFailure() << "rectangle " << i << " leaves the area";
        for (size_t j = i + 1; j < given.size(); ++j) {
            const S_PACKED_RECT& b = given[j];
            const bool apart = uint64_t{a.x} + a.width < b.x || uint64_t{b.x} + b.width < a.x ||
                               uint64_t{a.y} + a.height < b.y || uint64_t{b.y} + b.height < a.y;
            if (!apart)
                return ::testing::AssertionFailure() << "rectangles " << i << " and " << j << " meet";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(RectanglePacker, FiveThousandRandomRectanglesNeverMeet)
{
    RecordingAllocator heap;
    CRectanglePacker packer;
    constexpr uint32_t kSide = 2048;
    ASSERT_TRUE(packer.Init(&heap, kSide, kSide, 4));
    std::mt19937 random(77);
    // Large enough that the area fills before the end: the later calls run
    // against a full area and must fail cleanly.
    std::uniform_int_distribution<uint32_t> size(8, 64);
    std::vector<S_PACKED_RECT> given;
    int failures = 0;
    for (int i = 0; i < 5000; ++i) {
        const uint32_t w = size(random);
        const uint32_t h = size(random);
        if (!packer.Allocate(w, h)) {
            ++failures;
            continue;
        }
        const S_PACKED_RECT r = packer.GetLastRect();
        ASSERT_EQ(r.width, w);
        ASSERT_EQ(r.height, h);
        given.push_back(r);
    }
    EXPECT_GT(given.size(), 1000u);
    EXPECT_GT(failures, 100);
    EXPECT_TRUE(PlacedSoundly(packer, kSide, kSide, given));
}

TEST(RectanglePacker, FailedNodesUndoThePlacement)
{
    for (int32_t passes = 0; passes < 40; ++passes) {
        RecordingAllocator heap;
        CRectanglePacker packer;
        if (!packer.Init(&heap, 512, 512, 2))
            continue;
        heap.FailAfter(passes, 1000);
        std::vector<S_PACKED_RECT> given;
        std::mt19937 random(passes);
        std::uniform_int_distribution<uint32_t> size(1, 30);
        for (int i = 0; i < 60; ++i) {
            if (packer.Allocate(size(random), size(random)))
                given.push_back(packer.GetLastRect());
        }
        ASSERT_TRUE(PlacedSoundly(packer, 512, 512, given)) << passes;
        packer.Release();
        ASSERT_EQ(heap.LiveCount(), 0) << passes;
    }
}

}  // namespace
