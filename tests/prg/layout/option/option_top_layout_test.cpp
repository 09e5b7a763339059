// The option layout on layouts built in memory: the busy states, the key
// page's scrolling window with its icon tags (and a key byte outside the
// table), the long push of a camera row under pad 0, the pad picture's
// visibilities, the instance numbers with and without the language rows,
// the brightness bar and the return from the pad settings.
#include "layout/option/option_top_layout.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "layout/option/option_top_tables.h"
#include "character/option/option_manager.h"
#include "prg/menu/menu_state_rig.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "support/layout/hud_extras_layout_builder.h"
#include "support/layout/option_layout_builder.h"

namespace {

using Layout::OptionTopLayout;

constexpr int32_t kOptionLeftAction = 11;
constexpr int32_t kOptionRightAction = 12;

class StateProbe final : public OptionTopLayout {
public:
    StateProbe() : OptionTopLayout(nullptr) {}
    using OptionTopLayout::SetScreenState;
};

class OptionTopLayoutTest : public menutest::MenuStateRig {
protected:
    void SetUp() override
    {
        MenuStateRig::SetUp();
        Build(false);
    }
    void TearDown() override
    {
        option.reset();
        TearDownRig();
    }
    void Build(bool fromTitle)
    {
        option.reset();
        Menu::OptionManager::GetInstance()->SetOpenedFromTitle(fromTitle);
        layouts = std::make_unique<layouttest::ScreenLayoutRig>();
        layouts->Build(0, testsupport::OptionTopPanes(), testsupport::OptionTopAnimations());
        option = std::make_unique<OptionTopLayout>(layouts->Instance(0));
        const std::vector<testsupport::PaneSpec> parts = testsupport::OptionTopPartPanes();
        for (int32_t slot = 0; slot < 5; ++slot) {
            layouts->Build(slot + 1, parts[slot], testsupport::OptionTopPartAnimations());
            option->SetPartSlot(slot, layouts->Instance(slot + 1));
        }
        option->Setup();
    }
    void Settle()
    {
        for (int32_t i = 0; i < 200 && option->IsBusy(); ++i)
            option->Update();
        ASSERT_FALSE(option->IsBusy());
    }
    std::u16string PartText(Layout::LayoutObject& handle, const char* pane) const
    {
        const std::string name = Layout::MakePartName(handle.GetPartIndex(), pane);
        const auto* box = static_cast<const qmgl::scl::CTextBoxPane*>(layouts->Pane(name.c_str()));
        const char16_t* text = box != nullptr ? box->GetCurrentText() : nullptr;
        return text != nullptr ? std::u16string(text) : u"";
    }
    std::u16string KeyLabel(int32_t row) { return PartText(option->KeyLabel(row), "TextBox_AA_L"); }
    std::u16string KeyValue(int32_t row) { return PartText(option->KeyLabel(row), "TextBox_AA_R"); }
    static bool Current(Layout::LayoutObject& handle, const char* name)
    {
        const qmgl::scl::CAnimation* animation = handle.GetCurrentAnimation();
        const std::string full = Layout::MakePartName(handle.GetPartIndex(), name);
        return animation != nullptr && animation->GetResource() != nullptr &&
               animation->GetResource()->HasName(full.c_str());
    }
    static float Frame(Layout::LayoutObject& handle)
    {
        return handle.GetCurrentAnimation() != nullptr ? handle.GetCurrentAnimation()->GetFrame() : -1.0f;
    }
    bool Shown(const char* pane) const { return testsupport::ShownItself(layouts->Pane(pane)); }

