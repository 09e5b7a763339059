// Texts for players without a pad: keyboard message ids and widened button
// glyphs; and the linearised colours of text panes.
#include "layout/text/layout_text_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u16string Widen(const std::u16string& text)
{
    std::vector<char16_t> out(Layout::GetWidenedLength(text.c_str()) + 1);
    EXPECT_TRUE(Layout::WidenButtonGlyphs(text.c_str(), out.data(), out.size()));
    return out.data();
}

TEST(LayoutTextRulesTest, MessageIdsHaveKeyboardVersionsOnlyWithoutAPad)
{
    EXPECT_EQ(Layout::RemapMessageId(2015, false), 2136);
    EXPECT_EQ(Layout::RemapMessageId(2015, true), 2015);
    EXPECT_EQ(Layout::RemapMessageId(443, false), 21275);
    EXPECT_EQ(Layout::RemapMessageId(444, false), 444);
}

TEST(LayoutTextRulesTest, ButtonGlyphsWidenIntoKeyGlyphs)
{
    EXPECT_EQ(Widen(u"^20~09~"), u"^20~44~^20~45~^20~43~^20~46~");
    EXPECT_EQ(Widen(u"Press ^20~18~ or ^20~24~."), u"Press ^20~51~^20~52~ or ^20~49~^20~50~.");
    EXPECT_EQ(Widen(u"^20~30~ ^20~0"), u"^20~30~ ^20~0") << "other codes and a cut code stay";
    EXPECT_TRUE(Layout::HasWideningGlyphs(u"a^20~10~"));
    EXPECT_FALSE(Layout::HasWideningGlyphs(u"a^20~11~"));
    EXPECT_FALSE(Layout::HasWideningGlyphs(nullptr));
}

TEST(LayoutTextRulesTest, AFullPageOfGlyphsWidensWhole)
{
    std::u16string page;
    for (int i = 0; i < 146; ++i)
        page += u"^20~00~";
    const std::u16string widened = Widen(page);
    EXPECT_EQ(widened.size(), 4088u);
    EXPECT_EQ(widened.substr(widened.size() - 28), u"^20~51~^20~53~^20~52~^20~54~");
    char16_t small[16];
    EXPECT_FALSE(Layout::WidenButtonGlyphs(page.c_str(), small, 16)) << "too small a buffer takes nothing";
    EXPECT_EQ(small[0], 0);
}

TEST(LayoutTextRulesTest, TextPaneColoursAreLinearised)
{
    const Layout::TextColour colour = Layout::ToTextPaneColour(255, 128, 0);
    EXPECT_EQ(colour.r, 255);
    EXPECT_EQ(colour.g, 55);
    EXPECT_EQ(colour.b, 0);
    EXPECT_EQ(colour.a, 255);
}

}  // namespace
