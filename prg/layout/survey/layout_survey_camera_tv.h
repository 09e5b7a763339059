// Layout::LayoutSurveCameraTV (kind 37, "survey_camera_tv"): the frame over
// the picture of one of the twelve survey cameras, with the camera number,
// the room name and a running clock of the play time. The map of the
// survey camera screens (Layout::LayoutSurveyCameraSub) takes the place of
// its pane "Null_survey_camera_sub". Event scripts show and hide both with
// the same camera index 0-11 (any other index shows camera 0).
//
// The "Null_text" pane's visibility is one flag for the whole game (clear
// until set): the layout manager's screen reset sets it, event scripts
// change it, and a Show applies it.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class LayoutSurveCameraTV : public LayoutBase {
public:
    static constexpr int32_t kKind = 37;

    explicit LayoutSurveCameraTV(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutSurveCameraTV() override = default;

    void Show(int32_t cameraIndex);
    void Hide() { m_shown = false; }
    // Stores the flag, and sets the pane at once when the layout exists.
    static void SetNullTextVisible(bool visible);
    static bool IsNullTextVisible();

    void Setup() override;
    void Cleanup() override { m_shown = false; }
    // While shown: the clock, then one frame of the layout.
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    bool IsShown() const { return m_shown; }
    int32_t GetCameraIndex() const { return m_cameraIndex; }
    LayoutObject& GetHandle() { return m_handle; }

private:
    static constexpr int32_t kClockDigits = 6;

    // hh:mm:ss of the story's play time (30 units a second), hours held
    // at 99; a digit's picture is set only when the digit changes.
    void UpdateClock();
    void SetDigit(const char* pane, int32_t digit);
    // The next clock update sets every digit.
    void ForgetClock();

    // The digits the clock panes show, hours first; -1 not set since Setup.
    int32_t m_clockShown[kClockDigits] = {-1, -1, -1, -1, -1, -1};
    bool m_shown = false;
    int32_t m_cameraIndex = -1;
    LayoutObject m_handle;
};

// The TV layout, or null while kind 37 is not loaded.
LayoutSurveCameraTV* GetSurveyCameraTVLayout();

}  // namespace Layout
