// Layout::OptionTopLayout (kind 23, "option_menu_x64"): the one full-screen
// layout behind every option screen. The option top (six items), the basic,
// camera, display and sound, graphics and key configuration pages, the pad
// settings picture of the basic page, the brightness group (also shown
// alone for a new game) and the manual page. The option states drive it
// through the operations below; it reads the values it shows from the
// option record and never changes an option. It reads input only to end a
// long push (camera rows, the volume row and the brightness bar).
//
// Part slots (by FindVariantIndex): message window (120), title (123),
// caption (129), scroll bar frame (140) and thumb (141).
//
// Screen states: 0 hidden, 2 idle; 12, 17, 21 and 27 wait for input (long
// push, brightness, pad picture); every other state 1-36 runs an opening,
// closing or change animation and IsBusy answers true there.
//
// The operations are virtual so that state tests can record them in place
// of drawing (a layout built on no instance, whose bodies are not run).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"
#include "layout/panel/layout_scroll_bar.h"

namespace Layout {

struct OptionTextRange;

class OptionTopLayout : public LayoutBase {
public:
    static constexpr int32_t kKind = 23;
    static constexpr int32_t kRows = 6;
    static constexpr int32_t kCameraRows = 4;
    static constexpr int32_t kDisplaySoundRows = 5;
    enum ScreenState : int32_t {
        kHidden = 0,
        kTopOpening = 1,
        kIdle = 2,
        kTopClosing = 3,
        kTopToPage = 4,
        kBasicOpening = 5,
        kBasicClosing = 6,
        kBasicChangeStart = 7,
        kBasicChangeEnd = 8,
        kCameraOpening = 9,
        kCameraClosing = 10,
        kCameraChangeStart = 11,
        kCameraPushWatch = 12,
        kCameraChangeEnd = 13,
        kDisplaySoundOpening = 14,
        kDisplaySoundClosing = 15,
        kDisplaySoundChangeStart = 16,
        kDisplaySoundPushWatch = 17,
        kDisplaySoundChangeEnd = 18,
        kDisplaySoundToBrightness = 19,
        kBrightnessOpening = 20,
        kBrightnessWatch = 21,
        kBrightnessReturning = 22,
        kBrightnessAloneOpening = 23,
        kBrightnessClosing = 24,
        kPadOpening = 25,
        kPadCursorIn = 26,
        kPadShown = 27,
        kPadClosing = 28,
        kGraphicOpening = 29,
        kGraphicClosing = 30,
        kGraphicChangeStart = 31,
        kGraphicChangeEnd = 32,
        kKeyOpening = 33,
        kKeyClosing = 34,
        kKeyChangeStart = 35,
        kKeyChangeEnd = 36,
    };

    explicit OptionTopLayout(LayoutInstance* instance) : LayoutBase(instance) {}
    ~OptionTopLayout() override = default;

    void Setup() override;
    void Cleanup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    // ---- option top and manual ----
    virtual void OpenTop(bool returning);
    virtual void SelectTopItem(int32_t item);
    virtual void CloseTop(bool toPage);
    virtual void OpenManual();
    virtual void ShowManualAddress();
    virtual void HideManualAddress();
    virtual void CloseManual();

    // ---- basic page and pad picture ----
    virtual void OpenBasicPage(int32_t row, bool returning);
    virtual void SelectBasicRow(int32_t index, bool wrapped);
    virtual void StartBasicChange();
    virtual void ChangeBasicValue(bool left);
    virtual void EndBasicChange(bool decided);
    virtual void CloseBasicPage();
    virtual void StartPadSettings();
    virtual void ChangePadSetting(bool left);
    virtual void TogglePadTab();
    virtual void ClosePadSettings();

    // ---- camera page ----
    virtual void OpenCameraPage(int32_t row);
    virtual void SelectCameraRow(int32_t row);
    virtual void StartCameraChange();
    virtual void ChangeCameraValue(bool left);
    virtual void EndCameraChange(bool decided);
    virtual void CloseCameraPage();

    // ---- display and sound page and brightness ----
    virtual void OpenDisplaySoundPage(int32_t row);
    virtual void SelectDisplaySoundRow(int32_t row);
    virtual void StartDisplaySoundChange();
    virtual void ChangeDisplaySoundValue(bool left);
    virtual void EndDisplaySoundChange(bool decided, bool keepArrows);
    virtual void CloseDisplaySoundPage(bool toBrightness, bool wholeScreen);
    virtual void OpenBrightness();
    virtual void ReturnFromBrightness(bool decided);
    virtual void CloseBrightness();

    // ---- graphics page ----
    virtual void OpenGraphicPage(int32_t row);
    virtual void SelectGraphicRow(int32_t index, bool wrapped);
    virtual void StartGraphicChange();
    virtual void ChangeGraphicValue(bool left);
    virtual void EndGraphicChange(bool decided);
    virtual void CloseGraphicPage();
    virtual void ShowGraphicValues();

    // ---- key configuration page ----
    virtual void OpenKeyConfigPage(int32_t row);
    virtual void SelectKeyConfigRow(int32_t index, bool wrapped);
    virtual void StartKeyConfigChange();
    virtual void EndKeyConfigChange(bool decided);
    virtual void CloseKeyConfigPage();
    virtual void ShowKeyConfigCaption();
    virtual void ShowKeyConfigValues();

    // True unless the screen state is 0, 2, 12, 17, 21 or 27.
    virtual bool IsBusy() const;

