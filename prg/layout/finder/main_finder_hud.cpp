// The main Finder layout's frame: the HUD record handed to every part, the
// chance and special-shot animations, the roll of the frame panes, the
// frame's sway, the reset on raising and the show and hide rules.
//
// The record keeps the feed's field names; the HUD reads them as:
// targetAimed = a target in the frame, grade = the capture level,
// enemyGauge = the enemy gauge allowed, altSpare = a hide request.
#include <cmath>

#include "layout/services/finder_customize_view.h"
#include "layout/services/hud_player.h"
#include "layout/finder/finder_capture_frame.h"
#include "layout/finder/finder_controller.h"
#include "layout/finder/gauge/finder_enemy_hp_gauge.h"
#include "layout/finder/gauge/finder_film_gauge.h"
#include "layout/finder/gauge/finder_hide_gauge.h"
#include "layout/finder/finder_lens_selecter.h"
#include "layout/finder/gauge/finder_life_gauge.h"
#include "layout/finder/finder_parts.h"
#include "layout/finder/finder_reticle.h"
#include "layout/finder/gauge/finder_spirit_gauge.h"
#include "layout/finder/finder_target_counter.h"
#include "layout/finder/gauge/finder_wet_gauge.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/finder/main_finder_layout.h"
#include "layout/object/layout_panes.h"
#include "character/option/option_manager.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

constexpr double kHudDegreesPerRadian = 180.0 / 3.14159265358979323846;
// The sine of the roll is taken of degrees turned back with this factor.
constexpr float kRadiansPerDegree = 0.017453292f;
// Frame panes whose rotation lies this near the roll keep it untouched.
constexpr float kRollTolerance = 0.0011920929f;
// The capture levels: from 2 the chance shows, 3 and 4 are special shots.
constexpr int32_t kChanceLevel = 2;
constexpr int32_t kHudSpecialShotLevel = 3;
constexpr int32_t kSpecialTargetLevel = 4;
// The frame of "morrowvane_start" a reset shows.
constexpr int32_t kMorrowRestFrame = 20;
// Pixels of frame sway per unit of the pad's axis.
constexpr float kFrameSwayPixels = 20.0f;
// Display modes: the last mode with "finder_frame_1280", the last with
// "finder_frame_1280_moya", the last with the middle parts, and the mode
// that hides every part.
constexpr int32_t kLastModeWith1280 = 0;
constexpr int32_t kLastModeWithMoya = 1;
constexpr int32_t kLastModeWithMiddle = 2;
constexpr int32_t kModeHidingParts = 3;
// The Finder part that governs the lens icons.
constexpr int32_t kLensIconPart = 0;

float ToDegrees(float radians) { return static_cast<float>(static_cast<double>(radians) * kHudDegreesPerRadian); }

bool Within(float value, float low, float high) { return value >= low && value <= high; }

// (0, 0, degrees) unless the pane already lies within the tolerance of it.
void RollPane(qmgl::scl::CPane* pane, float degrees)
{
    if (pane == nullptr)
        return;
    const Math::Vector4& r = pane->GetRotation();
    if (Within(r.x, -kRollTolerance, kRollTolerance) && Within(r.y, -kRollTolerance, kRollTolerance) &&
        Within(r.z, degrees - kRollTolerance, degrees + kRollTolerance))
        return;
    pane->SetRotation(0.0f, 0.0f, degrees);
}

template <class T>
void ShowPart(T* part, bool visible)
{
    if (part != nullptr)
        part->SetVisible(visible);
}

template <class T>
void UpdatePart(T* part, const FinderHudState& state)
{
    if (part != nullptr)
        part->Update(state);
}

template <class T>
void ResetPart(T* part)
{
    if (part != nullptr)
        part->Reset();
}

bool IsFinderUp()
{
    const Layout::HudPlayer* player = Layout::GetHudPlayer();
    return player != nullptr && player->IsFinderRaised();
}

}  // namespace

