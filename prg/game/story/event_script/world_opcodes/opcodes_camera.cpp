// The rows that direct the presentation: camera requests (fixed, motion,
// CutMove, default), the Finder camera's guide point, the common fade, the
// camera shake and the pad's vibration.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "character/act/model_motion_lookup.h"
#include "character/character_manager.h"
#include "game/story/event_script/world_opcodes/opcodes_camera.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/selected_objects.h"
#include "game/story/story_data/mission_event_data.h"
#include "qmgl/core/math/vector_arithmetic.h"

#include "game/cutscene/prerender_movie_table.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/camera/shake/camera_shake.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/world_opcodes/world_opcodes.h"
#include "layout/common/layout_common_fade.h"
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
    const int32_t colour = FindPrerenderMovieInfo(thread->GetOperand(1)).fadeInType;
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

// A fixed view from p's position to q's, its angles solved from the two.
uint32_t FixedCamera(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    if (!LoadScriptTransform(operands.Int(1)))
        return kResultRetryLoad;
    Camera::CameraOrbit orbit;
    orbit.eye = Math::WithW(GetScriptTransform().position, 1.0f);
    if (!LoadScriptTransform(operands.Int(2)))
        return kResultRetryLoad;
    orbit.target = Math::WithW(GetScriptTransform().position, 1.0f);
    orbit.Solve(Camera::kSolveAngles);
    orbit.fov = Camera::kDefaultCameraFov;
    orbit.roll = 0.0f;
    int32_t id = Camera::kAutomaticRequestId;
    Camera::CameraRequest request;
    request.InitFixed(id);
    request.orbit = orbit;
    request.restart = true;  // the immediate mark: no blend into the view
    Camera::CameraManager::PostRequest(request);
    return kResultAdvance;
}

// Only the first-person Finder camera takes a guide point.
uint32_t SetFinderGuidePoint(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    if (!LoadScriptTransform(operands.Int(1)))
        return kResultRetryLoad;
    Camera::CameraManager::SetFpsAimPoint(Math::WithW(GetScriptTransform().position, 1.0f), operands.Flag(2));
    return kResultAdvance;
}

uint32_t ClearFinderGuidePoint(ScriptThread*)
{
    Camera::CameraManager::ClearFpsAimPoint();
    return kResultAdvance;
}

// A Motion request following the named camera motion of the character's
// model resources; nothing when it has none of that name.
void PostCameraMotion(const Character::CharacterObject& c, const ScriptString& name, const Math::Matrix44& matrix)
{
    if (name.IsEmpty())
        return;
    const qmgl::ICameraAnimation* motion = Act::FindCharacterCameraMotion(&c, name.CStr(), name.Size());
    if (motion == nullptr)
        return;
    Camera::CameraRequest request;
    request.InitMotion(motion, Camera::kDefaultCameraMotionFrames);
    request.matrix = matrix;
    Camera::CameraManager::PostRequest(request);
}

// The motion's frame: turned about y by p's yaw, standing at p.
uint32_t CharacterCameraMotion(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const EventPosition* p = operands.Position(3);
    if (p == nullptr)
        return kResultRetryLoad;
    const Character::CharacterObject* c = operands.FindCharacter(1);
    if (c == nullptr)
        return kResultAdvance;
    const float cy = std::cos(p->rotation.y);
    const float sy = std::sin(p->rotation.y);
    const Math::Matrix44 frame{
        {{cy, 0, -sy, 0}, {0, 1, 0, 0}, {sy, 0, cy, 0}, {p->position.x, p->position.y, p->position.z, 1}}};
    PostCameraMotion(*c, operands.String(4), frame);
    return kResultAdvance;
}

// The first selected character that exists; placed objects do not count.
uint32_t SelectedCameraMotion(ScriptThread* thread)
{
    for (const ObjectKey& key : thread->Selection()) {
        if (const Character::CharacterObject* c = SelectedCharacter(key)) {
            PostCameraMotion(*c, ScriptOperands(thread).String(1), c->GetWorldMatrix());
            break;
        }
    }
    return kResultAdvance;
}

