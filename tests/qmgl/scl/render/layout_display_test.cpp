#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "support/scl/fake_draw_items.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::scl::CLayoutDisplay;
using qmgl::scl::CLayoutDrawList;

// A ring without buffers (no device): the hand-over needs none.
class Ring {
public:
    // `textArea`: the size of the shared text area (0 x 0: none).
    explicit Ring(int32_t count, int32_t textAreaWidth = 0, int32_t textAreaHeight = 0)
    {
        display = CLayoutDisplay::Create(&heap);
        qmgl::scl::S_DRAW_RING_SETUP setup;
        setup.count = count;
        setup.nodesPerList = 8;
        setup.offscreenText = textAreaWidth > 0 ? 1 : 0;
        setup.textAreaWidth = textAreaWidth;
        setup.textAreaHeight = textAreaHeight;
        ok = display != nullptr && display->SetupRing(nullptr, setup);
    }
    ~Ring()
    {
        if (display != nullptr)
            qmgl::CSafeResource::Release(display);
        EXPECT_EQ(heap.LiveCount(), 0);
    }
    CLayoutDrawList* List(int32_t i) { return display->GetList(i); }
    // One build: acquire, open, close, publish. The list built, or null.
    CLayoutDrawList* Build()
    {
        CLayoutDrawList* list = display->AcquireForBuild();
        if (list != nullptr) {
            list->Open(-1);
            list->Close();
            display->ReleaseBuild(true);
        }
        return list;
    }

    testsupport::RecordingAllocator heap;
    CLayoutDisplay* display = nullptr;
    bool ok = false;
};

TEST(LayoutDisplay, ListsFormACircularRingInCreationOrder)
{
    Ring ring(3);
    ASSERT_TRUE(ring.ok);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ring.List(i)->GetNext(), ring.List((i + 1) % 3)) << i;
        EXPECT_EQ(ring.List(i)->GetPrevious(), ring.List((i + 2) % 3)) << i;
        EXPECT_EQ(ring.List(i)->GetOwner(), ring.display);
    }
    EXPECT_EQ(ring.display->GetDrawListCount(), 3);
    EXPECT_EQ(ring.display->GetCurrentDrawList(), ring.List(0));
    EXPECT_EQ(ring.display->GetPreviousDrawList(), ring.List(2));
    EXPECT_EQ(ring.List(3), nullptr);
}

TEST(LayoutDisplay, WithTwoListsTheDisplayShowsTheLastPublished)
{
    Ring ring(2);
    ASSERT_TRUE(ring.ok);
    for (int32_t frame = 0; frame < 4; ++frame) {
        CLayoutDrawList* built = ring.Build();
        ASSERT_NE(built, nullptr) << frame;
        EXPECT_EQ(ring.display->GetWriteList(), built->GetNext()) << frame;
        CLayoutDrawList* shown = ring.display->AcquireForDisplay(false);
        EXPECT_EQ(shown, built) << frame;
        EXPECT_EQ(shown, ring.display->GetWriteList()->GetPrevious()) << frame;
        ring.display->ReleaseDisplay();
    }
}

TEST(LayoutDisplay, WithThreeListsTheDisplayStepsAndNeverReachesTheWriter)
{
    Ring ring(3);
    ASSERT_TRUE(ring.ok);
    ASSERT_EQ(ring.Build(), ring.List(0));
    ASSERT_EQ(ring.Build(), ring.List(1));
    EXPECT_EQ(ring.display->GetWriteList(), ring.List(2));
    // First show: the last published list.
    EXPECT_EQ(ring.display->AcquireForDisplay(false), ring.List(1));
    ring.display->ReleaseDisplay();
    // Its next is the write list: the same list again.
    EXPECT_EQ(ring.display->AcquireForDisplay(false), ring.List(1));
    ring.display->ReleaseDisplay();
    ASSERT_EQ(ring.Build(), ring.List(2));
    EXPECT_EQ(ring.display->GetWriteList(), ring.List(0));
    EXPECT_EQ(ring.display->AcquireForDisplay(false), ring.List(2));
    ring.display->ReleaseDisplay();
    // A second display acquire while one is held gives null.
    EXPECT_NE(ring.display->AcquireForDisplay(true), nullptr);
    EXPECT_EQ(ring.display->AcquireForDisplay(true), nullptr);
    ring.display->ReleaseDisplay();
}

