// The art book's page slots over the real loader: what a page requests and
// in which order, the neighbours of covers and last pages, turning the
// slots, readiness, the registered names, releasing lists whose jobs have
// not started, the slot's position limit and a list its arena can never hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prg/layout/art_book/digital_art_book_fixture.h"
#include "layout/art_book/digital_art_book_aliases.h"
#include "layout/resource/texture_data_resource.h"
#include "support/arena_exhaustion.h"
#include "system/memory/arenas.h"

namespace {

using Layout::DigitalArtBookRecord;
using Strings = std::vector<std::string>;

class DigitalArtBookPagesTest : public artbooktest::ArtBookFixture {
protected:
    void SetUp() override
    {
        ArtBookFixture::SetUp();
        handleAllocations = System::get_file_handle_allocator()->GetAllocationCount();
        textureAllocations = System::get_texture_allocator()->GetAllocationCount();
    }
    // Every list released and every job gone: the arenas hold what they held.
    void ExpectNothingLeft()
    {
        manager->ReleaseAllTextures();
        StepUntilIdle();
        EXPECT_EQ(first->GetPendingCount(), 0);
        EXPECT_EQ(System::get_file_handle_allocator()->GetAllocationCount(), handleAllocations);
        EXPECT_EQ(System::get_texture_allocator()->GetAllocationCount(), textureAllocations);
    }

