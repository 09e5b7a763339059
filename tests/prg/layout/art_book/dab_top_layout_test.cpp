// The top shelf on a layout built in memory: its titles and logos per text
// language and regional flag, the reversed open and close animations, the
// shelf's pose, package moves with their shoulder marks, the chapter rows,
// and indices outside the tables doing nothing.
#include "layout/art_book/dab_top_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "prg/layout/art_book/art_book_layout_rig.h"

namespace {

using Layout::DABTopLayout;
using Layout::DABWindowState;
using testsupport::kArtBookAnimationFrames;
using ShelfNames = std::vector<std::string>;

class DABTopLayoutTest : public artbooklayouttest::ArtBookLayoutRig {
protected:
    void TearDown() override
    {
        top.reset();
        ArtBookLayoutRig::TearDown();
    }
    void Build()
    {
        layouts.Build(0, testsupport::ArtBookTopPanes(), testsupport::ArtBookTopAnimations());
        top = std::make_unique<DABTopLayout>(layouts.Instance(0));
        top->Setup();
    }
    // Every animation of the shelf that is running.
    ShelfNames Running() const
    {
        ShelfNames names;
        for (const testsupport::AnimationSpec& spec : testsupport::ArtBookTopAnimations())
            names.push_back(spec.name);
        return PlayingOf(names);
    }

