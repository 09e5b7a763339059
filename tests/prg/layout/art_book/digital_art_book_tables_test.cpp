// The contents of the three books as the catalogue shows them: pages and
// entries per chapter, the records given in full, the Artwork caption
// variant, and the rules every record of a book follows.
#include "layout/art_book/digital_art_book_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/platform/platform.h"
#include "prg/layout/art_book/digital_art_book_fixture.h"
#include "host/store/store.h"
#include "host/store/store_script.h"

namespace {

using Layout::DigitalArtBookEntry;
using Layout::DigitalArtBookRecord;

class DigitalArtBookTablesTest : public artbooktest::ArtBookFixture {
protected:
    void TearDown() override
    {
        System::ResetPlatform();
        ArtBookFixture::TearDown();
    }
    Layout::ArtBookEntryList Page(int32_t chapter, int32_t page) const
    {
        Layout::ArtBookEntryList entries;
        EXPECT_TRUE(manager->GetPageEntries(chapter, page, entries)) << chapter << "/" << page;
        return entries;
    }
    static std::vector<std::string> Names(const Layout::ArtBookEntryList& entries)
    {
        std::vector<std::string> names;
        for (const DigitalArtBookEntry& entry : entries)
            names.emplace_back(entry.imageName);
        return names;
    }
    // The caption the book-0 catalogue gives "AandS_QZB_0053".
    int32_t ArtworkCaption()
    {
        manager->SelectBook(0);
        const Layout::ArtBookEntryList entries = Page(1, 11);
        return entries.empty() ? -1 : entries[0].captionTextId;
    }
};

TEST_F(DigitalArtBookTablesTest, EveryChapterHasItsPagesAndEntries)
{
    struct Case {
        int32_t book;
        int32_t lastPages[4];
        int32_t entries[4];
    };
    const Case cases[] = {
        {0, {5, 17, 11, 17}, {17, 69, 31, 52}},
        {1, {24, 30, 32, 31}, {56, 65, 79, 74}},
        {2, {4, 16, 3, 10}, {15, 57, 14, 36}},
    };
    for (const Case& c : cases) {
        manager->SelectBook(c.book);
        for (int32_t chapter = 0; chapter < 4; ++chapter) {
            EXPECT_EQ(manager->GetLastPage(chapter), c.lastPages[chapter]) << c.book << "/" << chapter;
            EXPECT_EQ(manager->GetCatalogue().at(chapter).size(), static_cast<size_t>(c.entries[chapter]))
                << c.book << "/" << chapter;
        }
    }
    manager->SelectBook(0);
    EXPECT_TRUE(manager->IsLastPage(0, 5));
    EXPECT_FALSE(manager->IsLastPage(0, 4));
}

// Within each table: chapters and pages ascend, pages run from 1 without a
// gap, a page holds 2 to the book's most entries, names are never null and
// every record is something a layout can draw.
TEST_F(DigitalArtBookTablesTest, EveryTableIsOrderedAndComplete)
{
    struct Case {
        const char* name;
        Layout::DigitalArtBookTable table;
        int32_t mostPerPage;
        const char* prefix;
    };
    const Case cases[] = {
        {"Artwork", Layout::GetArtworkTable(false), 6, "AandS_"},
        {"Artwork alternative", Layout::GetArtworkTable(true), 6, "AandS_"},
        {"DesignWorks", Layout::GetDesignWorksTable(), 3, "DW_"},
        {"WorldMaterial", Layout::GetWorldMaterialTable(), 5, "WM_"},
    };
    for (const Case& c : cases) {
        int32_t chapter = 0, page = 1, onPage = 0;
        for (int32_t i = 0; i < c.table.count; ++i) {
            const DigitalArtBookRecord& r = c.table.records[i];
            if (r.chapter != chapter || r.page != page) {
                EXPECT_GE(onPage, 2) << c.name << " " << chapter << "/" << page;
                const bool nextPage = r.chapter == chapter && r.page == page + 1;
                const bool nextChapter = r.chapter == chapter + 1 && r.page == 1;
                ASSERT_TRUE(nextPage || nextChapter) << c.name << " record " << i;
                chapter = r.chapter;
                page = r.page;
                onPage = 0;
            }
            ++onPage;
            EXPECT_LE(onPage, c.mostPerPage) << c.name << " " << chapter << "/" << page;
            ASSERT_TRUE(r.imageName != nullptr && r.zoomImageName != nullptr && r.highlightImageName != nullptr);
            EXPECT_EQ(std::strncmp(r.imageName, c.prefix, std::strlen(c.prefix)), 0) << c.name << " " << i;
            EXPECT_EQ(r.hasCaption, 1) << c.name << " " << i;
            EXPECT_GT(r.width, 0.0f);
            EXPECT_GT(r.height, 0.0f);
            EXPECT_EQ(r.captionX, 0);
        }
        EXPECT_EQ(chapter, 3) << c.name;
    }
}

TEST_F(DigitalArtBookTablesTest, TheRecordsGivenInFullAreFiledFieldByField)
{
    struct Case {
        int32_t book;
        DigitalArtBookRecord record;
    };
    const Case cases[] = {
        {0, {0, 1, 0, 0, -510, 0, 442, 540, "AandS_QZA_0015", "", 0, 1, 20440, 0, "", -1, -1, 0, -14}},
        {0, {0, 3, 0, 0, -530, 0, 468, 468, "AandS_QZA_SC_0000", "AandS_QZA_0000", 0, 1, 20445, 1, "AandS_QZA_S_0000", -1, -1, 0, 0}},
        {0, {1, 11, 0, 0, -520, 0, 477, 675, "AandS_QZB_0053", "", 0, 1, 22048, 0, "", -1, -1, 0, 0}},
        {1, {0, 1, 0, 0, -450, 0, 496, 593, "DW_QZA_0044", "DW_QZA_0044", 1, 1, 20619, 0, "", -1, -1, 0, -4}},
        {1, {0, 1, 1, 0, 45, 0, 592, 592, "DW_QZA_SC_0039", "DW_QZA_0040", 1, 1, 20620, 1, "DW_QZA_S_0038", -1, -1, 0, 0}},
        {1, {0, 7, 1, 0, -20, 0, 656, 656, "DW_QZA_SC_0046", "DW_QZA_0048", 1, 1, 20633, 1, "DW_QZA_S_0046", 2102, -1, 0, 0}},
        {1, {3, 3, 0, 0, -360, 0, 411, 720, "DW_QZF_0069", "DW_QZF_0069", 1, 1, 20839, 0, "", 3266, 3327, 0, 0}},
        {2, {0, 1, 0, 0, -330, 180, 426, 320, "WM_QZA_0006", "", 0, 1, 20909, 0, "", -1, -1, 0, 0}},
        {2, {0, 1, 0, 1, 330, 180, 426, 320, "WM_QZA_0005", "", 0, 1, 20910, 0, "", -1, -1, 0, 0}},
        {2, {0, 1, 1, 0, -330, -180, 426, 320, "WM_QZA_0007", "", 0, 1, 20911, 0, "", -1, -1, 0, 0}},
        {2, {0, 1, 1, 1, 330, -180, 426, 320, "WM_QZA_0001", "", 0, 1, 20912, 0, "", -1, -1, 0, 0}},
        {2, {1, 6, 0, 0, -330, 0, 576, 432, "WM_QZB_0005", "", 0, 1, 20946, 0, "", -1, -1, 0, -86}},
    };
    for (const Case& c : cases) {
        const DigitalArtBookRecord& r = c.record;
        manager->SelectBook(c.book);
        const DigitalArtBookEntry* found = nullptr;
        const Layout::ArtBookEntryList entries = Page(r.chapter, r.page);
        for (const DigitalArtBookEntry& entry : entries) {
            if (std::string(entry.imageName) == r.imageName)
                found = &entry;
        }
        ASSERT_NE(found, nullptr) << r.imageName;
        const DigitalArtBookEntry& e = *found;
        EXPECT_EQ(e.column, r.column) << r.imageName;
        EXPECT_EQ(e.row, r.row) << r.imageName;
        EXPECT_EQ(e.x, r.x) << r.imageName;
        EXPECT_EQ(e.y, r.y) << r.imageName;
        EXPECT_EQ(e.width, r.width) << r.imageName;
        EXPECT_EQ(e.height, r.height) << r.imageName;
        EXPECT_STREQ(e.zoomImageName, r.zoomImageName) << r.imageName;
        EXPECT_EQ(e.hasZoomImage, r.hasZoomImage) << r.imageName;
        EXPECT_EQ(e.hasCaption, r.hasCaption) << r.imageName;
        EXPECT_EQ(e.captionTextId, r.captionTextId) << r.imageName;
        EXPECT_EQ(e.characterKind, r.characterKind) << r.imageName;
        EXPECT_STREQ(e.highlightImageName, r.highlightImageName) << r.imageName;
        EXPECT_EQ(e.voiceId, r.voiceId) << r.imageName;
        EXPECT_EQ(e.voiceIdEnglish, r.voiceIdEnglish) << r.imageName;
        EXPECT_EQ(e.captionX, r.captionX) << r.imageName;
        EXPECT_EQ(e.captionOffsetY, r.captionOffsetY) << r.imageName;
    }
}

TEST_F(DigitalArtBookTablesTest, ChineseTextOrTheRegionalVariantReadTheAlternativeArtworkCaptions)
{
    struct Case {
        uint16_t language;
        int32_t caption;
    };
    const Case cases[] = {{1, 22048}, {0, 22048}, {3, 22048}, {4, 20511}, {5, 20511}};
    for (const Case& c : cases) {
        Menu::OptionManager::GetInstance()->SetTextLanguage(c.language);
        EXPECT_EQ(ArtworkCaption(), c.caption) << c.language;
    }
    System::ResetPlatform();
    host::store::Script script;
    script.country = "US";
    host::store::SetScript(script);
    ASSERT_TRUE(System::InitializePlatform());
    System::StartPlatformCallbacks();
    ASSERT_TRUE(System::IsRegionalTitleVariant());
    Menu::OptionManager::GetInstance()->SetTextLanguage(1);
    EXPECT_EQ(ArtworkCaption(), 20511);
}

bool SameButCaption(const DigitalArtBookRecord& a, const DigitalArtBookRecord& b)
{
    auto same = [](const char* x, const char* y) { return std::strcmp(x, y) == 0; };
    return a.chapter == b.chapter && a.page == b.page && a.column == b.column && a.row == b.row && a.x == b.x &&
           a.y == b.y && a.width == b.width && a.height == b.height && same(a.imageName, b.imageName) &&
           same(a.zoomImageName, b.zoomImageName) && a.hasZoomImage == b.hasZoomImage &&
           a.hasCaption == b.hasCaption && a.characterKind == b.characterKind &&
           same(a.highlightImageName, b.highlightImageName) && a.voiceId == b.voiceId &&
           a.voiceIdEnglish == b.voiceIdEnglish && a.captionX == b.captionX && a.captionOffsetY == b.captionOffsetY;
}

TEST_F(DigitalArtBookTablesTest, TheTwoArtworkTablesDifferOnlyInTheCaptionsOfChapterOnePagesElevenToFourteen)
{
    const Layout::DigitalArtBookTable standard = Layout::GetArtworkTable(false);
    const Layout::DigitalArtBookTable alternative = Layout::GetArtworkTable(true);
    ASSERT_EQ(standard.count, 169);
    ASSERT_EQ(alternative.count, 169);
    int32_t differing = 0;
    for (int32_t i = 0; i < standard.count; ++i) {
        const DigitalArtBookRecord& a = standard.records[i];
        const DigitalArtBookRecord& b = alternative.records[i];
        EXPECT_TRUE(SameButCaption(a, b)) << i;
        if (a.chapter == 1 && a.page >= 11 && a.page <= 14) {
            EXPECT_EQ(a.captionTextId, 22048 + differing) << i;
            EXPECT_EQ(b.captionTextId, 20511 + differing) << i;
            ++differing;
        } else {
            EXPECT_EQ(a.captionTextId, b.captionTextId) << i;
        }
    }
    EXPECT_EQ(differing, 12);
}

TEST_F(DigitalArtBookTablesTest, PagesListTheirPicturesInBookOrder)
{
    manager->SelectBook(1);
    const Layout::ArtBookEntryList first = Page(3, 1);
    EXPECT_EQ(Names(first), (std::vector<std::string>{"DW_QZF_0071", "DW_QZF_0066", "DW_QZF_0073"}));
    for (const DigitalArtBookEntry& entry : first)
        EXPECT_STREQ(entry.zoomImageName, entry.imageName);

    manager->SelectBook(2);
    const Layout::ArtBookEntryList last = Page(3, 10);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_STREQ(last[0].imageName, "WM_QZF_0039");
    EXPECT_EQ(last[0].captionTextId, 22040);
    EXPECT_STREQ(last[1].imageName, "WM_QZF_0031");
    EXPECT_EQ(last[1].captionTextId, 22039);
    for (const DigitalArtBookEntry& entry : Page(1, 4))
        EXPECT_EQ(std::string(entry.imageName).rfind("WM_QZA_", 0), 0u) << entry.imageName;
    for (const DigitalArtBookEntry& entry : Page(1, 5))
        EXPECT_EQ(std::string(entry.imageName).rfind("WM_QZB_", 0), 0u) << entry.imageName;
}

TEST_F(DigitalArtBookTablesTest, DesignWorksEntriesZoomAndAreCharactersExactlyWhenTheyHaveAHighlight)
{
    const Layout::DigitalArtBookTable table = Layout::GetDesignWorksTable();
    ASSERT_EQ(table.count, 274);
    int32_t characters = 0;
    for (int32_t i = 0; i < table.count; ++i) {
        const DigitalArtBookRecord& r = table.records[i];
        EXPECT_EQ(r.row, 0) << r.imageName;
        EXPECT_EQ(r.hasZoomImage, 1) << r.imageName;
        EXPECT_NE(r.zoomImageName[0], '\0') << r.imageName;
        EXPECT_EQ(r.characterKind, r.highlightImageName[0] != '\0' ? 1 : 0) << r.imageName;
        characters += r.characterKind;
    }
    EXPECT_GT(characters, 0);
    EXPECT_LT(characters, table.count);
}

TEST_F(DigitalArtBookTablesTest, AnotherBookLeavesFourEmptyChaptersAndTheSelectionAsItWas)
{
    manager->chapter = 2;
    manager->book = 1;
    manager->SelectBook(0);
    manager->SelectBook(7);
    EXPECT_EQ(manager->chapter, 2);
    EXPECT_EQ(manager->book, 1);
    ASSERT_EQ(manager->GetCatalogue().size(), 4u);
    for (int32_t chapter = 0; chapter < 4; ++chapter) {
        EXPECT_TRUE(manager->GetCatalogue().at(chapter).empty());
        Layout::ArtBookEntryList entries;
        EXPECT_TRUE(manager->GetPageEntries(chapter, 1, entries));
        EXPECT_TRUE(entries.empty());
    }
}

}  // namespace
