// The art book's catalogue and caption files: a new manager's state, the
// files of each text language, readiness on slot 20 alone, Close, page
// lookups in table order, and the lookups of a chapter the catalogue does
// not hold (answered, never thrown).
#include "layout/art_book/digital_art_book_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "prg/layout/art_book/digital_art_book_fixture.h"
#include "layout/art_book/digital_art_book_aliases.h"
#include "layout/message/msg_data_resource.h"
#include "support/arena_exhaustion.h"
#include "system/memory/arenas.h"

namespace {

using Layout::DigitalArtBookEntry;
using Layout::DigitalArtBookRecord;

class DigitalArtBookManagerTest : public artbooktest::ArtBookFixture {
protected:
    Message::MsgManager* Messages() { return Message::MsgManager::GetInstance(); }
};

TEST_F(DigitalArtBookManagerTest, ANewManagerIsOnTheLastChapterOfTheFirstBookWithNothingLoaded)
{
    EXPECT_EQ(manager->chapter, 3);
    EXPECT_EQ(manager->book, 0);
    EXPECT_TRUE(manager->GetCatalogue().empty());
    EXPECT_EQ(manager->GetNameMapCount(), 3);
    for (int32_t slot = 0; slot < Layout::kArtBookPageSlotCount; ++slot) {
        EXPECT_TRUE(manager->IsPageSlotReady(slot));
        EXPECT_TRUE(ImagesOf(slot).empty());
    }
}

TEST_F(DigitalArtBookManagerTest, OpenLoadsTheTwoCaptionFilesOfTheTextLanguage)
{
    struct Case {
        uint16_t language;
        const char* folder;  // null: nothing is loaded
    };
    const Case cases[] = {{0, "JPja"}, {1, "USen"}, {4, "AStc"}, {5, "ASsc"}, {6, nullptr}};
    for (const Case& c : cases) {
        const std::string folder = c.folder != nullptr ? c.folder : "JPja";
        WriteCaptionFiles(folder);
        Menu::OptionManager::GetInstance()->SetTextLanguage(c.language);
        manager->Open();
        EXPECT_EQ(first->GetPendingCount(), c.folder != nullptr ? 2 : 0) << c.language;
        StepUntilIdle();
        EXPECT_EQ(manager->AreMessagesReady(), c.folder != nullptr) << c.language;
        EXPECT_EQ(Messages()->IsFileReady(22), c.folder != nullptr) << c.language;
        if (c.folder != nullptr) {
            EXPECT_EQ(std::u16string(Messages()->GetText(20000)), u"first") << c.language;
            EXPECT_EQ(std::u16string(Messages()->GetText(22000)), u"second") << c.language;
            EXPECT_EQ(std::string(Messages()->GetFile(20)->path), "RES:/text/" + folder + "/digital_artbook.fmsg");
            EXPECT_EQ(std::string(Messages()->GetFile(22)->path), "RES:/text/" + folder + "/digital_artbook2.fmsg");
        }
        manager->Close();
        EXPECT_EQ(Messages()->GetFile(20), nullptr) << c.language;
        EXPECT_EQ(Messages()->GetFile(22), nullptr) << c.language;
    }
}

TEST_F(DigitalArtBookManagerTest, MessagesAreReadyOnceSlotTwentyIsWhileSlotTwentyTwoStillLoads)
{
    WriteCaptionFiles("USen");
    manager->Open();
    EXPECT_FALSE(manager->AreMessagesReady());
    Step();  // slot 20's job, queued first
    EXPECT_TRUE(Messages()->IsFileReady(20));
    EXPECT_FALSE(Messages()->IsFileReady(22));
    EXPECT_TRUE(Layout::IsTextLoaded(*manager));
    StepUntilIdle();
    EXPECT_TRUE(Messages()->IsFileReady(22));
}

TEST_F(DigitalArtBookManagerTest, OpenWithSlotTwentyReadyLoadsNothingAndOnlyResetsTheNameMaps)
{
    WriteCaptionFiles("USen");
    Messages()->LoadFile(20, "RES:/text/USen/digital_artbook.fmsg");
    StepUntilIdle();
    manager->SelectBook(1);
    manager->LoadPageTextures(0, 1, 1, false);
    ASSERT_STREQ(manager->GetRegisteredTextureName("DW_QZA_0044"), "register_texture_name_00");
    const int32_t pending = first->GetPendingCount();

    manager->Open();
    EXPECT_EQ(first->GetPendingCount(), pending);
    EXPECT_EQ(Messages()->GetFile(22), nullptr);
    EXPECT_STREQ(manager->GetRegisteredTextureName("DW_QZA_0044"), "");
    EXPECT_EQ(manager->GetNameMapCount(), 3);
    EXPECT_EQ(ImagesOf(1).size(), 8u) << "the references are not the maps'";
    EXPECT_EQ(manager->GetLastPage(0), 24) << "nor is the catalogue";
}

TEST_F(DigitalArtBookManagerTest, CloseWithNeitherSlotReadyUnloadsNothingButClearsTheRest)
{
    WriteCaptionFiles("USen");
    manager->Open();
    manager->SelectBook(0);
    manager->LoadPageTextures(0, 1, 1, false);
    ASSERT_EQ(first->GetPendingCount(), 2 + 3);

    manager->Close();
    EXPECT_NE(Messages()->GetFile(20), nullptr) << "still loading: not unloaded";
    EXPECT_NE(Messages()->GetFile(22), nullptr);
    EXPECT_TRUE(ImagesOf(1).empty());
    EXPECT_EQ(first->GetPendingCount(), 2) << "the texture jobs left with their lists";
    EXPECT_EQ(manager->GetNameMapCount(), 0);
    EXPECT_TRUE(manager->GetCatalogue().empty());
    StepUntilIdle();
    EXPECT_TRUE(manager->AreMessagesReady());
}

// A small table: two records on one page in an order their positions and
// cells do not follow, a chapter without records, a record of no chapter.
TEST_F(DigitalArtBookManagerTest, PageEntriesComeInTableOrderBehindWhatTheVectorHolds)
{
    const DigitalArtBookRecord records[] = {
        {0, 2, 1, 1, 300, -100, 400.0f, 300.0f, "b", "", 0, 1, 20001, 0, "", -1, -1, 0, 0},
        {2, 1, 0, 0, 0, 0, 500.0f, 500.0f, "other", "", 0, 1, 20002, 0, "", -1, -1, 0, 0},
        {0, 2, 0, 0, -300, 100, 420.0f, 320.0f, "a", "a_zoom", 1, 0, 22005, 1, "a_hi", 2102, 3300, 7, -12},
        {5, 1, 0, 0, 0, 0, 1.0f, 1.0f, "nowhere", "", 0, 1, 20003, 0, "", -1, -1, 0, 0},
    };
    manager->BuildCatalogue(records, 4);
    ASSERT_EQ(manager->GetCatalogue().size(), 4u);
    EXPECT_EQ(manager->GetCatalogue().count(5), 0u);

    Layout::ArtBookEntryList entries(1);
    entries[0].imageName = "already";
    ASSERT_TRUE(manager->GetPageEntries(0, 2, entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_STREQ(entries[0].imageName, "already");
    EXPECT_STREQ(entries[1].imageName, "b");
    const DigitalArtBookEntry& a = entries[2];
    EXPECT_EQ(a.x, -300);
    EXPECT_EQ(a.y, 100);
    EXPECT_EQ(a.width, 420.0f);
    EXPECT_EQ(a.height, 320.0f);
    EXPECT_EQ(a.column, 0);
    EXPECT_EQ(a.row, 0);
    EXPECT_STREQ(a.imageName, "a");
    EXPECT_STREQ(a.zoomImageName, "a_zoom");
    EXPECT_EQ(a.hasZoomImage, 1);
    EXPECT_EQ(a.hasCaption, 0);
    EXPECT_EQ(a.captionTextId, 22005);
    EXPECT_EQ(a.characterKind, 1);
    EXPECT_STREQ(a.highlightImageName, "a_hi");
    EXPECT_EQ(a.voiceId, 2102);
    EXPECT_EQ(a.voiceIdEnglish, 3300);
    EXPECT_EQ(a.captionX, 7);
    EXPECT_EQ(a.captionOffsetY, -12);

    ASSERT_TRUE(manager->GetPageEntries(0, 1, entries));
    EXPECT_EQ(entries.size(), 3u) << "a page without entries appends nothing";
    EXPECT_EQ(manager->GetLastPage(0), 2);
    EXPECT_TRUE(manager->IsLastPage(0, 2));
    EXPECT_FALSE(manager->IsLastPage(0, 1));
    // A chapter without pages has only its cover, read from no element.
    EXPECT_EQ(manager->GetLastPage(1), 0);
    EXPECT_EQ(manager->GetLastPage(3), 0);
    EXPECT_TRUE(manager->IsLastPage(3, 0));

    manager->BuildCatalogue(nullptr, 0);
    EXPECT_EQ(manager->GetCatalogue().size(), 4u);
    EXPECT_EQ(manager->GetLastPage(0), 0);
}

// Looking up a chapter the catalogue does not hold, a bad slot or the name
// maps after Close answers the empty result instead of raising an error.
TEST_F(DigitalArtBookManagerTest, MissingChaptersSlotsAndNameMapsAnswerEmpty)
{
    auto checkMissing = [&](int32_t chapter, const char* when) {
        Layout::ArtBookEntryList entries(2);
        EXPECT_FALSE(manager->GetPageEntries(chapter, 1, entries)) << when << " " << chapter;
        EXPECT_EQ(entries.size(), 2u) << when << " " << chapter;
        EXPECT_EQ(manager->GetLastPage(chapter), -1) << when << " " << chapter;
        EXPECT_FALSE(manager->IsLastPage(chapter, -1)) << when << " " << chapter;
        manager->LoadPageTextures(chapter, 1, 1, false);
        manager->LoadPageTextures(chapter, 2, 0, false);
        manager->LoadPageTextures(chapter, 1, 2, true);
        manager->LoadPageTextures(chapter + 1, 0, 0, true);
        EXPECT_EQ(first->GetPendingCount(), 0) << when << " " << chapter;
    };
    checkMissing(0, "before a book");
    manager->SelectBook(0);
    checkMissing(4, "outside 0-3");
    checkMissing(-1, "outside 0-3");

    for (int32_t slot : {-1, 3}) {
        manager->LoadPageTextures(1, 2, slot, false);
        manager->ShiftPageSlots(slot);
        EXPECT_FALSE(manager->IsPageSlotReady(slot)) << slot;
    }
    EXPECT_EQ(first->GetPendingCount(), 0);

    manager->LoadPageTextures(1, 5, 1, false);
    ASSERT_EQ(ImagesOf(1).size(), 6u);
    manager->Close();
    checkMissing(1, "after Close");
    manager->SelectBook(0);  // a catalogue again, but still no name maps
    manager->LoadPageTextures(1, 5, 1, false);
    manager->ShiftPageSlots(0);
    EXPECT_EQ(first->GetPendingCount(), 0);
    EXPECT_STREQ(manager->GetRegisteredTextureName("AandS_QZB_0005"), "");
    manager->Open();
    manager->LoadPageTextures(1, 5, 1, false);
    EXPECT_EQ(first->GetPendingCount(), 2 + 6) << "Open brings the maps back, and the caption files";
    StepUntilIdle();
}

// An exhausted layout arena at any point of the build leaves no catalogue,
// never a partial one, and nothing of it stays allocated.
TEST_F(DigitalArtBookManagerTest, AnExhaustedLayoutArenaLeavesNoCatalogueAndLeaksNothing)
{
    qmgl::IMemoryAllocator* arena = System::get_layout_allocator();
    const int32_t allocations = arena->GetAllocationCount();
    testsupport::ArenaExhaustion full(arena);
    int failures = 0;
    for (;;) {
        manager->SelectBook(1);
        if (!manager->GetCatalogue().empty())
            break;
        ++failures;
        EXPECT_EQ(manager->GetLastPage(0), -1);
        if (!full.FreeLast())
            break;
    }
    EXPECT_GT(failures, 0);
    ASSERT_EQ(manager->GetCatalogue().size(), 4u);
    EXPECT_EQ(manager->GetLastPage(3), 31);
    full.FreeAll();
    manager->BuildCatalogue(nullptr, 0);
    // Four empty chapters hold four nodes.
    EXPECT_EQ(arena->GetAllocationCount(), allocations + 4);
}

TEST_F(DigitalArtBookManagerTest, TheSingletonAndTheOtherNamesReachTheSameManager)
{
    Layout::DigitalArtBookManager* shared = Layout::GetDigitalArtBookManager();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, Layout::DigitalArtBookManager::GetInstance());
    Layout::GetCatalogue(*shared, 2);
    EXPECT_EQ(shared->GetLastPage(0), 4);
    Layout::PrepareCategory(*shared, 1);
    EXPECT_EQ(first->GetPendingCount(), 3 + 3) << "page 1 of chapter 1 and page 4 of chapter 0";
    Layout::ReleaseAllPageTextures(*shared);
    EXPECT_EQ(first->GetPendingCount(), 0);
    EXPECT_TRUE(Layout::IsPageLoaded(*shared));
    System::SingletonPtr<Layout::DigitalArtBookManager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

}  // namespace
