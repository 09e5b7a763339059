#include "layout/text/font_system.h"

#include <gtest/gtest.h>

#include <string>

#include "character/option/option_manager.h"
#include "prg/system/loader_fixture.h"

namespace {

class FontSystemTest : public qmtest::LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        Menu::OptionManager::GetInstance()->SetTextLanguage(0);
    }
    void TearDown() override
    {
        fonts.ReleaseAll();
        Menu::OptionManager::GetInstance()->SetTextLanguage(0);
        LoaderFixture::TearDown();
    }

    void WriteAllFiles()
    {
        temp.Write("layout/btn_texture/btn_tex.qslt", Pattern(100, 1));
        temp.Write("font/JP/Font_default.g1n", Pattern(200, 2));
        temp.Write("font/TC/Font_TC.g1n", Pattern(300, 3));
        temp.Write("font/SC/Font_SC.g1n", Pattern(400, 4));
    }

    // Steps the loaders until every job has run (reads only, no set-up).
    void ReadAll()
    {
        while (first->HasWork() || second->HasWork()) {
            first->Step(second);
            Drain();
        }
    }

    std::string PathOf(int32_t index) const
    {
        const Font::FontDataResource* entry = fonts.GetEntry(index);
        return entry != nullptr ? entry->path : "";
    }

    Font::FontSystem fonts;
};

TEST(FontFileTable, RowsByLanguage)
{
    struct Case {
        int32_t language;
        const char* font;  // null: no row
    };
    const Case cases[] = {
        {0, "RES:/font/JP/Font_default.g1n"}, {3, "RES:/font/JP/Font_default.g1n"},
        {4, "RES:/font/TC/Font_TC.g1n"},      {5, "RES:/font/SC/Font_SC.g1n"},
        {6, nullptr},                         {-1, nullptr},
    };
    for (const Case& c : cases) {
        Font::FontFileRow rows[Font::kFontEntryCount] = {};
        const bool found = Font::FontSystem::GetFileTable(c.language, rows);
        ASSERT_EQ(found, c.font != nullptr) << c.language;
        if (found) {
            EXPECT_STREQ(rows[0].path, "RES:/layout/btn_texture/btn_tex.qslt") << c.language;
            EXPECT_STREQ(rows[1].path, c.font) << c.language;
        }
    }
}

TEST_F(FontSystemTest, LanguageFourLoadsTheTraditionalChineseFont)
{
    WriteAllFiles();
    Menu::OptionManager::GetInstance()->SetTextLanguage(4);
    fonts.LoadAll();
    EXPECT_EQ(PathOf(0), "RES:/layout/btn_texture/btn_tex.qslt");
    EXPECT_EQ(PathOf(1), "RES:/font/TC/Font_TC.g1n");
    EXPECT_EQ(fonts.GetImage(0), nullptr);  // nothing started yet
    EXPECT_FALSE(fonts.IsReady());
}

TEST_F(FontSystemTest, EntryZeroStartsAStepBeforeEntryOne)
{
    WriteAllFiles();
    fonts.LoadAll();
    EXPECT_EQ(first->GetPendingCount(), 2);
    first->Step(second);
    EXPECT_EQ(first->GetPendingCount(), 1);
    EXPECT_NE(fonts.GetImage(0), nullptr);
    EXPECT_EQ(fonts.GetImage(1), nullptr);
    Drain();
    first->Step(second);
    EXPECT_NE(fonts.GetImage(1), nullptr);
}

TEST_F(FontSystemTest, ReadyOnlyAfterFourRenderPassesAtTheHead)
{
    WriteAllFiles();
    fonts.LoadAll();
    ReadAll();
    // Entry 0 is at the head first, then entry 1: four passes each.
    int32_t passes = 0;
    while (!fonts.IsReady() && passes < 20) {
        EXPECT_FALSE(fonts.GetEntry(1)->IsSetUp()) << passes;
        queue->ProcessGraphics(nullptr);
        ++passes;
    }
    EXPECT_EQ(passes, 8);
    ASSERT_TRUE(fonts.IsReady());
    EXPECT_EQ(fonts.GetSize(1), 200);
    EXPECT_EQ(fonts.GetImage(1)[0], Pattern(200, 2)[0]);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(fonts.GetImage(1)) % Font::kFontImageAlignment, 0u);
}

TEST_F(FontSystemTest, ReloadAfterALanguageSwitchKeepsEntryZero)
{
    WriteAllFiles();
    Menu::OptionManager::GetInstance()->SetTextLanguage(1);
    fonts.LoadAll();
    ReadAll();
    const Font::FontDataResource* buttons = fonts.GetEntry(0);
    Menu::OptionManager::GetInstance()->SetTextLanguage(5);
    fonts.Release(1);
    fonts.Reload(1);
    EXPECT_EQ(fonts.GetEntry(0), buttons);
    EXPECT_EQ(PathOf(1), "RES:/font/SC/Font_SC.g1n");
    ReadAll();
    for (int i = 0; i < 16 && !fonts.IsReady(); ++i)
        queue->ProcessGraphics(nullptr);
    EXPECT_TRUE(fonts.IsReady());
    EXPECT_EQ(fonts.GetSize(1), 400);
}

TEST_F(FontSystemTest, EntryReleasedBeforeItsJobStartsLeavesNothingQueued)
{
    WriteAllFiles();
    fonts.LoadAll();
    fonts.Release(1);
    fonts.Reload(0);  // replaces a waiting entry 0 as well
    EXPECT_EQ(first->GetPendingCount(), 1);
    ReadAll();
    for (int i = 0; i < 8; ++i)
        queue->ProcessGraphics(nullptr);
    EXPECT_EQ(fonts.GetEntry(1), nullptr);
    EXPECT_FALSE(fonts.IsReady());
    EXPECT_TRUE(fonts.GetEntry(0)->IsSetUp());
    EXPECT_EQ(queue->CountGraphicsDestroys(), 0);
}

TEST_F(FontSystemTest, MissingFontIsSetUpButHandsOutNoImage)
{
    temp.Write("layout/btn_texture/btn_tex.qslt", Pattern(100, 1));
    fonts.LoadAll();
    ReadAll();
    for (int i = 0; i < 8; ++i)
        queue->ProcessGraphics(nullptr);
    EXPECT_TRUE(fonts.IsReady());
    EXPECT_TRUE(fonts.IsFailed(1));
    EXPECT_FALSE(fonts.IsFailed(0));
    EXPECT_EQ(fonts.GetImage(1), nullptr);
    EXPECT_NE(fonts.GetImage(0), nullptr);
}

TEST_F(FontSystemTest, LanguageWithoutARowLoadsNothing)
{
    Menu::OptionManager::GetInstance()->SetTextLanguage(9);
    fonts.LoadAll();
    EXPECT_EQ(fonts.GetEntry(0), nullptr);
    EXPECT_EQ(first->GetPendingCount(), 0);
    EXPECT_FALSE(fonts.IsReady());
}

}  // namespace
