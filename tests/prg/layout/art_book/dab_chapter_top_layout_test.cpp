// The chapter cover on a layout built in memory: what Open shows for a
// chapter and category, when it stops being busy, chapters and categories
// outside the tables, and the English logos of the regional variant.
#include "layout/art_book/dab_chapter_top_layout.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "layout/art_book/dab_chapter_cover_names.h"
#include "prg/layout/art_book/art_book_layout_rig.h"

namespace {

using Layout::DABChapterTopLayout;
using Layout::DABWindowState;

class DABChapterTopLayoutTest : public artbooklayouttest::ArtBookLayoutRig {
protected:
    void TearDown() override
    {
        cover.reset();
        ArtBookLayoutRig::TearDown();
    }
    void Build()
    {
        layouts.Build(0, testsupport::ArtBookChapterCoverPanes(), testsupport::ArtBookChapterCoverAnimations());
        testsupport::AddArtBookTextures(layouts.Instance(0)->GetLayout(), testsupport::ArtBookChapterCoverTextures(),
                                        testsupport::ArtBookChapterCoverTexturePanes());
        cover = std::make_unique<DABChapterTopLayout>(layouts.Instance(0));
        cover->Setup();
    }
    // The texture each pane of `panes` shows ("" for none).
    std::vector<std::string> Textures(const char* (*pane)(int32_t)) const
    {
        std::vector<std::string> shown;
        for (int32_t chapter = 0; chapter < Layout::kDABChapterCount; ++chapter)
            shown.push_back(testsupport::ArtBookPaneTexture(LayoutAt(0), pane(chapter),
                                                            testsupport::ArtBookChapterCoverTextures()));
        return shown;
    }
    std::vector<std::string> Titles() const { return PlayingOf({"TITLE_1", "TITLE_2", "TITLE_3", "TITLE_4"}); }

    std::unique_ptr<DABChapterTopLayout> cover;
};

TEST_F(DABChapterTopLayoutTest, ACoverShowsItsChaptersTitleAndTheCategorysPicture)
{
    Build();
    EXPECT_EQ(cover->drawPriority, 11);
    EXPECT_FALSE(Shown("ChapterCover_sample"));
    cover->Open(2, 1);
    EXPECT_EQ(Titles(), std::vector<std::string>{"TITLE_3"});
    EXPECT_EQ(Text("Chapter_NUM"), u"20020");
    EXPECT_EQ(Text("Chapter_title"), u"20031");
    EXPECT_EQ(Textures(Layout::DABCoverImagePane),
              (std::vector<std::string>{"", "", "cover_design_ch03", ""}));
    EXPECT_TRUE(Playing("FI_ALL"));

    // Busy until the update after FI_ALL has ended, not in the one that ends it.
    for (int32_t i = 0; i < testsupport::kArtBookAnimationSteps; ++i) {
        cover->Update();
        EXPECT_TRUE(cover->IsBusy()) << i;
    }
    EXPECT_FALSE(Playing("FI_ALL"));
    cover->Update();
    EXPECT_FALSE(cover->IsBusy());
    cover->Close();
    EXPECT_TRUE(Playing("FO_ALL"));
    EXPECT_EQ(cover->GetState(), DABWindowState::kClosing);
}

TEST_F(DABChapterTopLayoutTest, AChapterOrCategoryOutsideTheTablesAssignsNoCover)
{
    Build();
    struct Case {
        int32_t chapter;
        int32_t category;
        std::vector<std::string> title;
    };
    const Case cases[] = {{4, 1, {}}, {-1, 0, {}}, {1, 3, {"TITLE_2"}}, {0, -1, {"TITLE_1"}}, {0, INT32_MAX, {"TITLE_1"}}};
    for (const Case& c : cases) {
        const std::u16string title = Text("Chapter_title");
        cover->Open(c.chapter, c.category);
        if (c.category < 0 || c.category >= Layout::kDABCategoryCount) {
            EXPECT_EQ(Text("Chapter_title"), title) << "no title message past the categories";
        }
        EXPECT_EQ(Textures(Layout::DABCoverImagePane), (std::vector<std::string>{"", "", "", ""}))
            << c.chapter << "/" << c.category;
        EXPECT_EQ(Titles(), c.title) << "no title beyond chapters 0-3";
        EXPECT_EQ(cover->GetState(), DABWindowState::kOpening);
    }
}

TEST_F(DABChapterTopLayoutTest, OnlyEnglishTextInTheRegionalVariantTakesTheEnglishLogos)
{
    struct Case {
        uint16_t language;
        bool regional;
        bool english;
    };
    for (const Case c : {Case{1, true, true}, Case{1, false, false}, Case{2, true, false}, Case{4, true, false}}) {
        Menu::OptionManager::GetInstance()->SetTextLanguage(c.language);
        SetRegionalTitleVariant(c.regional);
        layouts.ReleaseAll();
        cover.reset();
        Build();
        std::vector<std::string> expected(Layout::kDABChapterCount);
        for (int32_t chapter = 0; c.english && chapter < Layout::kDABChapterCount; ++chapter)
            expected[chapter] = Layout::DABCoverEnglishLogoTexture(chapter);
        EXPECT_EQ(Textures(Layout::DABCoverLogoPane), expected) << c.language << "/" << c.regional;
    }
}

}  // namespace
