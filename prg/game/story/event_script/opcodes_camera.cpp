// The rows that direct the presentation: camera requests, the common fade,
// the camera shake and the pad's vibration.
#include <algorithm>
#include <climits>
#include <cstdint>

#include "app/scene/ingame_prerender_manager.h"
#include "app/scene/prerender_movie_table.h"
#include "game/camera/camera_manager.h"
#include "game/camera/camera_request.h"
#include "game/camera/camera_shake.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/world_opcodes.h"
#include "layout/layout_common_fade.h"
#include "system/input/vibrate_manager.h"

namespace Game::Story::EventScript {
namespace {

// Script ticks run at 30 Hz; the fade and the shake count 60 Hz steps.
constexpr int32_t kStepsPerScriptTick = 2;

// `ticks` as 60 Hz steps, computed wide and held in int32 range, so a huge
// script operand cannot overflow.
int32_t ScriptSteps(int32_t ticks)
{
    const int64_t steps = int64_t{kStepsPerScriptTick} * ticks;
    return static_cast<int32_t>(std::clamp<int64_t>(steps, INT32_MIN, INT32_MAX));
}
// The vibration's priority over the game's own patterns, and its channel.
constexpr int32_t kScriptVibratePriority = 1000;
constexpr int32_t kScriptVibrateChannel = 0;
// The movie table's fade colours.
constexpr int32_t kMovieFadeBlack = 0;
constexpr int32_t kMovieFadeWhite = 1;
// 366's mode operand that returns without a blend.
constexpr int32_t kDefaultCameraNoBlend = 2;

int32_t FadePriority(int32_t onTop) { return onTop != 0 ? kScriptFadePriorityTop : kScriptFadePriority; }

uint32_t FadeIn(ScriptThread* thread)
{
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->StartFadeIn(ScriptSteps(thread->GetOperand(2)), FadePriority(thread->GetOperand(1)));
    return kResultAdvance;
}

uint32_t FadeOutBlack(ScriptThread* thread)
{
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->StartFadeOutBlack(ScriptSteps(thread->GetOperand(2)), FadePriority(thread->GetOperand(1)));
    return kResultAdvance;
}

uint32_t FadeOutWhite(ScriptThread* thread)
{
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->StartFadeOutWhite(ScriptSteps(thread->GetOperand(2)), FadePriority(thread->GetOperand(1)));
    return kResultAdvance;
}

// An id outside the movie table takes the table's fallback row.
uint32_t FadeOutForMovie(ScriptThread* thread)
{
    Layout::LayoutCommonFade* fade = Layout::GetCommonFade();
    if (fade == nullptr)
        return kResultAdvance;
    const int32_t colour = IngamePrerenderManager::FindMovieInfo(thread->GetOperand(1)).fadeInType;
    const int32_t steps = ScriptSteps(thread->GetOperand(3));
    const int32_t priority = FadePriority(thread->GetOperand(2));
    if (colour == kMovieFadeWhite)
        fade->StartFadeOutWhite(steps, priority);
    else if (colour == kMovieFadeBlack)
        fade->StartFadeOutBlack(steps, priority);
    return kResultAdvance;
}

uint32_t ResetFade(ScriptThread*)
{
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->Reset();
    return kResultAdvance;
}

// Back to the default camera; the manager keeps the blend mark.
void PostDefaultCamera(bool blend)
{
    Camera::CameraRequest request(Camera::kCameraModeDefault);
    request.blendFromPrevious = blend;
    Camera::CameraManager::PostRequest(request);
}

uint32_t EndFixedCamera(ScriptThread*)
{
    if (Camera::CameraManager::GetCurrentMode() == Camera::kCameraModeFixed)
        PostDefaultCamera(true);
    return kResultAdvance;
}

uint32_t DefaultCamera(ScriptThread* thread)
{
    PostDefaultCamera(thread->GetOperand(2) != kDefaultCameraNoBlend);
    return kResultAdvance;
}

uint32_t ShakeCamera(ScriptThread* thread)
{
    Camera::CameraShake::Start(thread->GetOperand(1), ScriptSteps(thread->GetOperand(2)));
    return kResultAdvance;
}

uint32_t Vibrate(ScriptThread* thread)
{
    System::Vibrate::VibrateManager::GetInstance()->StartPatternById(thread->GetOperand(1), kScriptVibratePriority,
                                                                     kScriptVibrateChannel);
    return kResultAdvance;
}

uint32_t CameraNoEffect(ScriptThread*) { return kResultAdvance; }

}  // namespace

void InstallCameraHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpFadeIn, FadeIn},
        {kOpFadeOutBlack, FadeOutBlack},
        {kOpFadeOutWhite, FadeOutWhite},
        {kOpFadeOutForMovie, FadeOutForMovie},
        {kOpResetFade, ResetFade},
        {kOpEndFixedCamera, EndFixedCamera},
        {kOpDefaultCamera, DefaultCamera},
        {kOpDefaultCameraAlt, DefaultCamera},
        {kOpShakeCamera, ShakeCamera},
        {kOpVibrate, Vibrate},
        {kOpCameraNoEffect, CameraNoEffect},
    };
    InstallOpcodeRows(table, kRows);
}

}  // namespace Game::Story::EventScript
