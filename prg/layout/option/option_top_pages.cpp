// The option top, the manual page, the pad settings picture, the camera
// page, the display and sound page with the brightness group, and the
// screen-state machine that Update advances.
#include <algorithm>

#include "layout/option/option_top_layout.h"
#include "layout/option/option_top_tables.h"
#include "character/option/option_manager.h"

namespace Layout {
namespace {

constexpr int32_t kManualAddress = 21026;
constexpr int32_t kManualHelp = 962;
constexpr int32_t kBrightnessHelp = 379;
constexpr int32_t kPadTabCameraLabel = 21048;
constexpr int32_t kPadTabExploreLabel = 21049;
constexpr int32_t kBrightnessRow = 1;
constexpr int32_t kVolumeRow = 2;

int32_t ClampCameraRow(int32_t row) { return std::clamp(row, 0, OptionTopLayout::kCameraRows - 1); }

// The display and sound rows' label and colour animations.
const char* const kSoundLabelIn[5] = {"setC_text_A_in", "setA_text_B_in", "setC_text_B_in", "setA_text_A_in",
                                      "setA_text_A_in"};
const char* const kSoundLabelOut[5] = {"setC_text_A_out", "setA_text_B_out", "setC_text_B_out", "setA_text_A_out",
                                       "setA_text_A_out"};
const char* const kSoundColourOn[5] = {"setC_text_A_color_on", "setA_text_B_color_on", "setC_text_B_color_on",
                                       "setA_text_A_color_on", "setA_text_A_color_on"};
const char* const kSoundColourOff[5] = {"setC_text_A_color_off", "setA_text_B_color_off", "setC_text_B_color_off",
                                        "setA_text_A_color_off", "setA_text_A_color_off"};

}  // namespace

// ---- option top and manual ----

void OptionTopLayout::OpenTop(bool returning)
{
    for (LayoutObject& item : m_topItems)
        item.PlayAnimation("opt_menu_base_in", kSpeed, true);
    m_main.PlayAnimation("opt_top_bg_IN", kSpeed, true);
    m_topCursor.SetPaneVisible("Null_cursor_prg", true);
    m_topCursor.PlayAnimation("opt_cursor_in", kSpeed, true);
    if (returning) {
        WindowAnimation("FI_TEXT");
    } else {
        m_title.PlayAnimation("MAP_IN", kSpeed, true);
        m_title.SetPaneTexture("R_fnt_title_camera", "fnt_title_option", 0);
        m_title.SetPaneVisible("MISSION", false);
        WindowAnimation("IN");
    }
    CaptionAnimation("IN");
    Caption(kOptionCaptionBack, kOptionCaptionChange);
    m_screenState = kTopOpening;
}

void OptionTopLayout::SelectTopItem(int32_t item)
{
    for (int32_t i = 0; i < kRows; ++i) {
        m_topItems[i].SetPaneVisible("option_top_gtext_00_on", i == item);
        m_topItems[i].SetPaneVisible("option_top_gtext_00_off", i != item);
    }
    WindowAnimation("CHANGE_TEXT");
    Window(OptionTopItemMessageId(item));
    m_topCursor.SetPanePosition(0.0f, kTopItemStep * static_cast<float>(item), "Null_cursor_prg");
}

void OptionTopLayout::CloseTop(bool toPage)
{
    for (LayoutObject& item : m_topItems)
        item.PlayAnimation("opt_menu_base_out", kSpeed, true);
    m_main.PlayAnimation("opt_top_bg_OUT", kSpeed, true);
    m_topCursor.StopAnimation();
    m_topCursor.PlayAnimation("opt_cursor_out", kSpeed, true);
    if (toPage) {
        WindowAnimation("FO_TEXT");
    } else {
        m_title.PlayAnimation("MAP_OUT", kSpeed, true);
        WindowAnimation("OUT");
    }
    CaptionAnimation("OUT");
    m_screenState = toPage ? kTopToPage : kTopClosing;
}

void OptionTopLayout::OpenManual()
{
    m_main.SetPaneVisible("Null_cursor_prg", false);
    m_main.PlayAnimation("opt_top_bg_IN", kSpeed, true);
    m_title.PlayAnimation("MAP_IN", kSpeed, true);
    m_title.SetPaneTexture("R_fnt_title_camera", "fnt_title_manual", 0);
    m_title.SetPaneVisible("MISSION", false);
    WindowAnimation("IN");
    CaptionAnimation("IN");
    m_screenState = kTopOpening;
}

void OptionTopLayout::ShowManualAddress()
{
    m_main.SetPaneVisible("Null_QRcode_set_ALL", true);
    m_main.SetMessageText("Text_WEBAdress", kManualAddress, false);
    CaptionAnimation("CHANGE");
    Caption(kOptionCaptionBack);
    Window(kManualHelp);
}

void OptionTopLayout::HideManualAddress() { m_main.SetPaneVisible("Null_QRcode_set_ALL", false); }

void OptionTopLayout::CloseManual()
{
    m_main.PlayAnimation("opt_top_bg_OUT", kSpeed, true);
    m_title.PlayAnimation("MAP_OUT", kSpeed, true);
    WindowAnimation("OUT");
    CaptionAnimation("OUT");
    m_screenState = kTopClosing;
}

// ---- pad settings ----

void OptionTopLayout::StartPadSettings()
{
    const int32_t layout = Menu::OptionManager::GetInstance()->GetButtonLayout();
    m_main.SetMessageText("TextBox_pad_setting_R", OptionButtonLayoutMessageId(layout), false);
    m_main.SetMessageText("TextBox_pad_setting_L", OptionMessageId(kOptionBasicLabels), false);
    m_main.PlayAnimation("pad_set_text_A_color_on", kSpeed, true);
    CloseBasicPage();
    m_screenState = kPadOpening;
}

void OptionTopLayout::ChangePadSetting(bool left)
{
    ShowPadPicture();
    m_padArrows.PlayAnimation(left ? "pad_set_arrow_L_click" : "pad_set_arrow_R_click", kSpeed, true);
    m_padArrows.SetPaneVisible("pad_setting_arrow_on_L", left);
    m_padArrows.SetPaneVisible("pad_setting_arrow_on_R", !left);
    WindowAnimation("CHANGE_TEXT");
    ShowBasicValueDescription();
    ShowBasicValues();
}

void OptionTopLayout::TogglePadTab()
{
    m_padCameraTab = !m_padCameraTab;
    m_padTab.PlayAnimation(m_padCameraTab ? "pad_tab_camera" : "pad_tab_tannsaku", kSpeed, true);
    ShowPadPicture();
}

void OptionTopLayout::ClosePadSettings()
{
    m_main.SetPaneVisible("Null_psd_setting", false);
    m_padCursor.PlayAnimation("pad_set_cursor_out", kSpeed, true);
    m_padText.PlayAnimation("pad_set_text_A_out", kSpeed, true);
    WindowAnimation("FO_TEXT");
    m_screenState = kPadClosing;
}

// ---- camera page ----

void OptionTopLayout::OpenCameraPage(int32_t row)
{
    // The row indexes the camera rows' handles later: keep it on a row.
    row = ClampCameraRow(row);
    m_main.SetPaneVisible("Null_cursor_prg", false);
    for (int32_t r = 0; r < kCameraRows; ++r) {
        m_cameraLabels[r].PlayAnimation("setB_text_in", kSpeed, true);
        m_cameraColours[r].PlayAnimation(r == row ? "setB_text_color_on" : "setB_text_color_off", kSpeed, true);
        m_cameraBars[r].PlayAnimation("setB_value_bar_in", kSpeed, true);
    }
    m_cameraCursor.SetPanePosition(0.0f, kRowStep * static_cast<float>(row), nullptr);
    m_cameraCursor.PlayAnimation("setB_cursor_in", kSpeed, true);
    m_plate.PlayAnimation("set_ABC_cmn_plate_in", kSpeed, true);
    m_cursorRow = row;
    WindowAnimation("FI_TEXT");
    Window(OptionMessageId(kOptionCameraDescriptions + row));
    CaptionAnimation("IN");
    m_screenState = kCameraOpening;
    ShowCameraValues();
}

void OptionTopLayout::SelectCameraRow(int32_t row)
{
    row = ClampCameraRow(row);
    if (m_cursorRow >= 0 && m_cursorRow < kCameraRows)
        m_cameraColours[m_cursorRow].PlayAnimation("setB_text_color_off", kSpeed, true);
    m_cursorRow = row;
    m_cameraColours[row].PlayAnimation("setB_text_color_on", kSpeed, true);
    m_cameraCursor.SetPanePosition(0.0f, kRowStep * static_cast<float>(row), nullptr);
    WindowAnimation("CHANGE_TEXT");
    Window(OptionMessageId(kOptionCameraDescriptions + row));
}

void OptionTopLayout::StartCameraChange()
{
    m_main.SetPaneVisible("Null_cursor_prg", false);
    LayoutObject& arrows = m_cameraArrows[m_cursorRow];
    arrows.SetPaneVisible("opt_arrow_on_L_02", false);
    arrows.SetPaneVisible("opt_arrow_on_R_02", false);
    arrows.PlayAnimation("setB_arrow_base_in", kSpeed, true);
    CaptionAnimation("CHANGE");
    Caption(kOptionCaptionChange);
    m_screenState = kCameraChangeStart;
}

void OptionTopLayout::ChangeCameraValue(bool left)
{
    StartLongPush(m_cameraArrows[m_cursorRow], left, "setB_arrow_L_longPush", "setB_arrow_R_LongPush",
                  "opt_arrow_on_L_02", "opt_arrow_on_R_02", &m_cameraPushLeft, &m_cameraPushRight);
    ShowCameraValues();
}

void OptionTopLayout::EndCameraChange(bool decided)
{
    m_main.SetPaneVisible("Null_cursor_prg", true);
    LayoutObject& arrows = m_cameraArrows[m_cursorRow];
    if (decided) {
        arrows.SetPaneVisible("opt_arrow_on_L_02", true);
        arrows.SetPaneVisible("opt_arrow_on_R_02", true);
        arrows.PlayAnimation("setB_arrow_LR_decide", kSpeed, true);
    } else {
        arrows.PlayAnimation("setB_arrow_base_out", kSpeed, true);
    }
    CaptionAnimation("CHANGE");
    Caption(kOptionCaptionBack, kOptionCaptionChange);
    m_screenState = kCameraChangeEnd;
    ShowCameraValues();
}

void OptionTopLayout::CloseCameraPage()
{
    for (int32_t r = 0; r < kCameraRows; ++r) {
        m_cameraLabels[r].PlayAnimation("setB_text_out", kSpeed, true);
        m_cameraBars[r].PlayAnimation("setB_value_bar_out", kSpeed, true);
    }
    m_cameraCursor.StopAnimation();
    m_cameraCursor.PlayAnimation("setB_cursor_out", kSpeed, true);
    m_plate.PlayAnimation("set_ABC_cmn_plate_out", kSpeed, true);
    WindowAnimation("FO_TEXT");
    CaptionAnimation("OUT");
    m_screenState = kCameraClosing;
}

// ---- display and sound page ----

namespace {

// The handle that plays a display and sound row's label or colour
// animations; null for rows 3 and 4 without the language rows.
LayoutObject* SoundRowHandle(LayoutObject* rows012, LayoutObject* rows34, bool languageRows, int32_t row)
{
    if (row >= 0 && row < 3)
        return &rows012[row];
    if (row >= 3 && row < 5 && languageRows)
        return &rows34[row - 3];
    return nullptr;
}

}  // namespace

void OptionTopLayout::OpenDisplaySoundPage(int32_t row)
{
    m_main.SetPaneVisible("Null_cursor_prg", false);
    for (int32_t r = 0; r < kDisplaySoundRows; ++r) {
        if (LayoutObject* label = SoundRowHandle(m_soundLabels, m_languageLabels, m_languageRows, r))
            label->PlayAnimation(kSoundLabelIn[r], kSpeed, true);
        if (LayoutObject* colour = SoundRowHandle(m_soundColours, m_languageColours, m_languageRows, r))
            colour->PlayAnimation(r == row ? kSoundColourOn[r] : kSoundColourOff[r], kSpeed, true);
    }
    m_soundCursor.PlayAnimation("setC_cursor_in", kSpeed, true);
    m_soundCursor.SetPanePosition(0.0f, kRowStep * static_cast<float>(row), "C_set_cursor");
    m_plate.PlayAnimation("set_ABC_cmn_plate_in", kSpeed, true);
    m_cursorRow = row;
    WindowAnimation("FI_TEXT");
    Window(OptionMessageId(kOptionDisplaySoundDescriptions + row));
    CaptionAnimation("IN");
    Caption(kOptionCaptionBack, kOptionCaptionChange);
    m_screenState = kDisplaySoundOpening;
    ShowDisplaySoundValues();
}

void OptionTopLayout::SelectDisplaySoundRow(int32_t row)
{
    if (LayoutObject* colour = SoundRowHandle(m_soundColours, m_languageColours, m_languageRows, m_cursorRow))
        colour->PlayAnimation(kSoundColourOff[m_cursorRow], kSpeed, true);
    m_cursorRow = row;
    if (LayoutObject* colour = SoundRowHandle(m_soundColours, m_languageColours, m_languageRows, row))
        colour->PlayAnimation(kSoundColourOn[row], kSpeed, true);
    m_soundCursor.SetPanePosition(0.0f, kRowStep * static_cast<float>(row), "C_set_cursor");
    WindowAnimation("CHANGE_TEXT");
    Window(OptionMessageId(kOptionDisplaySoundDescriptions + row));
}

void OptionTopLayout::StartDisplaySoundChange()
{
    m_main.SetPaneVisible("Null_cursor_prg", false);
    if (m_cursorRow < 0 || m_cursorRow >= kDisplaySoundRows)
        return;
    LayoutObject& arrows = m_soundArrows[m_cursorRow];
    arrows.SetPaneVisible("opt_arrow_on_L_01", false);
    arrows.SetPaneVisible("opt_arrow_on_R_01", false);
    arrows.PlayAnimation("setC_arrow_base_in", kSpeed, true);
    if (m_cursorRow <= kBrightnessRow) {
        WindowAnimation("CHANGE_TEXT");
        ShowDisplaySoundValueDescription();
    }
    CaptionAnimation("CHANGE");
    Caption(kOptionCaptionChange);
    m_screenState = kDisplaySoundChangeStart;
}

void OptionTopLayout::ChangeDisplaySoundValue(bool left)
{
    if (m_cursorRow == kBrightnessRow) {
        if (!m_brightnessPush) {
            m_brightPush.PlayAnimation("setA2_bright_push", kSpeed, true);
            m_brightnessPush = true;
        }
        ShowBrightnessValue();
    } else if (m_cursorRow == kVolumeRow) {
        StartLongPush(m_soundArrows[kVolumeRow], left, "setC_arrow_L_longPush", "setC_arrow_R_LongPush",
                      "opt_arrow_on_L_01", "opt_arrow_on_R_01", &m_soundPushLeft, &m_soundPushRight);
    } else if (m_cursorRow >= 0 && m_cursorRow < kDisplaySoundRows) {
        LayoutObject& arrows = m_soundArrows[m_cursorRow];
        arrows.PlayAnimation(left ? "setC_arrow_L_click" : "setC_arrow_R_click", kSpeed, true);
        arrows.SetPaneVisible("opt_arrow_on_L_01", left);
        arrows.SetPaneVisible("opt_arrow_on_R_01", !left);
        if (m_cursorRow == 0) {
            WindowAnimation("CHANGE_TEXT");
            ShowDisplaySoundValueDescription();
        }
    }
    ShowDisplaySoundValues();
}

void OptionTopLayout::EndDisplaySoundChange(bool decided, bool keepArrows)
{
    m_main.SetPaneVisible("Null_cursor_prg", true);
    if (!keepArrows && m_cursorRow >= 0 && m_cursorRow < kDisplaySoundRows) {
        LayoutObject& arrows = m_soundArrows[m_cursorRow];
        if (decided) {
            arrows.SetPaneVisible("opt_arrow_on_L_01", true);
            arrows.SetPaneVisible("opt_arrow_on_R_01", true);
            arrows.PlayAnimation("setC_arrow_LR_decide", kSpeed, true);
        } else {
            arrows.PlayAnimation("setC_arrow_base_out", kSpeed, true);
        }
    }
    if (m_cursorRow != kVolumeRow) {
        WindowAnimation("CHANGE_TEXT");
        Window(OptionMessageId(kOptionDisplaySoundDescriptions + m_cursorRow));
    }
    CaptionAnimation("CHANGE");
    Caption(kOptionCaptionBack, kOptionCaptionChange);
    m_screenState = kDisplaySoundChangeEnd;
    ShowDisplaySoundValues();
}

void OptionTopLayout::CloseDisplaySoundPage(bool toBrightness, bool wholeScreen)
{
    for (int32_t r = 0; r < kDisplaySoundRows; ++r)
        if (LayoutObject* label = SoundRowHandle(m_soundLabels, m_languageLabels, m_languageRows, r))
            label->PlayAnimation(kSoundLabelOut[r], kSpeed, true);
    m_soundCursor.StopAnimation();
    m_soundCursor.PlayAnimation("setC_cursor_out", kSpeed, true);
    m_plate.PlayAnimation("set_ABC_cmn_plate_out", kSpeed, true);
    WindowAnimation("FO_TEXT");
    CaptionAnimation("OUT");
    if (wholeScreen) {
        m_main.PlayAnimation("opt_top_bg_OUT", kSpeed, true);
        m_topCursor.StopAnimation();
        m_topCursor.PlayAnimation("opt_cursor_out", kSpeed, true);
        m_title.PlayAnimation("MAP_OUT", kSpeed, true);
        WindowAnimation("OUT");
        m_main.SetPaneVisible("Null_cursor_prg", false);
    }
    m_screenState = toBrightness ? kDisplaySoundToBrightness : kDisplaySoundClosing;
}

// ---- brightness ----

void OptionTopLayout::OpenBrightness()
{
    m_cursorRow = kBrightnessRow;
    m_brightInOut.PlayAnimation("setA2_bright_in", kSpeed, true);
    WindowAnimation("IN");
    Window(kBrightnessHelp);
    CaptionAnimation("IN");
    Caption(kOptionCaptionChange);
    ShowBrightnessValue();
    m_screenState = kBrightnessAloneOpening;
}

void OptionTopLayout::ReturnFromBrightness(bool decided)
{
    m_brightInOut.PlayAnimation("setA2_bright_out", kSpeed, true);
    if (decided)
        m_brightDecide.PlayAnimation("setA2_bright_decide", kSpeed, true);
    ShowBrightnessValue();
    ReleaseBrightnessPush();
    WindowAnimation("FO_TEXT");
    CaptionAnimation("OUT");
    m_screenState = kBrightnessReturning;
}

void OptionTopLayout::CloseBrightness()
{
    m_brightInOut.PlayAnimation("setA2_bright_out", kSpeed, true);
    m_brightDecide.PlayAnimation("setA2_bright_decide", kSpeed, true);
    ShowBrightnessValue();
    ReleaseBrightnessPush();
    WindowAnimation("OUT");
    CaptionAnimation("OUT");
    m_screenState = kBrightnessClosing;
}

// ---- the screen-state machine ----

void OptionTopLayout::Advance()
{
    switch (m_screenState) {
    case kTopOpening:
        if (!m_topItems[0].IsAnimationPlaying()) {
            m_topCursor.PlayAnimation("opt_cursor_loop", kSpeed, true);
            m_screenState = kIdle;
        }
        break;
    case kTopClosing:
        if (!m_topItems[0].IsAnimationPlaying())
            m_screenState = kHidden;
        break;
    case kTopToPage:
        if (!m_topItems[0].IsAnimationPlaying())
            m_screenState = kIdle;
        break;
    case kBasicOpening:
    case kGraphicOpening:
    case kKeyOpening: {
        LayoutObject& label = m_screenState == kBasicOpening     ? m_basicLabels[0]
                              : m_screenState == kGraphicOpening ? m_graphicLabels[0]
                                                                 : m_keyLabels[0];
        LayoutObject& cursor = m_screenState == kBasicOpening     ? m_basicCursor
                               : m_screenState == kGraphicOpening ? m_graphicCursor
                                                                  : m_keyCursor;
        if (!label.IsAnimationPlaying()) {
            cursor.PlayAnimation("setA_cursor_loop", kSpeed, true);
            m_screenState = kIdle;
        }
        break;
    }
    case kBasicClosing:
        if (!m_basicLabels[0].IsAnimationPlaying())
            m_screenState = kIdle;
        break;
    case kGraphicClosing:
        if (!m_graphicLabels[0].IsAnimationPlaying())
            m_screenState = kIdle;
        break;
    case kKeyClosing:
        if (!m_keyLabels[0].IsAnimationPlaying())
            m_screenState = kIdle;
        break;
    case kBasicChangeStart:
    case kBasicChangeEnd:
        if (!m_basicArrows[m_cursorRow].IsAnimationPlaying())
            m_screenState = kIdle;
        break;
    case kGraphicChangeStart:
    case kGraphicChangeEnd:
        if (!m_graphicArrows[m_cursorRow].IsAnimationPlaying())
            m_screenState = kIdle;
        break;
    case kKeyChangeStart:
    case kKeyChangeEnd:
        if (!m_keyArrows[m_cursorRow].IsAnimationPlaying())
            m_screenState = kIdle;
        break;
    case kCameraOpening:
        if (!m_cameraLabels[0].IsAnimationPlaying()) {
            m_cameraCursor.PlayAnimation("setB_cursor_loop", kSpeed, true);
            m_screenState = kIdle;
        }
        break;
    case kCameraClosing:
        if (!m_cameraLabels[0].IsAnimationPlaying())
            m_screenState = kIdle;
        break;
    case kCameraChangeStart:
        if (!m_cameraArrows[m_cursorRow].IsAnimationPlaying())
            m_screenState = kCameraPushWatch;
        break;
    case kCameraPushWatch:
        WatchLongPush(m_cameraArrows[m_cursorRow], "setB_arrow_L_release", "setB_arrow_R_release",
                      &m_cameraPushLeft, &m_cameraPushRight);
        break;
    case kCameraChangeEnd:
        if (!m_cameraArrows[m_cursorRow].IsAnimationPlaying())
            m_screenState = kIdle;
        break;
    case kDisplaySoundOpening:
        if (!m_soundCursor.IsAnimationPlaying()) {
            m_soundCursor.PlayAnimation("setC_cursor_loop", kSpeed, true);
            m_screenState = kIdle;
        }
        break;
    case kDisplaySoundClosing:
        if (!m_soundCursor.IsAnimationPlaying())
            m_screenState = kIdle;
        break;
    case kDisplaySoundChangeStart:
        if (!m_soundArrows[m_cursorRow].IsAnimationPlaying())
            m_screenState = kDisplaySoundPushWatch;
        break;
    case kDisplaySoundPushWatch:
        if (m_cursorRow == kVolumeRow)
            WatchLongPush(m_soundArrows[kVolumeRow], "setC_arrow_L_release", "setC_arrow_R_release",
                          &m_soundPushLeft, &m_soundPushRight);
        break;
    case kDisplaySoundChangeEnd:
        if (!m_soundArrows[m_cursorRow].IsAnimationPlaying())
            m_screenState = kIdle;
        break;
    case kDisplaySoundToBrightness:
        if (!m_soundCursor.IsAnimationPlaying()) {
            m_screenState = kBrightnessOpening;
            m_brightInOut.PlayAnimation("setA2_bright_in", kSpeed, true);
            WindowAnimation("FI_TEXT");
            Window(kBrightnessHelp);
            CaptionAnimation("IN");
            Caption(kOptionCaptionChange);
            ShowBrightnessValue();
        }
        break;
    case kBrightnessOpening:
    case kBrightnessAloneOpening:
        ShowBrightnessValue();
        if (!m_brightInOut.IsAnimationPlaying())
            m_screenState = kBrightnessWatch;
        break;
    case kBrightnessWatch:
        WatchBrightnessPush();
        break;
    case kBrightnessReturning:
        ShowBrightnessValue();
        if (!m_brightInOut.IsAnimationPlaying())
            OpenDisplaySoundPage(m_cursorRow);
        break;
    case kBrightnessClosing:
        ShowBrightnessValue();
        if (!m_brightInOut.IsAnimationPlaying())
            m_screenState = kHidden;
        break;
    case kPadOpening:
        if (!m_plate.IsAnimationPlaying()) {
            ShowBasicValueDescription();
            ShowPadPicture();
            m_main.SetPaneVisible("Null_psd_setting", true);
            m_padCursor.PlayAnimation("pad_set_cursor_in", kSpeed, true);
            m_padText.PlayAnimation("pad_set_text_A_in", kSpeed, true);
            m_padArrows.PlayAnimation("pad_set_arrow_base_in", kSpeed, true);
            m_main.SetPaneVisible("Null_cursor_prg", false);
            m_main.PlayAnimation("opt_top_bg_IN", kSpeed, true);
            WindowAnimation("CHANGE_TEXT");
            m_main.SetMessageText("TextBox_pad_tansaku", kPadTabCameraLabel, false);
            m_main.SetMessageText("TextBox_pad_tansaku_0000", kPadTabExploreLabel, false);
            Caption(kOptionCaptionBack, kOptionCaptionChange);
            CaptionAnimation("IN");
            m_screenState = kPadCursorIn;
        }
        break;
    case kPadCursorIn:
        if (!m_padCursor.IsAnimationPlaying()) {
            m_padCursor.PlayAnimation("pad_set_cursor_loop", kSpeed, true);
            m_screenState = kPadShown;
        }
        break;
    case kPadClosing:
        if (!m_padCursor.IsAnimationPlaying()) {
            Caption(kOptionCaptionBack, kOptionCaptionChange);
            OpenBasicPage(0, false);
        }
        break;
    default:
        break;
    }
}

}  // namespace Layout