void MainFinderLayout::UpdateHud(bool photoPhase)
{
    rollAngle = hudState.rollAngle;
    rollOffset = hudState.rollOffset;
    enemyShown = hudState.targetAimed != 0;
    SyncDisplayMode();
    const bool raised = IsFinderUp();
    drawState = raised ? kDrawHud : kDrawNothing;
    if (!raised || photoPhase)
        lightState = chargeLampState = morrowLampState = 0;
    if (GetFinderMissionKind() != kFinderHideMissionKind)
        UpdateCaptureLevel();
    else if (!photoPhase)
        UpdateLights();
    UpdateParts();
    if (GetLayoutInstance() != nullptr)
        ShowFrame(photoPhase);
}

void MainFinderLayout::ShowFrame(bool photoPhase)
{
    ApplyRoll();
    GetLayoutInstance()->AdvanceFrame();
    ApplyVisibility(photoPhase);
    ApplyFrameOption();
    ApplyFrameOffset();
}

void MainFinderLayout::UpdateCaptureLevel()
{
    const int32_t level = hudState.grade;
    const bool special = level == kHudSpecialShotLevel || level == kSpecialTargetLevel;
    if (level != lastCaptureLevel) {
        lastCaptureLevel = level;
        const bool chance = level >= kChanceLevel;
        if (chanceShown != chance) {
            chanceShown = chance;
            RestartFinderAnimation(&handles[kFinderChanceHandle], "chance_effect", chance);
        }
        if (morrowShown != special) {
            morrowShown = special;
            RestartFinderAnimation(&handles[kFinderMorrowHandle], "morrowvane_start", special);
        }
    } else if (special && !handles[kFinderMorrowHandle].IsAnimationPlaying()) {
        // Repeats for as long as the special level lasts.
        RestartFinderAnimation(&handles[kFinderMorrowHandle], "morrowvane_effect", true);
    }
}

void MainFinderLayout::UpdateParts()
{
    const FinderHudState& state = hudState;
    if (GetFinderMissionKind() != kFinderHideMissionKind) {
        UpdatePart(captureFrame.part, state);
        UpdatePart(centerCircle.part, state);
        UpdatePart(reticle.part, state);
        UpdatePart(lamp.part, state);
        UpdatePart(enemyGauge.part, state);
        UpdatePart(targetCounter.part, state);
        UpdatePart(lensSelector.part, state);
        UpdatePart(filmGauge.part, state);
    } else {
        UpdatePart(hideGauge.part, state);
    }
    UpdatePart(controller.part, state);
    UpdatePart(lifeGauge.part, state);
    UpdatePart(spiritGauge.part, state);
    UpdatePart(wetGauge.part, state);
    if (GetFinderMissionKind() == kFinderHideMissionKind)
        return;
    // Upright against the roll offset.
    const float upright = ToDegrees(-rollOffset);
    for (LayoutParts* part : {static_cast<LayoutParts*>(lamp.part), static_cast<LayoutParts*>(enemyGauge.part),
                              static_cast<LayoutParts*>(targetCounter.part)})
        if (part != nullptr)
            part->SetRotation(0.0f, 0.0f, upright);
}

void MainFinderLayout::ApplyRoll()
{
    const float degrees = ToDegrees(rollAngle);
    RollPane(blackScreen, degrees);
    RollPane(captureFramePane, degrees);
    RollPane(reticlePane, degrees);
    if (GetFinderMissionKind() != kFinderHideMissionKind)
        handles[kFinderSubFrameHandle].SeekAnimation("sub_finder_anim", std::fabs(std::sin(degrees * kRadiansPerDegree)));
    RollPane(photoFrame, degrees);
}

void MainFinderLayout::ApplyFrameOffset()
{
    if (finderFrame == nullptr)
        return;
    const float z = finderFrame->GetTranslation().z;
    finderFrame->SetTranslation(kFrameSwayPixels * hudState.frameSwayX, kFrameSwayPixels * hudState.frameSwayY, z);
}

void MainFinderLayout::ApplyFrameOption()
{
    if (GetFinderMissionKind() == kFinderHideMissionKind)
        return;
    ShowPaneIfAny(subFinderFrame, Menu::OptionManager::GetInstance()->GetReticleSizeOption() != 0);
}

