// The caption layout's pictures and text: key pictures by keyboard layout,
// keys without a name, and the caption text of a message id.
#include "layout/caption/btn_caption_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "layout/caption/btn_caption_keys.h"
#include "character/option/option_manager.h"
#include "prg/layout/caption/caption_rig.h"
#include "qmgl/scl/pane/text/text_box_pane.h"

namespace {

using Layout::BtnCaptionLayout;

// Key indexes of the key configuration.
constexpr int32_t kKeyW = 43;
constexpr int32_t kKeyY = 45;
constexpr int32_t kNoKeyName = 99;
constexpr int32_t kPastTheTable = 150;

class BtnCaptionLayoutTest : public captiontest::CaptionRig {
protected:
    void TearDown() override
    {
        caption.reset();
        Menu::OptionManager::GetInstance()->SetDefaults();
        CaptionRig::TearDown();
    }
    BtnCaptionLayout& Make()
    {
        caption.emplace(&instance);
        return *caption;
    }
    static void Assign(int32_t action, int32_t key) { Menu::OptionManager::GetInstance()->SetKeyAssignment(action, key); }
    std::u16string CaptionText() const
    {
        const auto* pane = static_cast<const qmgl::scl::CTextBoxPane*>(Pane("caption_text"));
        const char16_t* text = pane->GetCurrentText();
        return text != nullptr ? std::u16string(text) : u"<null>";
    }

