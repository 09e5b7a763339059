// Menu::PreviewView: where the costume preview's camera looks from. The
// right stick turns it (an angle in degrees about the vertical axis) and
// zooms it between a full-body view (distance 245, eye and target at
// height 88) and a close view of the character's face (distance 60, height
// 150, 157 or 145 for characters 0, 1, 2). A zoom runs an eight-frame
// transition (0.13333334 s); a character change while zoomed in jumps
// straight to the new character's close view.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace qmgl {
class CCamera;
}

namespace Menu {

struct PreviewView {
    static constexpr float kStartAngle = 15.0f;
    static constexpr float kFarDistance = 245.0f;
    static constexpr float kFarHeight = 88.0f;
    static constexpr float kNearDistance = 60.0f;
    // Seconds of a zoom transition: eight frames at 60 per second.
    static constexpr float kTransitionTime = 0.13333334f;

    // A value that moves from `start` to `target` over a transition.
    struct Ramp {
        float start = kFarDistance;
        float current = kFarDistance;
        float target = kFarDistance;
        void Hold(float value) { start = current = target = value; }
    };

    float angle = kStartAngle;  // degrees
    int32_t zoom = 0;           // 1: the close view
    int32_t lastZoom = 0;
    bool zoomChanged = false;
    bool characterChanged = false;
    Ramp distance;
    Ramp eyeHeight{kFarHeight, kFarHeight, kFarHeight};
    Ramp targetHeight{kFarHeight, kFarHeight, kFarHeight};
    float remaining = 0.0f;

    // The full-body view at the start angle, nothing running.
    void Reset();
    // The close view's height for a character (0-2; others read 0's).
    static float NearHeight(int32_t character);
    // One update step of dt seconds for the shown character: a pending zoom
    // or character change starts its transition, then the values move on.
    void Step(float dt, int32_t character);
    // The camera of the current values: eye (sin a x d, eye height,
    // cos a x d) looking at (0, target height, 0), field of view pi/4, clip
    // 10 to 1000, the texture's aspect 576 / 846.
    void MakeCamera(qmgl::CCamera* camera) const;
};

}  // namespace Menu
