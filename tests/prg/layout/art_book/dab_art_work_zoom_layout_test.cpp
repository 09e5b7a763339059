// The enlarged art work view over page textures held by the window
// layouts: the fit of characters and pictures, pictures missing or without
// size, the open, close and switch states, closing during a switch and the
// left arrow flag.
#include "layout/art_book/dab_art_work_zoom_layout.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "prg/layout/art_book/art_work_layout_rig.h"
#include "qmgl/scl/pane/pane_records.h"

namespace {

using artworktest::kCharacterInstance;
using artworktest::kImageInstance;
using artworktest::kZoomInstance;
using Layout::DABArtWorkZoomLayout;
using Layout::DigitalArtBookRecord;

constexpr DigitalArtBookRecord kZoomRecords[] = {
    {2, 1, 0, 0, 0, 0, 10.0f, 10.0f, "wide", "", 0, 0, 0, 2, "", -1, -1, 0, 0},
    {2, 1, 1, 0, 0, 0, 10.0f, 10.0f, "tall", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {2, 1, 2, 0, 0, 0, 10.0f, 10.0f, "flat", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {2, 1, 3, 0, 0, 0, 10.0f, 10.0f, "zero", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {2, 1, 0, 1, 0, 0, 10.0f, 10.0f, "thin", "", 0, 0, 0, 2, "", -1, -1, 0, 0},
    {2, 2, 0, 0, 0, 0, 10.0f, 10.0f, "empty", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {2, 2, 1, 0, 0, 0, 10.0f, 10.0f, "small", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
};
constexpr int32_t kZoomSteps = testsupport::kArtBookAnimationSteps;

class ArtWorkZoomTest : public artworktest::ArtWorkLayoutRig {
protected:
    void SetUp() override
    {
        ArtWorkLayoutRig::SetUp();
        Book().BuildCatalogue(kZoomRecords, static_cast<int32_t>(std::size(kZoomRecords)));
        // Only the names: the windows' dictionaries get textures of the test's sizes.
        Book().LoadPageTextures(2, 1, Layout::kArtBookCurrentSlot, false);
        BuildLayouts();
        for (int32_t instance : {kImageInstance, kCharacterInstance}) {
            Put(instance, "wide", &wide);
            Put(instance, "tall", &tall);
            Put(instance, "flat", &flat);
            Put(instance, "zero", &zero);
            Put(instance, "thin", &thin);
        }
    }
    void Put(int32_t instance, const char* image, scltest::FakeTexture* texture)
    {
        testsupport::AddResourceEntries(Layout(instance), {Book().GetRegisteredTextureName(image)}, &texture->texture);
    }
    qmgl::scl::CPane* ZoomPane(const char* name) { return Pane(kZoomInstance, name); }
    const qmgl::CTextureObject* ZoomTexture(const char* pane)
    {
        const qmgl::scl::S_RESOURCE_VALUE* value = Assigned(kZoomInstance, pane);
        if (value == nullptr || value != Layout(kZoomInstance)->FindResource("zoom_image_texture"))
            return nullptr;
        return Layout(kZoomInstance)->GetResourceTexture(value, false);
    }
    void OpenShown(const char* image, bool character)
    {
        zoom->Open(image, 0, 0, character);
        Step(kZoomSteps + 1);
        ASSERT_EQ(zoom->GetState(), DABArtWorkZoomLayout::kShown);
    }

    scltest::FakeTexture wide{1920, 1080};
    scltest::FakeTexture tall{400, 800};
    scltest::FakeTexture flat{1000, 500};
    scltest::FakeTexture zero{0, 0};
    scltest::FakeTexture thin{100, 0};
};

TEST_F(ArtWorkZoomTest, CharactersAndPicturesFitTheScreen)
{
    struct Case {
        const char* image;
        bool character;
        scltest::FakeTexture* texture;
        int16_t width;
        int16_t height;
        int16_t frameWidth;  // pictures only
        int16_t frameHeight;
    };
    const Case cases[] = {
        {"wide", true, &wide, 1500, 843, 0, 0},
        {"tall", true, &tall, 540, 1080, 0, 0},
        {"flat", false, &flat, 1500, 750, 1560, 810},
        {"tall", false, &tall, 461, 923, 521, 983},
    };
    for (const Case& c : cases) {
        zoom->SetLeftArrowFlag(true);
        zoom->Open(c.image, 0, 0, c.character);
        const char* picture = c.character ? "Chara_IMG" : "sample__now_image";
        EXPECT_EQ(ZoomPane(picture)->GetWidth(), c.width) << c.image << c.character;
        EXPECT_EQ(ZoomPane(picture)->GetHeight(), c.height) << c.image << c.character;
        EXPECT_EQ(ZoomTexture(picture), &c.texture->texture) << c.image << c.character;
        EXPECT_EQ(ShownItself(kZoomInstance, "Null_Chara_Image"), c.character);
        EXPECT_EQ(ShownItself(kZoomInstance, "Null_WIndowPIC"), !c.character);
        EXPECT_TRUE(ShownItself(kZoomInstance, "Null_arrow_left")) << "the flag after the fit";
        if (c.character) {
            EXPECT_FLOAT_EQ(ZoomPane("Chara_IMG")->GetScaleX(), 1.56f);
            EXPECT_FLOAT_EQ(ZoomPane("Chara_IMG")->GetScaleY(), 1.56f);
        } else {
            EXPECT_EQ(ZoomPane("Window_ZOOM")->GetWidth(), c.frameWidth) << c.image;
            EXPECT_EQ(ZoomPane("Window_ZOOM")->GetHeight(), c.frameHeight) << c.image;
        }
    }
}

TEST_F(ArtWorkZoomTest, AMissingPictureOrATextureWithoutSizeChangesOnlyTheGroups)
{
    struct Case {
        const char* image;
        bool character;
    };
    for (const Case c : {Case{"nowhere", false}, Case{"zero", false}, Case{"thin", true}, Case{"zero", true}}) {
        zoom->SetLeftArrowFlag(false);
        zoom->Open(c.image, 0, 0, c.character);
        EXPECT_EQ(ShownItself(kZoomInstance, "Null_Chara_Image"), c.character) << c.image;
        EXPECT_EQ(ShownItself(kZoomInstance, "Null_WIndowPIC"), !c.character) << c.image;
        for (const char* pane : {"Chara_IMG", "sample__now_image", "Window_ZOOM"}) {
            EXPECT_EQ(ZoomPane(pane)->GetWidth(), 10) << c.image << " " << pane;
            EXPECT_EQ(ZoomPane(pane)->GetHeight(), 10) << c.image << " " << pane;
        }
        EXPECT_EQ(Assigned(kZoomInstance, "Chara_IMG"), nullptr) << c.image;
        EXPECT_EQ(Assigned(kZoomInstance, "sample__now_image"), nullptr) << c.image;
        EXPECT_FLOAT_EQ(ZoomPane("Chara_IMG")->GetScaleX(), 1.0f);
        EXPECT_FALSE(ShownItself(kZoomInstance, "Null_arrow_left"));
    }
}

// The page set's own texture lists, bound by the picture windows.
class ArtWorkZoomListTest : public artworktest::ArtWorkLayoutRig {
protected:
    void SetUp() override
    {
        ArtWorkLayoutRig::SetUp();
        Book().BuildCatalogue(kZoomRecords, static_cast<int32_t>(std::size(kZoomRecords)));
        BuildLayouts();
    }
    qmgl::scl::CPane* ZoomPane(const char* name) { return Pane(kZoomInstance, name); }
};

TEST_F(ArtWorkZoomListTest, ATextureListOfNoSizeFromThePageSetShowsNoPicture)
{
    WritePageTextures({{"empty", 0, 0}, {"small", 40, 20}});
    LoadCurrentPage(2, 2);
    image->Open(2, 2);
    Step();
    ASSERT_EQ(image->GetState(), Layout::DABArtWorkWindowLayout::kPageBuilt);
    zoom->Open("small", 0, 0, false);
    ASSERT_EQ(ZoomPane("sample__now_image")->GetWidth(), 1500) << "a listed picture fits";
    EXPECT_EQ(ZoomPane("sample__now_image")->GetHeight(), 750);

    zoom->Open("empty", 0, 0, true);
    EXPECT_TRUE(ShownItself(kZoomInstance, "Null_Chara_Image"));
    EXPECT_EQ(ZoomPane("Chara_IMG")->GetWidth(), 10);
    EXPECT_EQ(ZoomPane("Chara_IMG")->GetHeight(), 10);
    EXPECT_EQ(Assigned(kZoomInstance, "Chara_IMG"), nullptr);
}

TEST_F(ArtWorkZoomTest, TheViewOpensShowsAndCloses)
{
    EXPECT_EQ(zoom->drawPriority, 14);
    const qmgl::scl::SRenderState* blur = ZoomPane("Blur")->GetAlphaRecord(0);
    ASSERT_NE(blur, nullptr);
    EXPECT_EQ(blur->blendWord, 0x1100u);
    EXPECT_FALSE(Queued(zoom));

    zoom->Open("flat", 0, 0, false);
    EXPECT_TRUE(rig.Playing("ALL_FI", kZoomInstance));
    EXPECT_TRUE(zoom->IsOpen());
    EXPECT_TRUE(zoom->IsBusy());
    EXPECT_TRUE(Queued(zoom));
    Step(kZoomSteps);
    EXPECT_EQ(zoom->GetState(), DABArtWorkZoomLayout::kOpening);
    Step();
    EXPECT_EQ(zoom->GetState(), DABArtWorkZoomLayout::kShown);
    EXPECT_FALSE(zoom->IsBusy());

    zoom->Close();
    EXPECT_TRUE(rig.Playing("ALL_FO", kZoomInstance));
    EXPECT_FALSE(zoom->IsOpen());
    EXPECT_TRUE(zoom->IsBusy());
    Step(kZoomSteps + 1);
    EXPECT_EQ(zoom->GetState(), DABArtWorkZoomLayout::kHidden);
    EXPECT_FALSE(Queued(zoom));
}

TEST_F(ArtWorkZoomTest, ASwitchFadesOutFitsTheNextPictureAndFadesIn)
{
    zoom->SetLeftArrowFlag(true);
    OpenShown("flat", false);
    zoom->SetLeftArrowFlag(false);
    EXPECT_TRUE(ShownItself(kZoomInstance, "Null_arrow_left")) << "kept until the next picture";
    zoom->RequestImage("wide", 1, 2, true);
    EXPECT_TRUE(rig.Playing("ZOOM_IMAGE_NEXT_FO", kZoomInstance));
    EXPECT_EQ(zoom->GetState(), DABArtWorkZoomLayout::kSwitchingOut);
    EXPECT_TRUE(zoom->IsOpen());
    Step(kZoomSteps);
    EXPECT_EQ(ZoomTexture("Chara_IMG"), nullptr) << "not before the fade-out ends";
    Step();
    EXPECT_EQ(zoom->GetState(), DABArtWorkZoomLayout::kSwitchingIn);
    EXPECT_TRUE(rig.Playing("ZOOM_IMAGE_NEXT_FI", kZoomInstance));
    EXPECT_EQ(ZoomTexture("Chara_IMG"), &wide.texture);
    EXPECT_TRUE(ShownItself(kZoomInstance, "Null_Chara_Image"));
    EXPECT_FALSE(ShownItself(kZoomInstance, "Null_arrow_left"));
    Step(kZoomSteps + 1);
    EXPECT_EQ(zoom->GetState(), DABArtWorkZoomLayout::kShown);
}

TEST_F(ArtWorkZoomTest, ClosingDuringASwitchEndsTheViewWithTheSwitchAnimation)
{
    for (const bool duringFadeIn : {false, true}) {
        OpenShown("flat", false);
        zoom->RequestImage("tall", 0, 0, false);
        if (duringFadeIn) {
            Step(kZoomSteps + 1);
            ASSERT_EQ(zoom->GetState(), DABArtWorkZoomLayout::kSwitchingIn);
        }
        const char* running = duringFadeIn ? "ZOOM_IMAGE_NEXT_FI" : "ZOOM_IMAGE_NEXT_FO";
        zoom->Close();
        EXPECT_EQ(zoom->GetState(), DABArtWorkZoomLayout::kClosing);
        EXPECT_FALSE(rig.Playing("ALL_FO", kZoomInstance)) << duringFadeIn;
        EXPECT_TRUE(rig.Playing(running, kZoomInstance));
        // The fade-in took its first step in the update that started it.
        Step(duringFadeIn ? kZoomSteps - 1 : kZoomSteps);
        EXPECT_EQ(zoom->GetState(), DABArtWorkZoomLayout::kClosing) << duringFadeIn;
        Step();
        EXPECT_EQ(zoom->GetState(), DABArtWorkZoomLayout::kHidden) << duringFadeIn;
        if (!duringFadeIn) {
            EXPECT_FALSE(rig.Playing("ZOOM_IMAGE_NEXT_FI", kZoomInstance)) << "no fade-in after the close";
            EXPECT_EQ(ZoomPane("sample__now_image")->GetHeight(), 750) << "the pending picture is not fitted";
        }
    }
}

}  // namespace
