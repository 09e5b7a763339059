#include "qmgl/model/animation/camera_track.h"

#include "qmgl/model/animation/g1a_animation.h"

namespace qmgl {

bool EvaluateCameraTrack(const ICameraAnimation* animation, uint32_t track, float time, S_CAMERA_TRACK_SAMPLE* out)
{
    if (animation == nullptr || out == nullptr || animation->GetTypeByte() != kCameraAnimationType)
        return false;
    animation->EvaluateTrack(track, time, out);
    return true;
}

uint8_t CG1ACameraAnimation::GetTypeByte() const
{
    return m_animation != nullptr ? m_animation->GetKind() : 0;
}

float CG1ACameraAnimation::GetLength() const
{
    return m_animation != nullptr ? m_animation->GetDuration() : 0.0f;
}

void CG1ACameraAnimation::EvaluateTrack(uint32_t track, float time, S_CAMERA_TRACK_SAMPLE* out) const
{
    if (m_animation == nullptr)
        return;
    m_animation->EvaluateCamera(0, out->eye, out->target, &out->roll, &out->fieldOfView, nullptr, track,
                                m_animation->ClampTime(time));
}

}  // namespace qmgl