TEST(LayoutDisplay, PublishingBehindAHeldDisplayListKeepsTheWritePosition)
{
    Ring ring(3);
    ASSERT_TRUE(ring.ok);
    ASSERT_EQ(ring.Build(), ring.List(0));
    ASSERT_EQ(ring.display->AcquireForDisplay(true), ring.List(0));  // held
    ASSERT_EQ(ring.Build(), ring.List(1));
    ASSERT_EQ(ring.Build(), ring.List(2));
    // The list ahead of the writer is held for display: it stays on list 2.
    EXPECT_EQ(ring.display->GetWriteList(), ring.List(2));
    EXPECT_EQ(ring.Build(), ring.List(2));
    EXPECT_EQ(ring.display->GetWriteList(), ring.List(2));
    ring.display->ReleaseDisplay();
    EXPECT_EQ(ring.Build(), ring.List(2));
    EXPECT_EQ(ring.display->GetWriteList(), ring.List(0));
}

TEST(LayoutDisplay, OneBuilderAtATimeAndListLocks)
{
    Ring ring(3);
    ASSERT_TRUE(ring.ok);
    CLayoutDrawList* building = ring.display->AcquireForBuild();
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(ring.display->AcquireForBuild(), nullptr);
    EXPECT_EQ(ring.display->TryLockList(0), nullptr);  // held by the builder
    ring.display->ReleaseBuild(false);
    EXPECT_EQ(ring.display->GetWriteList(), building);  // not published: no move
    CLayoutDrawList* locked = ring.display->TryLockList(1);
    ASSERT_EQ(locked, ring.List(1));
    // StepIfFree does not step onto a held list, and steps onto a free one.
    CLayoutDrawList* position = ring.List(0);
    ring.display->StepIfFree(&position);
    EXPECT_EQ(position, ring.List(0));
    ring.display->UnlockList(locked);
    ring.display->StepIfFree(&position);
    EXPECT_EQ(position, ring.List(1));
    EXPECT_FALSE(ring.List(1)->IsInUse());
    EXPECT_EQ(ring.display->TryLockList(3), nullptr);
}

TEST(LayoutDisplay, ClearAllEmptiesEveryListAndWaitsForAHeldOne)
{
    Ring ring(3);
    ASSERT_TRUE(ring.ok);
    testsupport::FakeKindItem marker(qmgl::scl::kDrawKindPlaceholder);
    for (int32_t i = 0; i < 3; ++i) {
        CLayoutDrawList* list = ring.display->AcquireForBuild();
        ASSERT_NE(list, nullptr);
        list->Open(-1);
        ASSERT_TRUE(list->AddItem(nullptr, &marker, false, nullptr));
        list->Close();
        ring.display->ReleaseBuild(true);
    }
    CLayoutDrawList* held = ring.display->AcquireForDisplay(true);
    ASSERT_NE(held, nullptr);
    std::thread clearer([&] { ring.display->ClearAll(); });
    // Whether the clearer finds it held or free, it ends once it is given back.
    ring.display->ReleaseDisplay();
    clearer.join();
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ring.List(i)->GetNodeCount(), 0u) << i;
        EXPECT_FALSE(ring.List(i)->IsInUse()) << i;
    }
}

