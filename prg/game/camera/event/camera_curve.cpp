// The move curves of the timed cameras, the onFinish rule and the shared
// sequence buffer.
#include "game/camera/camera_manager.h"
#include "game/camera/event/camera_timed_modes.h"

namespace Game::Camera {
namespace {

CameraSequenceKey g_sequenceKeys[kSequenceKeyCapacity];
CameraSequence g_sharedSequence{0, g_sequenceKeys};
bool g_sharedSequenceInUse = false;

// Fraction of a move done; a move of no length is done at once (script
// data may carry zero durations, which would otherwise give NaN).
float CurveMoveFraction(float time, float duration)
{
    if (duration <= 0.0f)
        return 1.0f;
    return (time < duration ? time : duration) / duration;
}

float CurveShape(int32_t curve, float c)
{
    switch (curve) {
    case kCurveEaseIn:
        return c * c;
    case kCurveEaseOut:
        return 1.0f - (1.0f - c) * (1.0f - c);
    default:
        return c;
    }
}

}  // namespace

float EvaluateCameraCurve(int32_t curve, float now, float start, float end, float time, float duration)
{
    switch (curve) {
    case kCurveJump:
        return end;
    case kCurveLinear:
    case kCurveEaseIn:
    case kCurveEaseOut:
        return start + (end - start) * CurveShape(curve, CurveMoveFraction(time, duration));
    default:
        return now;
    }
}

Math::Vector4 EvaluateCameraCurve(int32_t curve, const Math::Vector4& now, const Math::Vector4& start,
                                  const Math::Vector4& end, float time, float duration)
{
    return Math::Vector4{EvaluateCameraCurve(curve, now.x, start.x, end.x, time, duration),
                         EvaluateCameraCurve(curve, now.y, start.y, end.y, time, duration),
                         EvaluateCameraCurve(curve, now.z, start.z, end.z, time, duration),
                         EvaluateCameraCurve(curve, now.w, start.w, end.w, time, duration)};
}

CameraSequence* CameraSequence::Acquire()
{
    if (g_sharedSequenceInUse)
        return nullptr;
    g_sharedSequenceInUse = true;
    for (CameraSequenceKey& key : g_sequenceKeys)
        key = CameraSequenceKey{};
    g_sharedSequence.count = 0;
    g_sharedSequence.keys = g_sequenceKeys;
    return &g_sharedSequence;
}

bool CameraSequence::Release()
{
    const bool was = g_sharedSequenceInUse;
    g_sharedSequenceInUse = false;
    return was;
}

bool CameraSequence::IsShared(const CameraSequence* sequence)
{
    return sequence == &g_sharedSequence;
}

void ApplyCameraFinish(const GameCamera& camera, int32_t onFinish, bool ownId, bool collisionCheck,
                       const Math::Vector4& probeOrigin)
{
    CameraRequest request;
    switch (onFinish) {
    case kFinishHoldFixed: {
        int32_t id = ownId ? camera.requestId : kAutomaticRequestId;
        request.InitFixed(id);
        request.orbit = camera.goal;
        request.postEffectFlag = camera.ownsPostEffectFlag;
        if (ownId) {
            request.collisionCheck = collisionCheck;
            request.probeOrigin = probeOrigin;
        }
        CameraManager::PostRequest(request);
        return;
    }
    case kFinishDefaultNoBlend:
    case kFinishDefaultBlend:
        request = CameraRequest(kCameraModeDefault);
        request.blendFromPrevious = onFinish == kFinishDefaultBlend;
        CameraManager::PostRequest(request);
        return;
    default:
        CameraManager::EndMode(camera.mode, false, true);
        return;
    }
}

}  // namespace Game::Camera