// One cut point: its value, a duration of 2 x ticks / 30 s and the value
// operand; marked valid.
void SetCutPoint(Camera::CameraRequest& request, int32_t k, const Math::Vector4& value, int32_t ticks, int32_t curve)
{
    Camera::CameraCutPoint& point = request.cutPoints[k];
    point = Camera::CameraCutPoint::MakeIndexed(k);
    point.value = value;
    point.duration = static_cast<float>(kStepsPerScriptTick) * TicksToSeconds(ticks);
    point.curve = curve;
    request.cutPointValid[k] = true;
}

// A 16.16-degree angle in every lane.
Math::Vector4 AngleLanes(const ScriptOperands& operands, int32_t i)
{
    const float a = operands.FixedDegrees(i);
    return Math::Vector4{a, a, a, a};
}

uint32_t CutMove(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    if (!LoadScriptTransform(operands.Int(1)))
        return kResultRetryLoad;
    const Math::Vector4 p = Math::WithW(GetScriptTransform().position, 1.0f);
    if (!LoadScriptTransform(operands.Int(2)))
        return kResultRetryLoad;
    const Math::Vector4 q = Math::WithW(GetScriptTransform().position, 1.0f);
    const int32_t ticks = operands.Int(5);
    const int32_t value = operands.Int(6);
    Camera::CameraRequest request;
    request.InitCutMove(true);
    SetCutPoint(request, Camera::kCutChannelEye, p, ticks, value);
    SetCutPoint(request, Camera::kCutChannelTarget, q, ticks, value);
    SetCutPoint(request, Camera::kCutChannelFov, AngleLanes(operands, 3), ticks, value);
    SetCutPoint(request, Camera::kCutChannelRoll, AngleLanes(operands, 4), ticks, value);
    Camera::CameraManager::PostRequest(request);
    return kResultAdvance;
}

// One cut point of a CutMove that is not forced: a running CutMove takes
// it as an update of that point.
void PostSingleCutPoint(int32_t k, const Math::Vector4& value, int32_t ticks, int32_t curve)
{
    Camera::CameraRequest request;
    request.InitCutMove(false);
    SetCutPoint(request, k, value, ticks, curve);
    Camera::CameraManager::PostRequest(request);
}

template <int32_t kChannel>
uint32_t CutMovePoint(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    if (!LoadScriptTransform(operands.Int(1)))
        return kResultRetryLoad;
    PostSingleCutPoint(kChannel, Math::WithW(GetScriptTransform().position, 1.0f), operands.Int(2), operands.Int(3));
    return kResultAdvance;
}

template <int32_t kChannel>
uint32_t CutMoveAngle(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    PostSingleCutPoint(kChannel, AngleLanes(operands, 1), operands.Int(2), operands.Int(3));
    return kResultAdvance;
}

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
        {kOpFixedCamera, FixedCamera},
        {kOpSetFinderGuidePoint, SetFinderGuidePoint},
        {kOpClearFinderGuidePoint, ClearFinderGuidePoint},
        {kOpCharacterCameraMotion, CharacterCameraMotion},
        {kOpSelectedCameraMotion, SelectedCameraMotion},
        {kOpCutMove, CutMove},
        {kOpCutMovePoint0, CutMovePoint<Camera::kCutChannelEye>},
        {kOpCutMovePoint1, CutMovePoint<Camera::kCutChannelTarget>},
        {kOpCutMoveAngleB, CutMoveAngle<Camera::kCutChannelRoll>},
        {kOpCutMoveAngleA, CutMoveAngle<Camera::kCutChannelFov>},
    };
    InstallOpcodeRows(table, kRows);
    InstallScreenHandlers(table);
    InstallCutsceneHandlers(table);
}

}  // namespace Game::Story::EventScript