void MainFinderLayout::ApplyVisibility(bool photoPhase)
{
    const bool hideMode = GetFinderMissionKind() == kFinderHideMissionKind;
    if (photoPhase || hudState.altSpare != 0) {
        ShowPaneIfAny(hideMode ? lightAll : frameAnim, false);
        ShowPaneIfAny(photoFrame, photoPhase);
        ShowPaneIfAny(targetParts, true);
        HideAllParts();
        return;
    }
    ShowPaneIfAny(photoFrame, false);
    if (hideMode)
        ShowPaneIfAny(lightAll, true);
    else
        ShowPaneIfAny(frameAnim, false);
    ApplyPartVisibility();
}

void MainFinderLayout::HideAllParts()
{
    if (GetFinderMissionKind() != kFinderHideMissionKind) {
        ShowPart(enemyGauge.part, false);
        ShowPart(captureFrame.part, false);
        ShowPart(centerCircle.part, false);
        ShowPart(lamp.part, false);
        ShowPart(reticle.part, false);
        ShowPart(lensSelector.part, false);
        ShowPart(targetCounter.part, false);
        ShowPart(filmGauge.part, false);
    } else {
        ShowPart(hideGauge.part, false);
    }
    if (controller.part != nullptr) {
        controller.part->SetVisible(false);
        controller.part->SetPadIconVisible(false);
    }
    ShowPart(lifeGauge.part, false);
    ShowPart(spiritGauge.part, false);
    ShowPart(wetGauge.part, false);
}

void MainFinderLayout::ApplyPartVisibility()
{
    const int32_t missionKind = GetFinderMissionKind();
    const bool hideMode = missionKind == kFinderHideMissionKind;
    const bool hideAll = !hideMode && displayMode == kModeHidingParts;
    if (hideMode)
        ShowPaneIfAny(lightAll, true);
    else
        ShowPaneIfAny(frameAnim, false);
    ShowPaneIfAny(frameParts, frameShown && !hideAll);
    ShowPaneIfAny(targetParts, frameShown);
    if (!hideMode) {
        ShowPart(targetCounter.part, !hideAll);
        ShowPart(enemyGauge.part, !hideAll && enemyShown && hudState.enemyGauge != 0);
        const bool lensShown = missionKind == kFinderTwoLensMissionKind ||
                               GetFinderCustomizeView()->IsPartActive(kLensIconPart);
        ShowPart(lensSelector.part, !hideAll && lensShown);
        ShowPart(filmGauge.part, !hideAll);
    } else {
        ShowPart(hideGauge.part, true);
    }
    if (controller.part != nullptr)
        controller.part->SetPadIconVisible(!hideAll);
    ShowPart(lifeGauge.part, !hideAll);
    ShowPart(spiritGauge.part, !hideAll);
    ShowPart(wetGauge.part, !hideAll);
    ShowPaneIfAny(frame1280Moya, frameShown && displayMode <= kLastModeWithMoya);
    ShowPaneIfAny(frame1280, frameShown && displayMode == kLastModeWith1280);
    if (!hideMode) {
        const bool middleShown = displayMode <= kLastModeWithMiddle;
        ShowPart(captureFrame.part, middleShown);
        ShowPart(centerCircle.part, middleShown);
        ShowPart(lamp.part, middleShown);
        ShowPart(reticle.part, middleShown);
    }
}

void MainFinderLayout::Reset()
{
    if (GetFinderMissionKind() == kFinderHideMissionKind) {
        lightState = chargeLampState = morrowLampState = 0;
        ResetPart(lifeGauge.part);
        ShowPaneIfAny(chargeAll, false);
        ShowPaneIfAny(morrowAll, false);
    } else {
        RebuildLensSelector();
        lastCaptureLevel = 0;
        chanceShown = morrowShown = false;
        handles[kFinderChanceHandle].StopAnimation();
        handles[kFinderChanceHandle].SeekAnimation("chance_effect", 0.0f);
        handles[kFinderMorrowHandle].StopAnimation();
        handles[kFinderMorrowHandle].SetAnimationFrameByName("morrowvane_start", kMorrowRestFrame);
        ResetPart(captureFrame.part);
        ResetPart(centerCircle.part);
        ResetPart(reticle.part);
        ResetPart(targetCounter.part);
        ResetPart(lifeGauge.part);
    }
    ShowController();
    ApplyFrameOption();
}

}  // namespace Layout