// The builder publishes as fast as it can while the render thread shows
// lists: a shown list is never one being built, and no list is held by
// both sides. (Run under ThreadSanitizer too.)
TEST(LayoutDisplay, TwoThreadPublishAndAcquireStress)
{
    Ring ring(3);
    ASSERT_TRUE(ring.ok);
    constexpr int32_t kCycles = 1000000;
    std::atomic<bool> done{false};
    std::atomic<int32_t> shownWhileBuilding{0};
    int64_t shown = 0;
    std::thread render([&] {
        while (!done.load(std::memory_order_acquire)) {
            CLayoutDrawList* list = ring.display->AcquireForDisplay(false);
            if (list == nullptr)
                continue;
            ++shown;
            if (list->IsRecording() || ring.display->GetBuildHeld() == list)
                shownWhileBuilding.fetch_add(1, std::memory_order_relaxed);
            ring.display->ReleaseDisplay();
        }
    });
    int64_t built = 0;
    for (int32_t i = 0; i < kCycles; ++i) {
        CLayoutDrawList* list = ring.display->AcquireForBuild();
        if (list == nullptr)
            continue;
        ++built;
        list->Open(-1);
        if (ring.display->GetDisplayHeld() == list)
            shownWhileBuilding.fetch_add(1, std::memory_order_relaxed);
        list->Close();
        ring.display->ReleaseBuild(true);
    }
    done.store(true, std::memory_order_release);
    render.join();
    EXPECT_EQ(shownWhileBuilding.load(), 0);
    EXPECT_EQ(built, kCycles);  // the builder never waits on its own ring
    EXPECT_GT(shown, 0);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(ring.List(i)->IsInUse()) << i;
}

}  // namespace

namespace {

struct RegionCase {
    int32_t width;
    int32_t height;
    bool given;
    uint32_t x;
    uint32_t y;
};

// Requests regions of the list being built, one case after the other.
void ExpectRegions(CLayoutDrawList* list, const RegionCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const RegionCase& c = cases[i];
        qmgl::scl::S_TEXT_TEXTURE_REGION region{{77, 77}};
        EXPECT_EQ(list->RequestTextureRegion(c.width, c.height, &region), c.given) << i;
        if (c.given) {
            EXPECT_EQ(region.words[0], c.x) << i;
            EXPECT_EQ(region.words[1], c.y) << i;
        }
    }
}

TEST(LayoutDisplay, TextureRegionsComeFromTheSharedAreaUntilItIsFullAndAgainForTheNextBuild)
{
    Ring ring(2, 256, 64);
    ASSERT_TRUE(ring.ok);
    CLayoutDrawList* list = ring.display->AcquireForBuild();
    ASSERT_NE(list, nullptr);
    const RegionCase first[] = {
        {100, 20, true, 0, 0},
        {100, 20, true, 104, 0},
        {100, 20, true, 0, 24},    // 208 + 100 does not fit the row
        {100, 20, true, 104, 24},
        {256, 8, false, 0, 0},     // as wide as the area
        {100, 20, false, 0, 0},    // no corner, column or row left
        {0, 20, false, 0, 0},
        {40, 8, true, 208, 0},     // a smaller one still fits
    };
    ExpectRegions(list, first, sizeof(first) / sizeof(first[0]));
    ring.display->ReleaseBuild(true);

    // The area is rebuilt for the next list: it starts empty.
    list = ring.display->AcquireForBuild();
    ASSERT_NE(list, nullptr);
    const RegionCase second[] = {{100, 20, true, 0, 0}};
    ExpectRegions(list, second, 1);
    ring.display->ReleaseBuild(true);
}

TEST(LayoutDisplay, ARingWithoutASharedAreaGivesNoRegions)
{
    Ring ring(1);
    ASSERT_TRUE(ring.ok);
    CLayoutDrawList* list = ring.display->AcquireForBuild();
    ASSERT_NE(list, nullptr);
    const RegionCase none[] = {{16, 16, false, 0, 0}};
    ExpectRegions(list, none, 1);
    ring.display->ReleaseBuild(true);
}

}  // namespace
