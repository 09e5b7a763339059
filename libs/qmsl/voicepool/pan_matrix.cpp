#include "qmsl/voicepool/pan_matrix.h"

#include <cmath>
#include <numbers>

#include "host/audio/audio_types.h"
#include "qmgl/core/math/trig.h"

namespace qmsl {
namespace {

constexpr float kHalfPower = 0.70710677f;  // equal-power share of two speakers

struct Frame {
    float left, right, front, back;
};

Frame FrameOf(float x, float y)
{
    return {std::cos((x + 1.0f) * Math::kPi / 4.0f), std::sin((x + 1.0f) * Math::kPi / 4.0f),
            std::cos((y + 1.0f) * Math::kPi / 4.0f), std::sin((y + 1.0f) * Math::kPi / 4.0f)};
}

PanResult Finish(const Frame& f, float lfeLevel, PanResult result)
{
    result.matrix[kLFE] = lfeLevel;
    result.matrix[kSL] = f.back * f.left;
    result.matrix[kSR] = f.back * f.right;
    result.left = f.left;
    result.right = f.right;
    return result;
}

}  // namespace

PanResult PanFront(float pan)
{
    PanResult result;
    const float theta = (pan + 1.0f) * Math::kPi / 4.0f;
    result.left = std::cos(theta);
    result.right = std::sin(theta);
    result.matrix[kFL] = result.left;
    result.matrix[kFR] = result.right;
    return result;
}

PanResult PanAngles(float x, float y, bool threeFront, float lfeLevel)
{
    const Frame f = FrameOf(x, y);
    PanResult result;
    if (!threeFront) {
        result.matrix[kFL] = f.front * f.left;
        result.matrix[kFR] = f.front * f.right;
    } else if (x > 0.0f) {
        result.matrix[kFR] = f.front * std::sin(x * Math::kPi / 2.0f);
        result.matrix[kFC] = f.front * std::cos(x * Math::kPi / 2.0f);
    } else {
        result.matrix[kFL] = f.front * std::cos(x * Math::kPi / 2.0f + Math::kPi / 2.0f);
        result.matrix[kFC] = f.front * std::sin(x * Math::kPi / 2.0f + Math::kPi / 2.0f);
    }
    return Finish(f, lfeLevel, result);
}

PanResult PanSpread(float x, float y, float spread, float lfeLevel)
{
    const Frame f = FrameOf(x, y);
    PanResult result;
    if (!(spread > 0.0f)) {
        result.matrix[kFL] = f.front * f.left;
        result.matrix[kFR] = f.front * f.right;
        return Finish(f, lfeLevel, result);
    }
    const float phi = spread * Math::kPi / 2.0f;
    const float sinPhi = std::sin(phi);
    const float cosPhi = std::cos(phi);
    if (x > 0.0f) {
        const float s = std::sin(x * Math::kPi / 2.0f);
        const float c = std::cos(x * Math::kPi / 2.0f);
        if (spread >= 1.0f) {
            result.matrix[kFR] = f.front * s;
            result.matrix[kFC] = f.front * c;
        } else {
            result.matrix[kFL] = f.front * f.left * cosPhi;
            result.matrix[kFR] =
                f.front * std::sqrt((sinPhi * s) * (sinPhi * s) + (cosPhi * f.right) * (cosPhi * f.right));
            result.matrix[kFC] = f.front * c * sinPhi;
        }
    } else {
        const float s = std::sin(x * Math::kPi / 2.0f + Math::kPi / 2.0f);
        const float c = std::cos(x * Math::kPi / 2.0f + Math::kPi / 2.0f);
        if (spread >= 1.0f) {
            result.matrix[kFL] = f.front * c;
            result.matrix[kFC] = f.front * s;
        } else {
            result.matrix[kFL] =
                f.front * std::sqrt((sinPhi * c) * (sinPhi * c) + (cosPhi * f.left) * (cosPhi * f.left));
            result.matrix[kFR] = f.front * f.right * cosPhi;
            result.matrix[kFC] = f.front * s * sinPhi;
        }
    }
    return Finish(f, lfeLevel, result);
}

bool SpeakerBus(uint32_t mask, uint32_t* bus, float* left, float* right)
{
    struct Row {
        uint32_t mask;
        uint32_t bus;
        float left;
        float right;
    };
    static constexpr Row kRows[] = {
        {host::audio::kSpeakerFrontLeft, kFL, 1, 0},
        {host::audio::kSpeakerFrontRight, kFR, 0, 1},
        {host::audio::kSpeakerFrontCenter, kFC, kHalfPower, kHalfPower},
        {host::audio::kSpeakerLowFrequency, kLFE, 0, 0},
        {host::audio::kSpeakerSideLeft, kSL, 1, 0},
        {host::audio::kSpeakerSideRight, kSR, 0, 1},
        {host::audio::kSpeakerBackLeft, kBL, 1, 0},
        {host::audio::kSpeakerBackRight, kBR, 0, 1},
    };
    for (const Row& row : kRows) {
        if (row.mask == mask) {
            *bus = row.bus;
            *left = row.left;
            *right = row.right;
            return true;
        }
    }
    return false;
}

}  // namespace qmsl