    int32_t handleAllocations = 0;
    int32_t textureAllocations = 0;
};

TEST_F(DigitalArtBookPagesTest, APageRequestsItsPicturesZoomsAndHighlightsInEntryOrder)
{
    manager->SelectBook(1);
    manager->LoadPageTextures(0, 1, 1, false);
    EXPECT_EQ(first->GetPendingCount(), 8);
    EXPECT_EQ(ImagesOf(1), (Strings{"DW_QZA_0044", "DW_QZA_0044", "DW_QZA_SC_0039", "DW_QZA_0040",
                                             "DW_QZA_S_0038", "DW_QZA_SC_0038", "DW_QZA_0039", "DW_QZA_S_0037"}));
    EXPECT_STREQ(manager->GetPageTexture(1, 0)->path, "RES:/layout/ex_texture/dab/DW_QZA_0044.qslt");
    EXPECT_TRUE(manager->GetPageTexture(1, 0)->UsesTextureArena());
    EXPECT_NE(manager->GetPageTexture(1, 0), manager->GetPageTexture(1, 1)) << "one list per request";
    // The same image twice keeps the name of its first position.
    EXPECT_STREQ(manager->GetRegisteredTextureName("DW_QZA_0044"), "register_texture_name_00");
    EXPECT_STREQ(manager->GetRegisteredTextureName("DW_QZA_S_0037"), "register_texture_name_07");
    EXPECT_STREQ(Layout::GetRegisterName(*manager, "DW_QZA_0040"), "register_texture_name_03");
    EXPECT_STREQ(manager->GetRegisteredTextureName("DW_QZA_0045"), "");
    ExpectNothingLeft();

    // Three character entries: nine lists, each entry's three in turn.
    manager->LoadPageTextures(0, 12, 1, false);
    EXPECT_EQ(ImagesOf(1),
              (Strings{"DW_QZA_SC_0048", "DW_QZA_0050", "DW_QZA_S_0048", "DW_QZA_SC_0012", "DW_QZA_0013",
                       "DW_QZA_S_0011", "DW_QZA_SC_0013", "DW_QZA_0014", "DW_QZA_S_0012"}));
    ExpectNothingLeft();
}

TEST_F(DigitalArtBookPagesTest, NeighbourSlotsTakeThePageBeforeOrAfterAndCoversReachAcrossChapters)
{
    manager->SelectBook(1);
    struct Case {
        const char* name;
        int32_t chapter, page, slot;
        bool edge;
        Strings images;  // of the slot afterwards
    };
    const Case cases[] = {
        {"next of the last page", 2, 32, 2, false, {}},
        {"before chapter 0's cover", 0, 1, 0, true, {}},
        {"previous of page 1", 1, 1, 0, false, {}},
        {"next of page 1", 3, 1, 2, false, {"DW_QZF_0072", "DW_QZF_0072", "DW_QZF_0074", "DW_QZF_0074"}},
        {"previous of page 2", 3, 2, 0, false, {"DW_QZF_0071", "DW_QZF_0071", "DW_QZF_0066", "DW_QZF_0066",
                                                  "DW_QZF_0073", "DW_QZF_0073"}},
        {"next of a cover", 3, 0, 2, true, {"DW_QZF_0071", "DW_QZF_0071", "DW_QZF_0066", "DW_QZF_0066",
                                             "DW_QZF_0073", "DW_QZF_0073"}},
        {"before a cover", 1, 0, 0, true, {"DW_QZA_SC_0024", "DW_QZA_0025", "DW_QZA_S_0023", "DW_QZA_SC_0001",
                                            "DW_QZA_0002", "DW_QZA_S_0000"}},
        {"the current page", 3, 2, 1, false, {"DW_QZF_0072", "DW_QZF_0072", "DW_QZF_0074", "DW_QZF_0074"}},
    };
    for (const Case& c : cases) {
        manager->LoadPageTextures(c.chapter, c.page, c.slot, c.edge);
        EXPECT_EQ(ImagesOf(c.slot), c.images) << c.name;
        EXPECT_EQ(first->GetPendingCount(), static_cast<int32_t>(c.images.size())) << c.name;
        if (c.images.empty()) {
            EXPECT_TRUE(manager->IsPageSlotReady(c.slot)) << c.name;
        }
        ExpectNothingLeft();
    }

    manager->SelectBook(0);
    manager->PrepareChapterCover(1);
    EXPECT_EQ(ImagesOf(2), (Strings{"AandS_QZB_0049", "AandS_QZB_0002"}));
    EXPECT_EQ(ImagesOf(0), (Strings{"AandS_QZA_0016", "AandS_QZA_0017", "AandS_QZA_0018"}));
    EXPECT_TRUE(ImagesOf(1).empty());
    ExpectNothingLeft();
}

TEST_F(DigitalArtBookPagesTest, ShiftingASlotEmptiesItAndTurnsTheOthersWithTheirNames)
{
    manager->SelectBook(0);
    // Chapter 1 pages 4, 5 and 6 open with these pictures.
    const std::string page4 = "AandS_QZB_0014", page5 = "AandS_QZB_0005", page6 = "AandS_QZB_0020";
    auto loadAround = [&] {
        manager->LoadPageTextures(1, 5, 0, false);
        manager->LoadPageTextures(1, 5, 1, false);
        manager->LoadPageTextures(1, 5, 2, false);
    };
    auto firstImages = [&] { return Strings{ImageAt(0, 0), ImageAt(1, 0), ImageAt(2, 0)}; };

    loadAround();
    ASSERT_EQ(firstImages(), (Strings{page4, page5, page6}));
    manager->ShiftPageSlots(0);
    EXPECT_EQ(firstImages(), (Strings{page5, page6, ""}));
    EXPECT_STREQ(manager->GetRegisteredTextureName(page6.c_str()), "register_texture_name_00");
    EXPECT_STREQ(manager->GetRegisteredTextureName(page5.c_str()), "");
    EXPECT_EQ(first->GetPendingCount(), 6 + 6) << "page 4's jobs left with its lists";
    ExpectNothingLeft();

    loadAround();
    manager->ShiftPageSlots(2);
    EXPECT_EQ(firstImages(), (Strings{"", page4, page5}));
    EXPECT_STREQ(manager->GetRegisteredTextureName(page4.c_str()), "register_texture_name_00");
    ExpectNothingLeft();

    loadAround();
    manager->ShiftPageSlots(1);
    EXPECT_EQ(firstImages(), (Strings{page4, "", page6}));
    EXPECT_STREQ(manager->GetRegisteredTextureName(page5.c_str()), "");
    ExpectNothingLeft();
}

TEST_F(DigitalArtBookPagesTest, ASlotIsReadyOnceEveryListIsSetUpAndBindsUnderItsRegisteredNames)
{
    manager->SelectBook(2);
    const Strings images = {"WM_QZF_0039", "WM_QZF_0031"};
    WriteTextureLists(images);
    manager->LoadPageTextures(3, 10, 1, false);
    ASSERT_EQ(ImagesOf(1), images);
    EXPECT_FALSE(manager->IsCurrentPageReady());
    Step();
    EXPECT_FALSE(manager->IsCurrentPageReady()) << "one list of two";
    Step();
    EXPECT_TRUE(manager->IsCurrentPageReady());
    for (int32_t position = 0; position < 2; ++position)
        EXPECT_TRUE(manager->GetPageTexture(1, position)->IsLoaded()) << position;

    // The layout system takes a reference for each list and drops it when
    // done (here at once: there is no layout to bind into).
    Layout::LayoutSystem::Create(nullptr);
    const int32_t counts[] = {manager->GetPageTexture(1, 0)->GetReferenceCount(),
                              manager->GetPageTexture(1, 1)->GetReferenceCount()};
    Layout::BindPageTextures(*manager, nullptr);
    EXPECT_EQ(manager->GetPageTexture(1, 0)->GetReferenceCount(), counts[0]);
    EXPECT_EQ(manager->GetPageTexture(1, 1)->GetReferenceCount(), counts[1]);
    Layout::LayoutSystem::DestroyInstance();
    ExpectNothingLeft();
}

// Releasing lists whose jobs have not started takes the jobs out: no job
// runs on a freed list, and nothing stays allocated.
TEST_F(DigitalArtBookPagesTest, ReleasingListsBeforeTheirJobsStartLeavesNoJobAndNoLeak)
{
    manager->SelectBook(0);
    WriteTextureLists({"AandS_QZB_0014", "AandS_QZB_0016"});
    manager->LoadPageTextures(1, 5, 0, false);
    ASSERT_EQ(first->GetPendingCount(), 5);
    manager->ShiftPageSlots(0);
    EXPECT_EQ(first->GetPendingCount(), 0);
    ExpectNothingLeft();

    manager->LoadPageTextures(1, 5, 0, false);
    Step();  // the first list's job has started: it finishes on its own reference
    EXPECT_EQ(first->GetPendingCount(), 4);
    manager->Close();
    EXPECT_EQ(first->GetPendingCount(), 0);
    ExpectNothingLeft();
}

// A page asking for more lists than a slot holds keeps the first 18.
TEST_F(DigitalArtBookPagesTest, APageOfMoreThanEighteenListsLoadsTheFirstEighteen)
{
    static const char* const kNames[] = {"c0", "c1", "c2", "c3", "c4", "c5", "c6"};
    std::vector<DigitalArtBookRecord> records;
    for (int i = 0; i < 7; ++i)
        records.push_back({0, 1, i % 3, i / 3, 0, 0, 100.0f, 100.0f, kNames[i], kNames[i], 1, 1, 20000 + i, 1,
                           kNames[i], -1, -1, 0, 0});
    manager->BuildCatalogue(records.data(), static_cast<int32_t>(records.size()));
    manager->LoadPageTextures(0, 1, 1, false);
    EXPECT_EQ(first->GetPendingCount(), 18);
    EXPECT_EQ(ImagesOf(1).size(), 18u);
    EXPECT_EQ(ImageAt(1, 17), "c5");
    EXPECT_STREQ(manager->GetRegisteredTextureName("c5"), "register_texture_name_15");
    EXPECT_STREQ(manager->GetRegisteredTextureName("c6"), "");
    ExpectNothingLeft();
}

// A list its arena cannot hold is refused at every step; after the limit its
// job is dropped, the list stays not ready and the next job starts.
TEST_F(DigitalArtBookPagesTest, AListItsArenaCannotHoldStopsBlockingTheLoaderAfterTheLimit)
{
    manager->SelectBook(2);
    WriteTextureLists({"WM_QZF_0039", "WM_QZF_0031"});
    WriteCaptionFiles("USen");
    manager->LoadPageTextures(3, 10, 1, false);
    testsupport::ArenaExhaustion full(System::get_texture_allocator());
    manager->Open();  // the caption files wait behind the two lists
    ASSERT_EQ(first->GetPendingCount(), 4);
    for (int32_t step = 1; step < Layout::kArtBookRefusedStartLimit; ++step)
        Step();
    EXPECT_EQ(first->GetPendingCount(), 4);
    Step();
    EXPECT_EQ(first->GetPendingCount(), 3) << "the first list is dropped";
    full.FreeAll();
    StepUntilIdle();
    EXPECT_TRUE(manager->AreMessagesReady());
    EXPECT_FALSE(manager->GetPageTexture(1, 0)->IsSetUp());
    EXPECT_TRUE(manager->GetPageTexture(1, 1)->IsLoaded());
    EXPECT_FALSE(manager->IsCurrentPageReady());
    manager->Close();
    ExpectNothingLeft();
}

}  // namespace