    std::unique_ptr<DABTopLayout> top;
};

TEST_F(DABTopLayoutTest, TitlesAndLogosFollowTheTextLanguageAndTheRegionalFlag)
{
    struct Case {
        uint16_t language;
        bool regional;
        int32_t firstTitle;
        bool japanese;
        bool english;
        bool french;
    };
    const Case cases[] = {
        {1, false, 22044, false, false, true}, {1, true, 20021, false, true, false},
        {0, false, 22044, true, false, false}, {0, true, 22044, true, false, false},
        {4, false, 20021, false, true, false}, {5, true, 20021, false, true, false},
        {2, true, 22044, false, false, true},  {3, true, 22044, false, false, true},
        {2, false, 22044, false, false, true}, {5, false, 20021, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "language " << c.language << " regional " << c.regional);
        Menu::OptionManager::GetInstance()->SetTextLanguage(c.language);
        SetRegionalTitleVariant(c.regional);
        layouttest::ScreenLayoutRig rig;
        rig.Build(0, testsupport::ArtBookTopPanes(), testsupport::ArtBookTopAnimations());
        DABTopLayout shelf(rig.Instance(0));
        shelf.Setup();
        const auto* layout = static_cast<const qmgl::scl::CLayout*>(rig.LayoutOf(0));
        const ShelfNames titles = testsupport::ArtBookNumbered("TITLE_TEXT_", 1, 4);
        for (int32_t i = 0; i < 4; ++i) {
            const std::string id = std::to_string(c.firstTitle + i);
            EXPECT_EQ(testsupport::ArtBookPaneText(layout, titles[i].c_str()), std::u16string(id.begin(), id.end()));
        }
        EXPECT_EQ(testsupport::ArtBookPaneShown(layout, "Null_JP_LOGO"), c.japanese);
        EXPECT_EQ(testsupport::ArtBookPaneShown(layout, "Null_EN_LOGO"), c.english);
        EXPECT_EQ(testsupport::ArtBookPaneShown(layout, "Null_FR_LOGO"), c.french);
        ReleaseNow(rig);
    }
}

TEST_F(DABTopLayoutTest, SetupPosesTheShelfAndOpenPullsTheSelectedPackageOut)
{
    Build();
    EXPECT_EQ(top->drawPriority, 10);
    EXPECT_FLOAT_EQ(Frame("package_01_IN"), 0.0f) << "the selected package stays out";
    for (const char* name : {"package_02_IN", "package_03_IN", "package_04_IN"})
        EXPECT_FLOAT_EQ(Frame(name), static_cast<float>(kArtBookAnimationFrames)) << name;
    EXPECT_TRUE(Running().empty()) << "posed, not played";
    EXPECT_FALSE(Shown("Null_ON_Object"));
    EXPECT_FALSE(Shown("Null_ON_Object_05"));
    EXPECT_EQ(Text("btn_LB"), u"20011");
    EXPECT_EQ(Text("btn_RB"), u"20012");
    EXPECT_EQ(Text("btn_06"), u"20013");
    EXPECT_EQ(Text("btn_06N"), u"20013");

    top->Open();
    EXPECT_EQ(Running(), (ShelfNames{"FO_ALL", "cursor_01_IN", "package_01_OUT"})) << "the top opens with FO_ALL";
    EXPECT_TRUE(Shown("package_image_01"));
    EXPECT_TRUE(top->IsBusy());
    for (int32_t i = 0; i <= testsupport::kArtBookAnimationSteps; ++i)
        top->Update();
    EXPECT_EQ(top->GetState(), DABWindowState::kShown);
    top->Close();
    EXPECT_EQ(Running(), ShelfNames{"FI_ALL"}) << "and closes with FI_ALL";
    EXPECT_EQ(top->GetState(), DABWindowState::kClosing);
}

TEST_F(DABTopLayoutTest, APackageMoveHandsTheHighlightOverWithTheShoulderMarkOfItsDirection)
{
    Build();
    top->SelectPackage(0);
    EXPECT_TRUE(Running().empty()) << "the selected package plays nothing";
    top->SelectPackage(2);
    EXPECT_EQ(Running(), (ShelfNames{"BTN_RB_ON", "cursor_03_IN", "cursor_01_OUT", "package_01_IN", "package_03_OUT"}));
    for (int32_t i = 0; i <= testsupport::kArtBookAnimationSteps; ++i)
        layouts.Instance(0)->AdvanceFrame();
    ASSERT_TRUE(Running().empty());

    top->SelectPackage(1);
    EXPECT_EQ(Running(), (ShelfNames{"BTN_LB_ON", "cursor_02_IN", "cursor_03_OUT", "package_03_IN", "package_02_OUT"}));
    EXPECT_TRUE(Shown("package_image_02"));
    EXPECT_TRUE(Shown("package_image_03"));
    EXPECT_EQ(top->GetSelectedPackage(), 1);
}

TEST_F(DABTopLayoutTest, PackagesAndRowsOutsideTheTablesDoNothing)
{
    Build();
    for (int32_t package : {-1, 4, 100}) {
        top->SelectPackage(package);
        EXPECT_EQ(top->GetSelectedPackage(), 0) << package;
    }
    top->SetChapterRow(2);
    for (int32_t row : {-1, 5}) {
        top->SetChapterRow(row);
        top->MoveChapterRow(row);
        EXPECT_EQ(top->GetChapterRow(), 2) << row;
    }
    EXPECT_EQ(Running(), (ShelfNames{"Chapter_text_on_03_IN", "LIST_03_ON_LOOP"}));
}

TEST_F(DABTopLayoutTest, MovingTheRowFadesTheOldTextAndKeepsItsListRunning)
{
    Build();
    top->SetChapterRow(1);
    EXPECT_EQ(Running(), (ShelfNames{"Chapter_text_on_02_IN", "LIST_02_ON_LOOP"}));
    EXPECT_TRUE(Shown("Null_ON_Object_02"));
    top->MoveChapterRow(2);
    EXPECT_EQ(Running(), (ShelfNames{"Chapter_text_on_03_IN", "Chapter_text_on_02_OUT", "LIST_02_ON_LOOP",
                                "LIST_03_ON_LOOP"}));
    EXPECT_FLOAT_EQ(Frame("Chapter_text_on_02_OUT"), 0.0f);
    EXPECT_TRUE(Shown("Null_ON_Object_03"));
    EXPECT_EQ(top->GetChapterRow(), 2);
}

}  // namespace
