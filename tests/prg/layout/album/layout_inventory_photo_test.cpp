// The album layout on a layout built in memory, over the real album
// manager (a temporary user folder) and the photograph manager: frames
// turned by the roll angle in thumbnail, preview and detail, the texts of
// dates, guests and missions, the empty album, the page flip's animations,
// and the texture dictionary holding only textures in use over page flips.
#include "layout/album/layout_inventory_photo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "prg/layout/album/album_page_rig.h"
#include "prg/layout/inventory/inventory_layout_fixture.h"
#include "qmgl/scl/pane/pane.h"
#include "support/layout/menu_services_recorder.h"

namespace {

using Layout::LayoutInventoryPhoto;
using testsupport::AlbumRecordFields;

constexpr float kAlbumTestDegreesPerRadian = 57.2957763671875f;

class LayoutInventoryPhotoTest : public inventorytest::InventoryLayoutFixture {
protected:
    void SetUp() override
    {
        InventoryLayoutFixture::SetUp();
        LoadMessages({}, {3});
        parts.Start(device, queue);
        parts.BuildLayout(rig);
    }
    void TearDown() override
    {
        parts.Stop();
        InventoryLayoutFixture::TearDown();
    }
    LayoutInventoryPhoto& Photo() { return *parts.layout; }
    // Layout updates with the album and the render side stepped, until the
    // layout and the album rest.
    void Settle()
    {
        for (int32_t i = 0; i < 400; ++i) {
            parts.save.UpdateRequest();
            parts.album->Update();
            parts.SetUpTextures();
            Photo().Update();
            if (!Photo().IsBusy() && !Photo().IsLoading())
                break;
        }
        Photo().Update();
    }
    float Rotation(const char* pane) const
    {
        const qmgl::scl::CPane* found = rig.Pane(pane);
        return found != nullptr ? found->GetRotation().z : -1.0f;
    }
    void OpenAlbum(const std::vector<AlbumRecordFields>& records, int32_t column = 0, int32_t row = 0)
    {
        parts.WriteAlbum(records);
        parts.LoadAlbum();
        parts.album->StartSequentialLoad(0);
        Photo().Open(column, row, LayoutInventoryPhoto::kTabAlbum);
        Settle();
    }

    testsupport::MenuServicesRecorder services;
    albumtest::AlbumPageParts parts;
};

TEST_F(LayoutInventoryPhotoTest, FramesFollowTheRollInThumbnailPreviewAndDetail)
{
    struct Case {
        float degrees;
        bool vertical;
        float turned;
    };
    const Case cases[] = {{0, false, 0},     {45, false, 0},   {135, false, 180}, {180, false, 180},
                          {-135, false, 180}, {-45, false, 180}, {90, true, 0},     {-90, true, 180}};
    std::vector<AlbumRecordFields> records;
    for (const Case& c : cases)
        records.push_back({.number = static_cast<uint32_t>(records.size()),
                           .shotTime = 1000u - records.size(),
                           .roll = c.degrees / kAlbumTestDegreesPerRadian});
    OpenAlbum(records);
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(cases)); ++i) {
        const Case& c = cases[i];
        const std::string cell = Part(21 + i, "");
        EXPECT_EQ(Shown((cell + "Thumb_hor").c_str()), !c.vertical) << c.degrees;
        EXPECT_EQ(Shown((cell + "Thumb_ver").c_str()), c.vertical) << c.degrees;
        EXPECT_EQ(Rotation((cell + (c.vertical ? "Thumb_ver" : "Thumb_hor")).c_str()), c.turned) << c.degrees;
        Photo().SetCursor(i, i % 8, i / 8, LayoutInventoryPhoto::kTabAlbum);
        EXPECT_EQ(Shown("Pre_photo_ver"), c.vertical) << c.degrees;
        EXPECT_EQ(Rotation(c.vertical ? "capture_img_03" : "capture_img_02"), c.turned) << c.degrees;
        Photo().FillDetail(i);
        EXPECT_EQ(Shown("Photo_ver"), c.vertical) << c.degrees;
        EXPECT_EQ(Rotation(c.vertical ? "capture_img_01" : "capture_img_00"), c.turned) << c.degrees;
    }
}

