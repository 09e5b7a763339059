// Layout::LayoutSurveyCameraSub (kind 38, "survey_camera_sub"): the
// two-floor map beside the survey camera picture: the floor of the camera
// shown, its room lit, the camera icons of that floor (the selected one
// "camera_on"), the doors whose map state is known through the inventory
// map cursor, and the player marker on the first floor. It sits in the TV
// layout's placeholder pane and draws only while the layout manager's
// screen state is 5 (the camera view).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class LayoutSurveyCameraSub : public LayoutBase {
public:
    static constexpr int32_t kKind = 38;
    // The layout manager's screen state of the camera view.
    static constexpr int32_t kCameraViewScreenState = 5;

    explicit LayoutSurveyCameraSub(LayoutInstance* instance) : LayoutBase(instance) {}
    ~LayoutSurveyCameraSub() override = default;

    // Camera index 0-11; any other shows camera 0's record.
    void Show(int32_t cameraIndex);
    void Hide() { m_shown = false; }
    // Texts, floor, room, doors, camera icons and the player marker of the
    // selected camera.
    void Refresh();

    void Setup() override;
    void Cleanup() override;
    void Update() override;
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;

    bool IsShown() const { return m_shown; }
    int32_t GetCameraIndex() const { return m_cameraIndex; }

private:
    void BindHandle();
    void ShowDoors(const char* containerName, int32_t firstDoorId);

    bool m_shown = false;
    int32_t m_cameraIndex = 0;
    LayoutObject m_handle;
};

// The map layout, or null while kind 38 is not loaded.
LayoutSurveyCameraSub* GetSurveyCameraSubLayout();

}  // namespace Layout