    int32_t GetScreenState() const { return m_screenState; }
    int32_t GetCursorRow() const { return m_cursorRow; }
    bool HasLanguageRows() const { return m_languageRows; }
    // The instance number given to the caption handle by Setup.
    int32_t GetCaptionNumber() const { return m_captionNumber; }

    // Handles, for tests that look at the panes they drive.
    LayoutObject& Main() { return m_main; }
    LayoutObject& CameraArrows(int32_t row) { return m_cameraArrows[row]; }
    LayoutObject& GraphicCursor() { return m_graphicCursor; }
    LayoutObject& BrightnessValue() { return m_brightValue; }
    LayoutObject& KeyLabel(int32_t row) { return m_keyLabels[row]; }

protected:
    // Tests: the screen state of a recording layout.
    void SetScreenState(int32_t state) { m_screenState = state; }

private:
    static constexpr float kSpeed = 1.0f;
    static constexpr float kRowStep = -90.0f;
    static constexpr float kTopItemStep = -84.0f;

    struct RowPage;
    // The scrolling pages' shared steps (basic, graphics and key rows).
    RowPage BasicPage();
    RowPage GraphicPage();
    RowPage KeyPage();
    void OpenRows(const RowPage& page, int32_t row, bool returning);
    void SelectRow(const RowPage& page, int32_t index, bool wrapped);
    void StartRowChange(const RowPage& page);
    void ClickRow(const RowPage& page, bool left);
    void EndRowChange(const RowPage& page, bool decided);
    void CloseRows(const RowPage& page);

    void BindHandles();
    void WriteFixedTexts();
    void Advance();
    void WatchLongPush(LayoutObject& arrows, const char* leftRelease, const char* rightRelease, bool* leftFlag,
                       bool* rightFlag);
    void WatchBrightnessPush();
    void ReleaseBrightnessPush();
    void StartLongPush(LayoutObject& arrows, bool left, const char* leftPush, const char* rightPush,
                       const char* leftPane, const char* rightPane, bool* leftFlag, bool* rightFlag);

    // ---- texts (option_top_texts.cpp) ----
    void Caption(int32_t first, int32_t second = 0, int32_t third = 0);
    void Window(int32_t message);
    void WindowAnimation(const char* name);
    void CaptionAnimation(const char* name);
    void ShowBasicValues();
    void ShowBasicValueDescription();
    void ShowCameraValues();
    void ShowDisplaySoundValues();
    void ShowDisplaySoundValueDescription();
    void ShowBrightnessValue();
    void ShowPadPicture();
    void WriteOptionText(LayoutObject& handle, const char* pane, int32_t index);
    void WriteOptionText(LayoutObject& handle, const char* pane, OptionTextRange range, int32_t value);

    int32_t m_screenState = kHidden;
    int32_t m_cursorRow = 0;
    int32_t m_previousBasic = 0;
    int32_t m_previousGraphic = 0;
    int32_t m_previousKey = 0;
    int32_t m_basicIndex = 0;
    int32_t m_graphicIndex = 0;
    int32_t m_keyIndex = 0;
    bool m_padCameraTab = false;
    bool m_cameraPushLeft = false;
    bool m_cameraPushRight = false;
    bool m_brightnessPush = false;
    bool m_soundPushLeft = false;
    bool m_soundPushRight = false;
    bool m_languageRows = false;
    int32_t m_captionNumber = -1;

    LayoutObject m_main;
    LayoutObject m_topCursor;
    LayoutObject m_topItems[kRows];
    LayoutObject m_plate;
    LayoutObject m_basicLabels[kRows];
    LayoutObject m_basicColours[kRows];
    LayoutObject m_basicCursor;
    LayoutObject m_basicArrows[kRows];
    LayoutObject m_scrollPositioner;
    LayoutObject m_padCursor;
    LayoutObject m_padArrows;
    LayoutObject m_padText;
    LayoutObject m_padTab;
    LayoutObject m_cameraLabels[kCameraRows];
    LayoutObject m_cameraBars[kCameraRows];
    LayoutObject m_cameraValues[kCameraRows];
    LayoutObject m_cameraColours[kCameraRows];
    LayoutObject m_cameraCursor;
    LayoutObject m_cameraArrows[kCameraRows];
    LayoutObject m_soundCursor;
    LayoutObject m_soundLabels[3];
    LayoutObject m_soundColours[3];
    LayoutObject m_soundValue;
    LayoutObject m_soundArrows[kDisplaySoundRows];
    LayoutObject m_languageLabels[2];
    LayoutObject m_languageSpares[2];
    LayoutObject m_languageColours[2];
    LayoutObject m_brightInOut;
    LayoutObject m_brightDecide;
    LayoutObject m_brightValue;
    LayoutObject m_brightPush;
    LayoutObject m_caption;
    LayoutObject m_window;
    LayoutObject m_title;
    LayoutScrollBar m_scrollBar;
    LayoutObject m_graphicLabels[kRows];
    LayoutObject m_graphicColours[kRows];
    LayoutObject m_graphicCursor;
    LayoutObject m_graphicArrows[kRows];
    LayoutObject m_keyLabels[kRows];
    LayoutObject m_keyColours[kRows];
    LayoutObject m_keyCursor;
    LayoutObject m_keyArrows[kRows];
};

// The layout, or null while kind 23 is not loaded (or the one installed).
OptionTopLayout* GetOptionTopLayout();
// Installs `layout` in place of the manager's (null takes it away), for
// tests that drive the option states; the caller keeps ownership.
void SetOptionTopLayout(OptionTopLayout* layout);

}  // namespace Layout
