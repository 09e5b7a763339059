#include "qmgl/model/animation/g1a_curve.h"

#include <cmath>
#include <cstring>

namespace qmgl {

namespace {

int32_t CurveWordAt(const uint8_t* at)
{
    int32_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

}  // namespace

uint32_t FindCurveKey(const float* keyTimes, uint32_t keyCount, float time)
{
    // First key whose end time is greater than the time.
    uint32_t low = 0;
    uint32_t high = keyCount;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        float keyTime = 0.0f;
        std::memcpy(&keyTime, keyTimes + middle, sizeof(keyTime));
        if (keyTime <= time)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

float EvaluateCurve(const uint8_t* trackRecord, uint32_t curve, float time)
{
    const int32_t keyCount = CurveWordAt(trackRecord + 4 + 8 * curve);
    if (keyCount <= 0)
        return 0.0f;
    const uint32_t n = static_cast<uint32_t>(keyCount);
    const uint8_t* data = trackRecord + 16 * static_cast<int64_t>(CurveWordAt(trackRecord + 8 + 8 * curve));
    float times[2] = {};
    const auto* keyTimes = reinterpret_cast<const float*>(data + 16 * static_cast<uint64_t>(n));
    uint32_t k = FindCurveKey(keyTimes, n, time);
    // A time at or past the last key would name a block after the data.
    if (k >= n)
        k = n - 1;
    float u = 0.0f;
    std::memcpy(&times[1], keyTimes + k, sizeof(float));
    if (k > 0)
        std::memcpy(&times[0], keyTimes + k - 1, sizeof(float));
    const float span = times[1] - times[0];
    // Equal key times: the key starts at once.
    if (span != 0.0f)
        u = (time - times[0]) / span;
    float c[4];
    std::memcpy(c, data + 16 * static_cast<uint64_t>(k), sizeof(c));
    return ((c[0] * u + c[1]) * u + c[2]) * u + c[3];
}

void SetSpotCone(float* record96, float innerAngle, float outerAngle)
{
    record96[21] = innerAngle;
    record96[22] = outerAngle;
    const float cosOuter = std::cos(outerAngle * 0.5f);
    const float scale = 1.0f / (cosOuter - std::cos(innerAngle * 0.5f));
    record96[23] = scale;
    record96[20] = scale * cosOuter;
}

}  // namespace qmgl
