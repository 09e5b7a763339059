#include "system/input/stick_shake_detector.h"

#include <cmath>

#include "system/input/input.h"

namespace System::Input {

namespace {

// Below this squared length the stick is too near the centre to normalise.
constexpr float kShakeMinLengthSquared = 1.1920929e-05f;

}  // namespace

void StickShakeDetector::Init(int32_t required, float deflection, int32_t frames)
{
    requiredCount = required;
    threshold = deflection;
    window = frames;
    Reset();
}

void StickShakeDetector::InitDefault()
{
    Init(kDefaultRequiredCount, kDefaultThreshold, kDefaultWindow);
}

void StickShakeDetector::Reset()
{
    for (int32_t t = 0; t < 2; ++t) {
        count[t] = 0;
        timer[t] = 0;
        for (float& c : direction[t])
            c = 0.0f;
    }
}

void StickShakeDetector::Update()
{
    const PadEntry* pad = GetPad(0);
    UpdateSticks(GetStickVector(pad, 0), GetStickVector(pad, 1));
}

void StickShakeDetector::UpdateSticks(StickVector left, StickVector right)
{
    StepTrack(0, left);
    StepTrack(1, right);
}

void StickShakeDetector::StepTrack(int32_t track, StickVector stick)
{
    if (timer[track] != 0) {
        --timer[track];
        if (timer[track] == 0)
            count[track] = 0;
    }

    const float lengthSquared = stick.x * stick.x + stick.y * stick.y;
    const float length = std::sqrt(lengthSquared);
    float x = stick.x;
    float y = stick.y;
    if (lengthSquared >= kShakeMinLengthSquared) {
        x /= length;
        y /= length;
    }
    if (!(length > threshold))
        return;
    if (count[track] != 0) {
        // Only a push into the opposite half-plane of the last one counts.
        const float dot = x * direction[track][0] + y * direction[track][2];
        if (!(dot < 0.0f))
            return;
    }
    direction[track][0] = x;
    direction[track][1] = 0.0f;
    direction[track][2] = y;
    direction[track][3] = 0.0f;
    ++count[track];
    timer[track] = static_cast<uint32_t>(window);
}

bool StickShakeDetector::IsShaken() const
{
    const auto required = static_cast<int64_t>(requiredCount);
    return static_cast<int64_t>(count[0]) > required || static_cast<int64_t>(count[1]) > required;
}

StickShakeDetector& GetStickShakeDetector()
{
    static StickShakeDetector detector;
    return detector;
}

}  // namespace System::Input