    std::unique_ptr<OptionTopLayout> option;
};

TEST_F(OptionTopLayoutTest, IdleOnlyInTheWaitingStates)
{
    StateProbe probe;
    for (int32_t state = 0; state <= 36; ++state) {
        probe.SetScreenState(state);
        const bool idle = state == 0 || state == 2 || state == 12 || state == 17 || state == 21 || state == 27;
        EXPECT_EQ(probe.IsBusy(), !idle) << state;
    }
}

TEST_F(OptionTopLayoutTest, TheKeyPageScrollsSixOfItsActions)
{
    option->OpenKeyConfigPage(0);
    EXPECT_TRUE(Menu::OptionManager::GetInstance()->IsKeyConfigScreenOpen());
    Settle();
    EXPECT_EQ(KeyLabel(0), u"^20~31~");
    EXPECT_EQ(KeyValue(0), u"^20~102~");
    EXPECT_EQ(KeyLabel(1), u"^20~40~");
    EXPECT_EQ(KeyValue(1), u"^20~125~");
    for (int32_t action = 1; action <= 5; ++action)
        option->SelectKeyConfigRow(action, false);
    ASSERT_EQ(option->GetCursorRow(), 5);
    option->SelectKeyConfigRow(6, false);
    EXPECT_EQ(option->GetCursorRow(), 5);
    EXPECT_EQ(KeyLabel(0), Layout::OptionActionIconTag(1));
    EXPECT_EQ(KeyLabel(5), Layout::OptionActionIconTag(6));
    option->SelectKeyConfigRow(23, true);
    EXPECT_EQ(option->GetCursorRow(), 5);
    EXPECT_EQ(KeyLabel(0), Layout::OptionActionIconTag(18));
    EXPECT_EQ(KeyLabel(5), Layout::OptionActionIconTag(23));
    option->SelectKeyConfigRow(0, true);
    EXPECT_EQ(option->GetCursorRow(), 0);
    EXPECT_EQ(KeyLabel(0), Layout::OptionActionIconTag(0));
    EXPECT_EQ(KeyLabel(5), Layout::OptionActionIconTag(5));
    option->CloseKeyConfigPage();
    EXPECT_FALSE(Menu::OptionManager::GetInstance()->IsKeyConfigScreenOpen());
}

TEST_F(OptionTopLayoutTest, IconTagsOfTheTables)
{
    EXPECT_EQ(std::u16string(Layout::OptionKeyIconTag(0)), u"^20~84~");
    EXPECT_EQ(std::u16string(Layout::OptionKeyIconTag(65)), u"^20~75~");
    EXPECT_EQ(std::u16string(Layout::OptionKeyIconTag(99)), u"^20~12~");
    EXPECT_EQ(std::u16string(Layout::OptionKeyIconTag(102)), u"^20~133~");
    EXPECT_EQ(std::u16string(Layout::OptionActionIconTag(2)), u"^20~04~");
    EXPECT_EQ(Layout::OptionKeyIconTag(103), nullptr);
    EXPECT_EQ(Layout::OptionActionIconTag(24), nullptr);
    EXPECT_EQ(Layout::OptionMessageId(83), 983);
    EXPECT_EQ(Layout::OptionMessageId(84), 0);
    EXPECT_EQ(Layout::OptionMessageId(-1), 0);
    EXPECT_EQ(Layout::OptionTopItemMessageId(5), 21079);
}

// Stored bytes index the tables unchecked: one outside them writes no text
// instead of reading past the table.
TEST_F(OptionTopLayoutTest, BytesOutsideTheTablesWriteNoText)
{
    Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    options->SetKeyAssignment(0, 200);
    option->OpenKeyConfigPage(0);
    EXPECT_EQ(KeyValue(0), u"");
    EXPECT_EQ(KeyValue(1), u"^20~125~");
    Build(true);
    options->SetTextLanguage(30);
    options->SetVoiceLanguage(7);
    option->OpenDisplaySoundPage(4);
    Settle();
}

// A stored byte just past its range shows no text, never the first entry
// of the range after it (subtitles 2 is not a voice language's name).
TEST_F(OptionTopLayoutTest, AValueJustPastItsRangeHasNoText)
{
    const Layout::OptionTextRange ranges[] = {
        Layout::kOptionOffOnRange,          Layout::kOptionButtonLayoutRange,  Layout::kOptionInvertRange,
        Layout::kOptionSubtitleDescriptionRange, Layout::kOptionVoiceLanguageRange, Layout::kOptionTextLanguageRange,
        Layout::kOptionResolutionRange,     Layout::kOptionDisplayModeRange,   Layout::kOptionQualityRange,
        Layout::kOptionEffectRange,
    };
    for (const Layout::OptionTextRange& range : ranges) {
        EXPECT_EQ(Layout::OptionMessageId(range, 0), Layout::OptionMessageId(range.first)) << range.first;
        EXPECT_EQ(Layout::OptionMessageId(range, range.count - 1),
                  Layout::OptionMessageId(range.first + range.count - 1))
            << range.first;
        EXPECT_EQ(Layout::OptionMessageId(range, range.count), 0) << range.first;
        EXPECT_EQ(Layout::OptionMessageId(range, -1), 0) << range.first;
        EXPECT_EQ(Layout::OptionMessageId(range, 255), 0) << range.first;
    }
    EXPECT_EQ(Layout::OptionMessageId(Layout::kOptionVoiceLanguageRange, 1), 874);
    EXPECT_EQ(Layout::OptionMessageId(Layout::kOptionVoiceLanguageRange, 2), 0) << "a text language's name";
}

// The pad settings show a stored layout other than 0 as layout 1, never
// an unrelated message.
TEST_F(OptionTopLayoutTest, AnyButtonLayoutOtherThanZeroShowsLayoutOne)
{
    EXPECT_EQ(Layout::OptionButtonLayoutMessageId(0), 954);
    EXPECT_EQ(Layout::OptionButtonLayoutMessageId(1), 955);
    EXPECT_EQ(Layout::OptionButtonLayoutMessageId(2), 955);
    EXPECT_EQ(Layout::OptionButtonLayoutMessageId(255), 955);
    Menu::OptionManager::GetInstance()->SetButtonLayout(200);
    option->OpenBasicPage(0, false);
    Settle();
    option->StartPadSettings();
    Settle();
    EXPECT_EQ(option->GetScreenState(), OptionTopLayout::kPadShown);
}

// Rows given from outside stay on the page's rows: the handles they index
// are read again by the push and the state machine.
TEST_F(OptionTopLayoutTest, RowsOutsideThePageAreClampedWhereStored)
{
    option->OpenCameraPage(9);
    EXPECT_EQ(option->GetCursorRow(), OptionTopLayout::kCameraRows - 1);
    Settle();
    option->SelectCameraRow(-3);
    EXPECT_EQ(option->GetCursorRow(), 0);
    option->SelectCameraRow(4);
    EXPECT_EQ(option->GetCursorRow(), OptionTopLayout::kCameraRows - 1);
    option->StartCameraChange();
    option->ChangeCameraValue(false);
    option->EndCameraChange(true);
    Settle();
    option->CloseCameraPage();
    Settle();
    option->OpenKeyConfigPage(23);
    EXPECT_EQ(option->GetCursorRow(), OptionTopLayout::kRows - 1);
    Settle();
}

// A loaded brightness step past 12 keeps the step the record had (here the
// last), so the bar stays at its end instead of seeking past the animation.
TEST_F(OptionTopLayoutTest, ALoadedBrightnessStepPastTheRangeKeepsTheBarAtItsEnd)
{
    Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    options->SetBrightnessStep(12);
    std::vector<uint8_t> area(Menu::kOptionSaveAreaSize, 0);
    std::memcpy(area.data(), &options->GetRecord(), sizeof(Menu::OptionRecord));
    area[offsetof(Menu::OptionRecord, brightnessStep)] = 200;
    options->CopyFromSaveData(area.data());
    ASSERT_EQ(options->GetBrightnessStep(), 12);
    option->OpenBrightness();
    EXPECT_FLOAT_EQ(Frame(option->BrightnessValue()), testsupport::kOptionValueFrames);
}

TEST_F(OptionTopLayoutTest, ACameraLongPushPlaysOnceAndReleasesOnce)
{
    option->OpenCameraPage(0);
    Settle();
    option->StartCameraChange();
    for (int32_t i = 0; i < 200 && option->GetScreenState() != OptionTopLayout::kCameraPushWatch; ++i)
        option->Update();
    ASSERT_EQ(option->GetScreenState(), OptionTopLayout::kCameraPushWatch);
    Layout::LayoutObject& arrows = option->CameraArrows(0);
    HoldActions({kOptionRightAction});
    option->ChangeCameraValue(false);
    ASSERT_TRUE(Current(arrows, "setB_arrow_R_LongPush"));
    option->Update();
    option->Update();
    option->ChangeCameraValue(false);
    EXPECT_TRUE(Current(arrows, "setB_arrow_R_LongPush"));
    EXPECT_GT(Frame(arrows), 0.0f) << "a repeat restarted the push";
    HoldActions({});
    option->Update();
    ASSERT_TRUE(Current(arrows, "setB_arrow_R_release"));
    option->Update();
    option->Update();
    EXPECT_TRUE(Current(arrows, "setB_arrow_R_release"));
    EXPECT_GT(Frame(arrows), 0.0f) << "the release played twice";

    HoldActions({kOptionRightAction});
    option->ChangeCameraValue(false);
    HoldActions({kOptionLeftAction});
    option->ChangeCameraValue(true);
    ASSERT_TRUE(Current(arrows, "setB_arrow_L_longPush"));
    option->Update();
    EXPECT_TRUE(Current(arrows, "setB_arrow_L_longPush")) << "the right push ended with a release";
}

TEST_F(OptionTopLayoutTest, ThePadPictureShowsItsPairsByTabAndLayout)
{
    Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    option->Main().SetPaneVisible("TextBox_pad_0003", false);
    struct Case {
        bool cameraTab;
        uint8_t layout;
        const char* pane;
        bool shown;
    };
    const Case cases[] = {
        {true, 0, "TextBox_pad_0002", true},  {true, 1, "TextBox_pad_key_0002", true},
        {true, 0, "TextBox_pad_0004", true},  {true, 1, "TextBox_pad_0004", false},
        {true, 0, "TextBox_pad_0011", true},  {false, 0, "TextBox_pad_0006", true},
        {false, 1, "TextBox_pad_0006", false}, {false, 0, "TextBox_pad_0011", false},
        {true, 1, "TextBox_pad_0003", false}, {false, 0, "TextBox_pad_0003", false},
    };
    bool cameraTab = false;  // the picture opens on the exploration tab
    for (const Case& c : cases) {
        if (cameraTab != c.cameraTab) {
            option->TogglePadTab();
            cameraTab = c.cameraTab;
        }
        options->SetButtonLayout(c.layout);
        option->ChangePadSetting(false);
        EXPECT_EQ(Shown(c.pane), c.shown) << c.pane << " tab " << c.cameraTab << " layout " << int(c.layout);
    }
}

TEST_F(OptionTopLayoutTest, TheLanguageRowsTakeTwoInstanceNumbers)
{
    EXPECT_FALSE(option->HasLanguageRows());
    EXPECT_EQ(option->GraphicCursor().GetPartIndex(), 33);
    EXPECT_EQ(option->GetCaptionNumber(), 59);
    Build(true);
    EXPECT_TRUE(option->HasLanguageRows());
    EXPECT_EQ(option->GraphicCursor().GetPartIndex(), 35);
    EXPECT_EQ(option->GetCaptionNumber(), 61);
    EXPECT_NE(layouts->Pane("33_Null_A_set_ALL_RootNull"), nullptr);
    EXPECT_NE(layouts->Pane("34_Null_A_set_ALL_RootNull"), nullptr);
}

TEST_F(OptionTopLayoutTest, TheBrightnessBarFollowsTheStep)
{
    Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    options->SetBrightnessStep(12);
    option->OpenBrightness();
    EXPECT_FLOAT_EQ(Frame(option->BrightnessValue()), testsupport::kOptionValueFrames);
    options->SetBrightnessStep(0);
    option->Update();
    EXPECT_FLOAT_EQ(Frame(option->BrightnessValue()), 0.0f);
    Settle();
    EXPECT_EQ(option->GetScreenState(), OptionTopLayout::kBrightnessWatch);
    option->CloseBrightness();
    Settle();
    EXPECT_EQ(option->GetScreenState(), OptionTopLayout::kHidden);
}

TEST_F(OptionTopLayoutTest, ClosingThePadSettingsReturnsToTheBasicPageRowZero)
{
    option->OpenBasicPage(0, false);
    Settle();
    option->SelectBasicRow(0, false);
    option->StartPadSettings();
    Settle();
    EXPECT_EQ(option->GetScreenState(), OptionTopLayout::kPadShown);
    EXPECT_TRUE(Shown("Null_psd_setting"));
    option->ClosePadSettings();
    int32_t state = option->GetScreenState();
    for (int32_t i = 0; i < 200 && state == OptionTopLayout::kPadClosing; ++i) {
        option->Update();
        state = option->GetScreenState();
    }
    EXPECT_EQ(state, OptionTopLayout::kBasicOpening);
    EXPECT_EQ(option->GetCursorRow(), 0);
    EXPECT_FALSE(Shown("Null_psd_setting"));
}

}  // namespace