TEST_F(LayoutInventoryPhotoTest, DatesGuestsAndMissionsShowTheirTexts)
{
    // Newest first: the photo of the largest time is index 0.
    OpenAlbum({{.number = 0, .shotTime = 0, .mission = 8, .photographer = 3},
               {.number = 1, .shotTime = UINT64_MAX, .mission = 36, .lens = -1}});
    Photo().SetCursor(1, 1, 0, LayoutInventoryPhoto::kTabAlbum);
    EXPECT_EQ(Text("sfnt_date_00"), u"1970/1/1");
    EXPECT_TRUE(Shown("zavuro_frame_02"));
    EXPECT_TRUE(Shown(Part(22, "zavuro_frame_05").c_str()));
    EXPECT_FALSE(Shown(Part(21, "zavuro_frame_05").c_str()));
    Photo().FillDetail(1);
    EXPECT_EQ(Text("sfnt_film"), u"-") << "the guest carries no film";
    EXPECT_EQ(Text("sfnt_mission"), u"-") << "start point 8 is before the missions";
    EXPECT_TRUE(Shown("zavuro_frame_00"));
    EXPECT_NE(Text("sfnt_lens"), u"-") << "lens 0 has a name";

    Photo().SetCursor(0, 0, 0, LayoutInventoryPhoto::kTabAlbum);
    EXPECT_EQ(Text("sfnt_date_00"), u"-/-/-") << "a time past the conversion's range";
    EXPECT_FALSE(Shown("zavuro_frame_02"));
    Photo().FillDetail(0);
    EXPECT_EQ(Text("sfnt_mission"), u"-") << "start point 36 is past the missions";
    EXPECT_EQ(Text("sfnt_lens"), u"-");
    EXPECT_NE(Text("sfnt_film"), u"-");
}

TEST_F(LayoutInventoryPhotoTest, AnEmptyAlbumShowsOnePageAndThePlaceholders)
{
    OpenAlbum({});
    EXPECT_EQ(Text("sfnt_page_num"), u"1/1");
    EXPECT_EQ(Text("sfnt_total_score_num"), u"0");
    EXPECT_FALSE(Shown("G_arrow_00l"));
    EXPECT_FALSE(Shown("G_arrow_00r"));
    EXPECT_EQ(Text("sfnt_target_00"), u"-");
    EXPECT_EQ(Text("sfnt_date_00"), u"-/-/-");
    EXPECT_FALSE(Shown("Pre_photo"));
    for (int32_t cell = 0; cell < 32; ++cell)
        EXPECT_FALSE(Shown(Part(21 + cell, "Thumb_hor").c_str())) << cell;
    EXPECT_EQ(Photo().GetPreviewBinding(), LayoutInventoryPhoto::kPreviewNothing);
}

TEST_F(LayoutInventoryPhotoTest, MovingRightFlipsWithThePrevAnimationsAndLeftWithTheNext)
{
    OpenAlbum(albumtest::AlbumPageParts::Numbered(33), 7, 0);
    EXPECT_EQ(Text("sfnt_page_num"), u"1/2");
    EXPECT_TRUE(Shown("G_arrow_00r"));
    Photo().ChangePage(32, false);
    EXPECT_EQ(Photo().GetState(), LayoutInventoryPhoto::kPageOutRight);
    EXPECT_TRUE(Runs(Photo().AlbumNormal(0), Part(21, "THUMBNAIL_PREV_OUT")));
    Settle();
    EXPECT_EQ(Photo().GetState(), LayoutInventoryPhoto::kIdle);
    EXPECT_EQ(Text("sfnt_page_num"), u"2/2");
    EXPECT_EQ(Photo().AlbumThumbnail(0).GetPhotoIndex(), 32);
    EXPECT_TRUE(Photo().AlbumThumbnail(0).IsBound());
    EXPECT_TRUE(Photo().AlbumThumbnail(0).IsSelected());
    Photo().ChangePage(0, true);
    EXPECT_TRUE(Runs(Photo().AlbumNormal(0), Part(21, "THUMBNAIL_NEXT_OUT")));
    Settle();
    EXPECT_EQ(Text("sfnt_page_num"), u"1/2");
}

// Every texture entry of the dictionary names a texture a thumbnail or the
// preview still holds, whatever pages were shown before.
TEST_F(LayoutInventoryPhotoTest, PageFlipsLeaveOnlyTexturesInUseInTheDictionary)
{
    OpenAlbum(albumtest::AlbumPageParts::Numbered(70));
    for (int32_t flip = 0; flip < 10; ++flip) {
        const int32_t page = (flip + 1) % 3;
        Photo().ChangePage(page * 32, false);
        Settle();
        ASSERT_EQ(Photo().GetPageNumber(), page + 1) << flip;
        const std::vector<std::string> entries = albumtest::AlbumPageParts::TextureEntries(rig);
        const int32_t shown = page == 2 ? 6 : 32;
        // Two names per bound thumbnail, and the preview's two.
        EXPECT_EQ(static_cast<int32_t>(entries.size()), 2 * shown + 2) << flip;
        for (const std::string& name : entries) {
            if (name.rfind("s_", 0) != 0)
                continue;
            const int32_t index = std::stoi(name.substr(2, name.find('_', 2) - 2));
            EXPECT_GE(index, page * 32) << name;
            EXPECT_LT(index, page * 32 + shown) << name;
        }
    }
    Photo().Close();
    Settle();
    EXPECT_EQ(Photo().GetState(), LayoutInventoryPhoto::kClosed);
    EXPECT_EQ(albumtest::AlbumPageParts::TextureEntries(rig), std::vector<std::string>{});
}

}  // namespace
