#include "qmgl/scl/animation/animation.h"

#include <cmath>

#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/animation/animation_data.h"

namespace qmgl::scl {
namespace {

// Frame moves smaller than this are no moves.
constexpr float kFrameEpsilon = 0.0011920929f;
// One update at 60 per second: the unit of a time-scaled step.
constexpr float kFrameSeconds = 0.0166667f;
// Below the first frame, (frame + this) truncates to the frame it belongs to.
constexpr float kBackwardsSnapBias = 0.9f;
constexpr uint32_t kPlayBits = CAnimation::kPlayOnce | CAnimation::kPlayLoop;

int32_t Truncate(float value)
{
    // Frames are small; clamp before converting so that wild values stay defined.
    if (!(value > -2147483520.0f))
        return INT32_MIN;
    if (!(value < 2147483520.0f))
        return INT32_MAX;
    return static_cast<int32_t>(value);
}

}  // namespace

CAnimation::CAnimation(const LayoutArena* owner, int32_t ownerMode, CAllocatorHolder* holder, int32_t id,
                       CAnimationData* resource, float first, float last)
{
    CAnimation::Reset();
    if (owner != nullptr) {
        m_owner = *owner;
        m_hasOwner = true;
    }
    m_ownerMode = ownerMode;
    m_id = id;
    if (holder != nullptr)
        CAllocatorHolder::Retain(holder);
    m_holder = holder;
    if (resource != nullptr)
        resource->AddReference();
    m_resource = resource;
    m_firstFrame = first;
    m_lastFrame = last;
    m_frame = first;
}

CAnimation::~CAnimation()
{
    // The references are always ours here, whoever provided the memory.
    if (m_holder != nullptr)
        CAllocatorHolder::Drop(m_holder);
    if (m_resource != nullptr)
        m_resource->ReleaseReference();
    m_holder = nullptr;
    m_resource = nullptr;
}

void CAnimation::Destroy()
{
    const bool hasOwner = m_hasOwner;
    LayoutArena owner = m_owner;
    const int32_t mode = m_ownerMode;
    this->~CAnimation();
    if (hasOwner)
        owner.Free(this, mode);
}

void CAnimation::Reset()
{
    if (m_holder != nullptr)
        CAllocatorHolder::Drop(m_holder);
    if (m_resource != nullptr)
        m_resource->ReleaseReference();
    m_holder = nullptr;
    m_resource = nullptr;
    m_flags = 0;
    m_frame = 0.0f;
    m_step = 0.0f;
    m_firstFrame = 0.0f;
    m_lastFrame = 0.0f;
    m_rate = 1.0f;
    m_id = -1;
}

void CAnimation::Play(int32_t mode, float step, bool rewind)
{
    if (IsPlaying())
        return;
    m_step = step;
    m_rate = step;
    if (mode == 0)
        m_flags |= kPlayOnce;
    else if (mode == 1)
        m_flags |= kPlayLoop;
    if (rewind)
        m_frame = step >= 0.0f ? m_firstFrame : m_lastFrame;
    m_flags &= ~(kEndReached | kEndReachedHeld);
    m_flags |= kFrameChanged;
}

void CAnimation::Stop()
{
    m_flags &= ~(kPlayBits | kTimeScaled | kFrameChanged);
}

void CAnimation::SetFrame(float frame, bool hold)
{
    m_frame = frame;
    m_flags &= ~kEndReached;
    m_flags |= kFrameChanged;
    if (hold)
        m_flags &= ~kFrameSetFree;
    else
        m_flags |= kFrameSetFree;
}

void CAnimation::SetTimeScaled(bool on)
{
    if (on)
        m_flags |= kTimeScaled;
    else
        m_flags &= ~kTimeScaled;
}

void CAnimation::SetFirstFrame(float frame)
{
    if (m_resource == nullptr)
        return;
    const float first = m_resource->GetFirstFrame();
    const float last = m_resource->GetLastFrame();
    m_firstFrame = frame >= last - 1.0f ? last - 1.0f : std::fmax(frame, first);
}

void CAnimation::SetLastFrame(float frame)
{
    if (m_resource == nullptr)
        return;
    const float first = m_resource->GetFirstFrame();
    const float last = m_resource->GetLastFrame();
    m_lastFrame = frame >= last ? last : std::fmax(frame, first + 1.0f);
}

void CAnimation::Rewind()
{
    m_frame = m_firstFrame;
    m_flags &= ~kBaseBits;
}

void CAnimation::ResetRange()
{
    if (m_resource == nullptr)
        return;
    m_firstFrame = m_resource->GetFirstFrame();
    m_lastFrame = m_resource->GetLastFrame();
}

void CAnimation::Advance(float elapsedSeconds)
{
    if (!IsPlaying())
        return;
    m_flags &= ~(kEndReached | kEndReachedHeld);
    const float previous = m_frame;
    const bool backwards = m_rate < 0.0f;
    const float step = (m_flags & kTimeScaled) != 0 ? elapsedSeconds / kFrameSeconds * m_rate : m_step;
    const float current = previous + step;
    m_frame = current;
    bool forced = false;

    if ((m_flags & kPlayOnce) != 0) {
        if (current < m_firstFrame || current > m_lastFrame) {
            if (backwards && previous > m_firstFrame) {
                m_frame = m_firstFrame;
                forced = true;
            } else if (!backwards && m_lastFrame > previous) {
                m_frame = m_lastFrame;
                forced = true;
            } else {
                // The boundary was shown in the previous call: stop on it.
                m_frame = backwards ? m_firstFrame : m_lastFrame;
                m_flags &= ~(kPlayBits | kTimeScaled | kFrameChanged);
                m_flags |= kEndReached | kEndReachedHeld;
                return;
            }
        }
    } else {
        const int32_t laps = Truncate(m_lastFrame - m_firstFrame);
        if (laps <= 0) {
            m_frame = backwards ? m_lastFrame : m_firstFrame;
        } else if (laps == 1) {
            m_frame = backwards ? m_firstFrame : m_lastFrame;
        } else if (!backwards) {
            const float bound = m_lastFrame + 1.0f;
            if (!(current < bound - kFrameEpsilon)) {
                // A whole-frame step landing one frame past the end snaps to
                // the start; otherwise the excess carries into the new lap.
                if (Truncate(previous) == Truncate(m_lastFrame) && Truncate(current) == Truncate(bound))
                    m_frame = m_firstFrame;
                else
                    m_frame = m_firstFrame + (current - bound);
            }
        } else {
            const float bound = m_firstFrame - 1.0f;
            if (!(current > bound + kFrameEpsilon)) {
                if (Truncate(previous + kBackwardsSnapBias) == Truncate(m_firstFrame) &&
                    Truncate(current + kBackwardsSnapBias) == Truncate(bound))
                    m_frame = m_lastFrame + 0.5f;
                else
                    m_frame = m_lastFrame + (current - bound);
            }
        }
    }
    if (std::fabs(m_frame - previous) > kFrameEpsilon || forced)
        m_flags |= kFrameChanged;
}

}  // namespace qmgl::scl
