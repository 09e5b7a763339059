// The lamps of the hide mode's Finder (mission kind 3): in place of the
// chance and special-shot animations, three state machines light the frame
// with the charge (white light), a burst or special shot (charge lamp) and
// a special shot (special lamp).
#include <cstdint>

#include "layout/finder/main_finder_layout.h"
#include "layout/object/layout_panes.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

// A full charge, and a full spirit ratio for a burst.
constexpr float kLightsFull = 1.0f;
// The capture level of a special shot.
constexpr int32_t kLightsSpecialLevel = 3;
// The white light's colour while it is not tinted.
constexpr uint8_t kLightsWhite = 255;

enum LightState : int32_t { kLightStart = 0, kLightOff = 1, kLightTurningOn = 2, kLightOn = 3, kLightTurningOff = 4 };
enum ChargeLampState : int32_t { kChargeOff = 0, kChargeStarting = 1, kChargeOn = 2 };
enum MorrowLampState : int32_t { kMorrowOff = 0, kMorrowTurningOn = 1, kMorrowOn = 2, kMorrowTurningOff = 3 };

void PaintWhite(LayoutObject& handle) { handle.SetPaneColor("R_light_white", kLightsWhite, kLightsWhite, kLightsWhite, kLightsWhite); }

}  // namespace

void MainFinderLayout::UpdateLights()
{
    const bool full = hudState.charge >= kLightsFull;
    // The burst value is unsigned for the HUD: any non-zero value is a burst.
    const bool burst = hudState.altChargeRatio >= kLightsFull && static_cast<uint32_t>(hudState.altChargePoints) > 0;
    const bool special = hudState.grade == kLightsSpecialLevel && full;
    const bool hold = hudState.altShutterFired != 0;
    LayoutObject& light = handles[kFinderLightHandle];
    LayoutObject& charge = handles[kFinderChargeHandle];
    LayoutObject& morrow = handles[kFinderMorrowHandle];
    LayoutObject& normal = handles[kFinderNormalLoopHandle];

    switch (lightState) {
    case kLightStart:
        if (full) {
            light.SeekAnimation("light_in", 1.0f);
            ShowPaneIfAny(whiteLight, true);
            lightState = kLightOn;
        } else {
            ShowPaneIfAny(whiteLight, false);
            lightState = kLightOff;
        }
        ShowPaneIfAny(chargeAll, false);
        ShowPaneIfAny(morrowAll, false);
        if (!full)
            light.StopAnimation();
        charge.StopAnimation();
        normal.StopAnimation();
        PaintWhite(normal);
        handles[kFinderMorrowLoopHandle].PlayAnimation("light_morrow_loop", 1.0f, true);
        handles[kFinderMaxLoopHandle].PlayAnimation("light_max_loop", 1.0f, true);
        normal.PlayAnimation("light_normal_loop", 1.0f, true);
        break;
    case kLightOff:
        if (full) {
            light.PlayAnimation("light_in", 1.0f, true);
            ShowPaneIfAny(whiteLight, true);
            lightState = kLightTurningOn;
        }
        break;
    case kLightTurningOn:
        if (!light.IsAnimationPlaying())
            lightState = kLightOn;
        break;
    case kLightOn:
        if (hudState.charge < kLightsFull && !hold) {
            light.PlayAnimation("light_out", 1.0f, true);
            lightState = kLightTurningOff;
        }
        break;
    case kLightTurningOff:
        if (!light.IsAnimationPlaying()) {
            ShowPaneIfAny(whiteLight, false);
            lightState = kLightOff;
        }
        break;
    default:
        break;
    }

    switch (chargeLampState) {
    case kChargeOff:
        if (burst || special) {
            charge.PlayAnimation("light_max_in", 1.0f, true);
            ShowPaneIfAny(chargeAll, true);
            chargeLampState = kChargeStarting;
        }
        break;
    case kChargeStarting:
        if (charge.IsAnimationPlaying())
            chargeLampState = kChargeOn;
        break;
    case kChargeOn:
        if (!burst && !special) {
            charge.StopAnimation();
            PaintWhite(normal);
            ShowPaneIfAny(chargeAll, false);
            chargeLampState = kChargeOff;
        }
        break;
    default:
        break;
    }

    switch (morrowLampState) {
    case kMorrowOff:
        if (special) {
            morrow.PlayAnimation("light_morrow_in", 1.0f, true);
            ShowPaneIfAny(morrowAll, true);
            morrowLampState = kMorrowTurningOn;
        }
        break;
    case kMorrowTurningOn:
        if (!morrow.IsAnimationPlaying())
            morrowLampState = kMorrowOn;
        break;
    case kMorrowOn:
        if (!special) {
            morrow.PlayAnimation("light_morrow_out", 1.0f, true);
            morrowLampState = kMorrowTurningOff;
        }
        break;
    case kMorrowTurningOff:
        if (!morrow.IsAnimationPlaying()) {
            ShowPaneIfAny(morrowAll, false);
            morrowLampState = kMorrowOff;
        }
        break;
    default:
        break;
    }
}

}  // namespace Layout