    std::optional<BtnCaptionLayout> caption;
};

TEST_F(BtnCaptionLayoutTest, GermanKeyPicturesSwapYAndZButTheStickKeepsItsKeys)
{
    host::os::SetKeyboardLayout(host::os::kKeyboardLayoutGerman);
    Assign(7, kKeyY);   // the "zr" pictures of kinds 3 and 4
    Assign(15, kKeyY);  // "cmn_button_rstk_00"
    BtnCaptionLayout& layout = Make();
    layout.BindButtonPictures(true);
    for (const char* slot : {"00_", "01_"}) {
        const std::string off = std::string(slot) + "cmn_button_zr_off";
        const std::string on = std::string(slot) + "cmn_button_zr_hold_on";
        EXPECT_EQ(Picture(off.c_str()), Entry("btn_PCKey_Z_off")) << off;
        EXPECT_EQ(Picture(on.c_str()), Entry("btn_PCKey_Z_on")) << on;
    }
    EXPECT_EQ(Picture("00_cmn_button_rstk_00"), Entry("btn_PCKey_Y_off")) << "no replacement for the stick";
    EXPECT_STREQ(BtnCaptionLayout::GetIconKeyName(3, 0), "Y") << "the configured key, before the layout's rule";

    host::os::SetKeyboardLayout(host::os::kKeyboardLayoutFrench);
    Assign(7, kKeyW);
    layout.BindButtonPictures(true);
    EXPECT_EQ(Picture("00_cmn_button_zr_off"), Entry("btn_PCKey_Z_off")) << "French W";

    layout.BindButtonPictures(false);
    EXPECT_EQ(Picture("00_cmn_button_zr_off"), Entry("cmn_button_zr_off"));
    EXPECT_EQ(Picture("01_cmn_button_rstk_00"), Entry("cmn_button_rstk_00"));
}

// A stored key index of 99 has no name, and one of 103-255 lies past the
// name table: neither binds anything (nor reads past the table).
TEST_F(BtnCaptionLayoutTest, KeysWithoutANameBindNothing)
{
    BtnCaptionLayout& layout = Make();
    layout.BindButtonPictures(false);
    Assign(1, kNoKeyName);      // "maru"
    Assign(3, kPastTheTable);   // "x"
    Assign(7, 255);             // "zr"
    layout.BindButtonPictures(true);
    EXPECT_EQ(Picture("00_cmn_button_maru_on"), Entry("cmn_button_maru_on")) << "kept";
    EXPECT_EQ(Picture("01_cmn_button_x_off"), Entry("cmn_button_x_off")) << "kept";
    EXPECT_EQ(Picture("00_cmn_button_zr_hold_off"), Entry("cmn_button_zr_hold_off")) << "kept";
    EXPECT_EQ(BtnCaptionLayout::GetIconKeyName(1, 0), nullptr);
    EXPECT_EQ(BtnCaptionLayout::GetIconKeyName(2, 1), nullptr);
    EXPECT_STREQ(BtnCaptionLayout::GetIconKeyName(10, 0), "btn_PCKey_%s_off") << "a kind without an action";
    EXPECT_STREQ(BtnCaptionLayout::GetIconKeyName(0, 4), "btn_PCKey_%s_off");
}

TEST_F(BtnCaptionLayoutTest, TheCaptionTextShowsWithAnIconAndAMessageAndKeepsItsTextWhenHidden)
{
    BtnCaptionLayout& layout = Make();
    EXPECT_FALSE(Visible("caption_text"));
    BtnCaptionLayout::SetCaptionText(Pane("caption_text"), 0, -5);
    EXPECT_EQ(CaptionText(), u" ") << "a negative id writes a space";
    Layout::CaptionRecord record;
    record.iconKinds[0] = 3;
    record.messageId = -1;
    layout.Apply(record);
    EXPECT_FALSE(Visible("caption_text"));
    EXPECT_EQ(CaptionText(), u" ") << "kept";
    BtnCaptionLayout::SetCaptionText(nullptr, 0, 4);  // no pane: nothing
}

// A write stores the box's extent from its size at that moment: a box grown
// after the first write keeps its old extent for as long as nothing is
// written again.
TEST_F(BtnCaptionLayoutTest, TheSameCaptionTextIsNotWrittenAgain)
{
    Make();
    auto* box = static_cast<qmgl::scl::CTextBoxPane*>(Pane("caption_text"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->GetExtentAccess()->Create());
    const auto extentWidth = [&] {
        int32_t extent[2] = {-1, -1};
        EXPECT_TRUE(box->GetExtentAccess()->GetTextExtent(extent));
        return extent[0];
    };
    BtnCaptionLayout::SetCaptionText(box, 0, -1);
    ASSERT_EQ(CaptionText(), u" ");
    const int16_t width = box->GetWidth();
    EXPECT_EQ(extentWidth(), width);
    box->SetSize(static_cast<int16_t>(width + 10), box->GetHeight());
    for (int32_t step = 0; step < 3; ++step)
        BtnCaptionLayout::SetCaptionText(box, 0, -1);
    EXPECT_EQ(extentWidth(), width) << "the same text again is no write";
    // Another text in the box, as another writer leaves it: the caption's comes back.
    box->SetText(u"  ", 2);
    box->SetSize(static_cast<int16_t>(width + 20), box->GetHeight());
    BtnCaptionLayout::SetCaptionText(box, 0, -1);
    EXPECT_EQ(CaptionText(), u" ");
    EXPECT_EQ(extentWidth(), width + 20) << "written once the text differs";
}

TEST(BtnCaptionKeys, KeyNamesAndLayoutReplacements)
{
    struct Name {
        int32_t index;
        const char* name;
    };
    const Name names[] = {{0, "F1"},          {10, "F11"},      {20, "Up"},     {21, "A"},          {46, "Z"},
                          {47, "1"},          {56, "0"},        {57, "enter"},  {62, "Minus"},      {72, "BACKSLASH"},
                          {81, "NUMPADENTER"}, {91, "NUMPAD0"}, {98, "Alt_R"},  {99, nullptr},      {100, "Mouse_L"},
                          {102, "Mouse_Mid"}, {103, nullptr},   {-1, nullptr},  {255, nullptr}};
    for (const Name& n : names) {
        const char* got = Layout::GetCaptionKeyName(n.index);
        if (n.name == nullptr)
            EXPECT_EQ(got, nullptr) << n.index;
        else
            EXPECT_STREQ(got, n.name) << n.index;
    }
    struct Replacement {
        uint32_t layout;
        const char* from;
        const char* to;
    };
    const Replacement rows[] = {
        {host::os::kKeyboardLayoutGerman, "Y", "Z"},
        {host::os::kKeyboardLayoutGerman, "Z", "Y"},
        {host::os::kKeyboardLayoutGerman, "EQUALS", "APOSTROPHE"},
        {host::os::kKeyboardLayoutGerman, "APOSTROPHE", "COLON"},  // the first row only
        {host::os::kKeyboardLayoutGerman, "RBRACKET", "LBRACKET"},
        {host::os::kKeyboardLayoutFrench, "W", "Z"},
        {host::os::kKeyboardLayoutFrench, "Y", "Y"},
        {host::os::kKeyboardLayoutUnitedKingdom, "BACKSLASH", "AT"},
        {host::os::kKeyboardLayoutUnitedKingdom, "Z", "Z"},
        {host::os::kKeyboardLayoutUnitedStates, "BACKSLASH", "BACKSLASH"},
        {host::os::kKeyboardLayoutJapanese, "Y", "Y"},
    };
    for (const Replacement& r : rows)
        EXPECT_STREQ(Layout::ReplaceCaptionKeyName(r.from, r.layout), r.to) << r.layout << " " << r.from;
    EXPECT_EQ(Layout::ReplaceCaptionKeyName(nullptr, host::os::kKeyboardLayoutGerman), nullptr);

    const int32_t actions[][3] = {{0, 0, 15}, {0, 1, 17}, {0, 2, 18}, {0, 3, 16}, {3, 1, 7},
                                  {4, 0, 7},  {8, 0, 5},  {9, 1, 5},  {6, 0, 4},  {10, 0, -1}};
    for (const auto& a : actions)
        EXPECT_EQ(Layout::GetCaptionIconAction(a[0], a[1]), a[2]) << a[0] << "/" << a[1];
}

}  // namespace
