// The art work page windows over the art book manager and texture lists of
// chosen sizes: which layout shows which entry, the highlight, the window
// placement and sizes, the pictures of the page set (and of none), pages
// longer than six entries, and the fade states.
#include "layout/art_book/dab_art_work_window_layouts.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "prg/layout/art_book/art_work_layout_rig.h"
#include "qmgl/scl/animation/animation.h"

namespace {

using artworktest::kCharacterInstance;
using artworktest::kImageInstance;
using Layout::DABArtWorkWindowLayout;
using Layout::DigitalArtBookRecord;

// Page 1 of chapter 0 holds a picture, a character and a picture (kinds 0,
// 2, 0); page 2 a picture and a character with a highlight picture;
// chapter 1's page 1 holds seven pictures.
constexpr DigitalArtBookRecord kWindowRecords[] = {
    {0, 1, 0, 0, -300, 100, 300.0f, 700.0f, "p0", "", 0, 1, 20100, 0, "", -1, -1, 10, 20},
    {0, 1, 1, 0, 0, 0, 200.0f, 300.0f, "c1", "", 0, 0, 0, 2, "", -1, -1, 0, 0},
    {0, 1, 2, 0, 300, -50, 400.5f, 200.0f, "p2", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {0, 2, 0, 0, 0, 0, 100.0f, 100.0f, "p3", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {0, 2, 1, 0, 0, 0, 100.0f, 120.0f, "c3", "", 0, 0, 0, 1, "c3h", -1, -1, 0, 0},
    {1, 1, 0, 0, 0, 0, 10.0f, 10.0f, "q0", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {1, 1, 1, 0, 0, 0, 10.0f, 10.0f, "q1", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {1, 1, 2, 0, 0, 0, 10.0f, 10.0f, "q2", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {1, 1, 3, 0, 0, 0, 10.0f, 10.0f, "q3", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {1, 1, 0, 1, 0, 0, 10.0f, 10.0f, "q4", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {1, 1, 1, 1, 0, 0, 10.0f, 10.0f, "q5", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    {1, 1, 2, 1, 0, 0, 10.0f, 10.0f, "q6", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
};

class ArtWorkWindowTest : public artworktest::ArtWorkLayoutRig {
protected:
    void SetUp() override
    {
        ArtWorkLayoutRig::SetUp();
        Book().BuildCatalogue(kWindowRecords, static_cast<int32_t>(std::size(kWindowRecords)));
        WritePageTextures({{"p0", 30, 70}, {"c1", 20, 30}, {"p2", 40, 20}, {"p3", 10, 10}, {"c3", 10, 12}, {"c3h", 8, 8}});
        BuildLayouts();
    }
    // The texture registered for the image, as the layout's dictionary holds it.
    const qmgl::scl::S_RESOURCE_VALUE* Registered(int32_t instance, const char* imageName)
    {
        const char* name = Book().GetRegisteredTextureName(imageName);
        return name[0] != '\0' ? Layout(instance)->FindResource(name) : nullptr;
    }
    // Both layouts through their fade-in.
    void OpenBoth(int32_t chapter, int32_t page)
    {
        image->Open(chapter, page);
        character->Open(chapter, page);
        Step(40);
        ASSERT_EQ(image->GetState(), DABArtWorkWindowLayout::kSettled);
        ASSERT_EQ(character->GetState(), DABArtWorkWindowLayout::kSettled);
    }
};

TEST_F(ArtWorkWindowTest, EntriesOfKinds020ShowInTheirOwnLayoutAndTheCursorOnlyWhereShown)
{
    LoadCurrentPage(0, 1);
    EXPECT_EQ(image->drawPriority, 11);
    EXPECT_EQ(character->drawPriority, 12);
    OpenBoth(0, 1);
    EXPECT_TRUE(WindowShown(kImageInstance, 0));
    EXPECT_FALSE(WindowShown(kImageInstance, 1));
    EXPECT_TRUE(WindowShown(kImageInstance, 2));
    EXPECT_FALSE(WindowShown(kCharacterInstance, 0));
    EXPECT_TRUE(WindowShown(kCharacterInstance, 1));
    EXPECT_FALSE(WindowShown(kCharacterInstance, 2));
    for (int32_t i = 3; i < DABArtWorkWindowLayout::kWindowCount; ++i) {
        EXPECT_FALSE(WindowShown(kImageInstance, i)) << i;
        EXPECT_FALSE(WindowShown(kCharacterInstance, i)) << i;
    }
    EXPECT_FALSE(ShownItself(kImageInstance, "Null_WindowSet")) << "the template is hidden";

    image->SetCursor(1);
    character->SetCursor(1);
    EXPECT_TRUE(rig.Playing(Part(1, "Cursor_ON").c_str(), kCharacterInstance));
    EXPECT_TRUE(rig.Playing(Part(0, "Cursor_OFF").c_str(), kCharacterInstance));
    EXPECT_TRUE(WindowShown(kCharacterInstance, 1)) << "the highlight is seen in the character window";
    EXPECT_FALSE(WindowShown(kImageInstance, 1)) << "and not in the hidden picture window";
    EXPECT_EQ(image->GetCursor(), 1);

    Step(40);
    character->SetCursor(1);
    EXPECT_FALSE(rig.Playing(Part(1, "Cursor_ON").c_str(), kCharacterInstance)) << "the same index plays nothing";
    character->SetCursor(-1);
    character->SetCursor(7);
    EXPECT_EQ(character->GetCursor(), 7) << "indices without a window light none";
}

TEST_F(ArtWorkWindowTest, ThePictureLayoutBuildsAtOnceTheCharacterLayoutWaitsForThePageSet)
{
    // Requested but not loaded: the current set is not ready.
    Book().LoadPageTextures(0, 1, Layout::kArtBookCurrentSlot, false);
    ASSERT_FALSE(Book().IsCurrentPageReady());
    image->Open(0, 1);
    character->Open(0, 1);
    EXPECT_TRUE(image->IsBusy());
    EXPECT_FALSE(Queued(image)) << "nothing to draw before the page is built";
    Step();
    EXPECT_EQ(image->GetState(), DABArtWorkWindowLayout::kPageBuilt);
    EXPECT_TRUE(Queued(image));
    Step(5);
    EXPECT_EQ(character->GetState(), DABArtWorkWindowLayout::kPageRequested);
    EXPECT_FALSE(Queued(character));

    SetUpPageTextures();
    Step();
    EXPECT_EQ(character->GetState(), DABArtWorkWindowLayout::kTexturesReady);
    Step();
    EXPECT_EQ(character->GetState(), DABArtWorkWindowLayout::kPageBuilt);
    EXPECT_EQ(Assigned(kCharacterInstance, Part(1, "Chara_IMG")), Registered(kCharacterInstance, "c1"));
    EXPECT_NE(Assigned(kCharacterInstance, Part(1, "Chara_IMG")), nullptr);
}

TEST_F(ArtWorkWindowTest, AWindowTakesItsPlaceSizesCaptionAndPicture)
{
    LoadCurrentPage(0, 1);
    OpenBoth(0, 1);
    EXPECT_EQ(image->GetReferenceHeight(), testsupport::kArtWorkWindowHeight);
    EXPECT_EQ(image->GetTitlePosition(), 5);
    EXPECT_EQ(character->GetReferenceHeight(), 652);

    const qmgl::scl::CPane* root = Window(kImageInstance, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetTranslation().x, -300.0f);
    EXPECT_EQ(root->GetTranslation().y, 100.0f);
    // Caption (10, 20), title 5, height 700 against 600: 20 + 5 - 50.
    const qmgl::scl::CPane* captionPane = Pane(kImageInstance, Part(0, "Window_caption"));
    EXPECT_EQ(captionPane->GetTranslation().x, 10.0f);
    EXPECT_EQ(captionPane->GetTranslation().y, -25.0f);
    EXPECT_FALSE(testsupport::ShownItself(captionPane)) << "hidden since Setup";
    EXPECT_EQ(Pane(kImageInstance, Part(0, "Window"))->GetWidth(), 353);
    EXPECT_EQ(Pane(kImageInstance, Part(0, "Window"))->GetHeight(), 753);
    EXPECT_EQ(Pane(kImageInstance, Part(0, "Window_select"))->GetHeight(), 753);
    EXPECT_EQ(Pane(kImageInstance, Part(2, "sample"))->GetWidth(), 400) << "truncated";
    EXPECT_EQ(Pane(kImageInstance, Part(2, "Window"))->GetWidth(), 453);
    EXPECT_EQ(Pane(kImageInstance, Part(0, "sample"))->GetHeight(), 700);
    EXPECT_EQ(Pane(kCharacterInstance, Part(1, "Chara_IMG"))->GetWidth(), 200);
    EXPECT_EQ(Pane(kCharacterInstance, Part(1, "Cursor_ON"))->GetHeight(), 300);

    ASSERT_NE(Registered(kImageInstance, "p0"), nullptr) << "the page set is bound into the layout";
    EXPECT_EQ(Assigned(kImageInstance, Part(0, "sample")), Registered(kImageInstance, "p0"));
    EXPECT_EQ(Assigned(kImageInstance, Part(2, "sample")), Registered(kImageInstance, "p2"));
    uint32_t width = 0;
    uint32_t height = 0;
    Layout(kImageInstance)->GetResourceSize(&width, &height, Registered(kImageInstance, "p2"));
    EXPECT_EQ(width, 40u);
    EXPECT_EQ(height, 20u);
}

TEST_F(ArtWorkWindowTest, AnEntryPastThePaneRangeGetsTheLargestSize)
{
    // A size beyond 16 bits is held at the largest pane size, not wrapped.
    constexpr DigitalArtBookRecord kHugeRecords[] = {
        {0, 1, 0, 0, 0, 0, 1.0e6f, 40000.0f, "p0", "", 0, 0, 0, 0, "", -1, -1, 0, 0},
    };
    Book().BuildCatalogue(kHugeRecords, static_cast<int32_t>(std::size(kHugeRecords)));
    LoadCurrentPage(0, 1);
    image->Open(0, 1);
    Step(40);
    constexpr int32_t kLargestPaneSize = 32767;
    EXPECT_EQ(Pane(kImageInstance, Part(0, "sample"))->GetWidth(), kLargestPaneSize);
    EXPECT_EQ(Pane(kImageInstance, Part(0, "sample"))->GetHeight(), kLargestPaneSize);
    EXPECT_EQ(Pane(kImageInstance, Part(0, "Window"))->GetWidth(), kLargestPaneSize);
}

TEST_F(ArtWorkWindowTest, AKindOneCharacterShowsItsHighlightPicture)
{
    LoadCurrentPage(0, 2);
    OpenBoth(0, 2);
    EXPECT_TRUE(WindowShown(kCharacterInstance, 1));
    EXPECT_NE(Assigned(kCharacterInstance, Part(1, "Cursor_ON")), nullptr);
    EXPECT_EQ(Assigned(kCharacterInstance, Part(1, "Cursor_ON")), Registered(kCharacterInstance, "c3h"));
    EXPECT_EQ(Assigned(kCharacterInstance, Part(1, "Chara_IMG")), Registered(kCharacterInstance, "c3"));
    EXPECT_EQ(Assigned(kImageInstance, Part(0, "sample")), Registered(kImageInstance, "p3"));
}

TEST_F(ArtWorkWindowTest, APictureTheCurrentSetDoesNotHoldLeavesThePaneEmpty)
{
    LoadCurrentPage(0, 1);
    OpenBoth(0, 1);
    ASSERT_NE(Assigned(kImageInstance, Part(0, "sample")), nullptr);
    ASSERT_NE(Assigned(kCharacterInstance, Part(1, "Chara_IMG")), nullptr);
    image->Close(0, 1);
    character->Close(0, 1);
    Step(40);
    // Page 2 while the current set still holds page 1.
    ASSERT_STREQ(Book().GetRegisteredTextureName("p3"), "");
    OpenBoth(0, 2);
    EXPECT_TRUE(WindowShown(kImageInstance, 0));
    EXPECT_EQ(Assigned(kImageInstance, Part(0, "sample")), nullptr) << "not the picture of the page before";
    EXPECT_TRUE(WindowShown(kCharacterInstance, 1));
    EXPECT_EQ(Assigned(kCharacterInstance, Part(1, "Chara_IMG")), nullptr);
    EXPECT_EQ(Assigned(kCharacterInstance, Part(1, "Cursor_ON")), nullptr);
}

TEST_F(ArtWorkWindowTest, APageOfMoreThanSixEntriesShowsTheFirstSix)
{
    image->Open(1, 1);
    Step(40);
    for (int32_t i = 0; i < DABArtWorkWindowLayout::kWindowCount; ++i)
        EXPECT_TRUE(WindowShown(kImageInstance, i)) << i;
    EXPECT_EQ(Pane(kImageInstance, Part(6, "sample")), nullptr) << "no seventh window";
    image->Close(1, 1);
    EXPECT_TRUE(rig.Playing(Part(5, "FO_ALL").c_str(), kImageInstance));
}

TEST_F(ArtWorkWindowTest, WindowsFadeInAndOutAndStayDrawnUntilCleanup)
{
    LoadCurrentPage(0, 1);
    image->Open(0, 1);
    Step();
    ASSERT_EQ(image->GetState(), DABArtWorkWindowLayout::kPageBuilt);
    Step();
    EXPECT_EQ(image->GetState(), DABArtWorkWindowLayout::kFadingIn);
    EXPECT_TRUE(rig.Playing(Part(0, "FI_ALL").c_str(), kImageInstance));
    EXPECT_TRUE(rig.Playing(Part(2, "FI_ALL").c_str(), kImageInstance));
    EXPECT_EQ(rig.FindAnimation(Part(1, "FI_ALL").c_str(), kImageInstance), nullptr) << "only the shown windows";
    // The fade-in took its first step in the update that started it.
    Step(testsupport::kArtBookAnimationSteps - 1);
    EXPECT_TRUE(image->IsBusy());
    Step();
    EXPECT_EQ(image->GetState(), DABArtWorkWindowLayout::kSettled);
    EXPECT_FALSE(image->IsBusy());

    image->Close(0, 1);
    EXPECT_EQ(image->GetState(), DABArtWorkWindowLayout::kFadingOut);
    EXPECT_TRUE(rig.Playing(Part(0, "FO_ALL").c_str(), kImageInstance));
    EXPECT_EQ(rig.FindAnimation(Part(1, "FO_ALL").c_str(), kImageInstance), nullptr);
    Step(40);
    EXPECT_EQ(image->GetState(), DABArtWorkWindowLayout::kSettled);
    EXPECT_TRUE(Queued(image)) << "faded out, still drawn";
    image->Cleanup();
    EXPECT_FALSE(Queued(image));
    EXPECT_FALSE(image->IsBusy());
}

}  // namespace
