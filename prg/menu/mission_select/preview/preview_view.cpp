#include "menu/mission_select/preview/preview_view.h"

#include <algorithm>
#include <cmath>

#include "qmgl/core/math/math_types.h"
#include "qmgl/model/camera.h"

namespace Menu {
namespace {

// The close view's eye and target height by character.
constexpr float kNearHeights[3] = {150.0f, 157.0f, 145.0f};
constexpr float kPreviewFieldOfView = 0.7853982f;  // pi / 4
constexpr float kPreviewNear = 10.0f;
constexpr float kPreviewFar = 1000.0f;
constexpr float kPreviewAspect = 0.6808510f;  // 576 / 846
constexpr float kDegreesToRadians = 3.14159265f / 180.0f;

void StartRamp(PreviewView::Ramp* ramp, float target)
{
    ramp->start = ramp->current;
    ramp->target = target;
}

float RampAt(const PreviewView::Ramp& ramp, float f)
{
    return (ramp.start - ramp.target) * f + ramp.target;
}

}  // namespace

void PreviewView::Reset()
{
    zoom = 0;
    lastZoom = 0;
    distance.Hold(kFarDistance);
    eyeHeight.Hold(kFarHeight);
    targetHeight.Hold(kFarHeight);
    remaining = 0.0f;
    angle = kStartAngle;
}

float PreviewView::NearHeight(int32_t character)
{
    return character >= 0 && character < 3 ? kNearHeights[character] : kNearHeights[0];
}

void PreviewView::Step(float dt, int32_t character)
{
    if (zoomChanged || characterChanged) {
        const bool near = zoom != 0;
        const float height = near ? NearHeight(character) : kFarHeight;
        StartRamp(&distance, near ? kNearDistance : kFarDistance);
        StartRamp(&eyeHeight, height);
        StartRamp(&targetHeight, height);
        remaining = kTransitionTime;
        if (near && characterChanged) {
            // Another character's close view: no transition from the last one.
            distance.start = kNearDistance;
            eyeHeight.start = targetHeight.start = height;
            remaining = 0.0f;
        }
        zoomChanged = false;
        characterChanged = false;
    }
    lastZoom = zoom;
    const float f = remaining / kTransitionTime;
    remaining = std::max(remaining - dt, 0.0f);
    distance.current = RampAt(distance, f);
    eyeHeight.current = RampAt(eyeHeight, f);
    targetHeight.current = RampAt(targetHeight, f);
}

void PreviewView::MakeCamera(qmgl::CCamera* camera) const
{
    const float theta = angle * kDegreesToRadians;
    const Math::Vector4 eye{std::sin(theta) * distance.current, eyeHeight.current, std::cos(theta) * distance.current,
                            1.0f};
    const Math::Vector4 target{0.0f, targetHeight.current, 0.0f, 1.0f};
    const Math::Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    camera->Setup(eye, target, up, 0.0f, kPreviewFieldOfView, kPreviewNear, kPreviewFar, kPreviewAspect, 1.0f);
    camera->Update(false, false);
}

}  // namespace Menu
