#include "qmsl/engine/reverb_conversion.h"

#include <algorithm>
#include <cmath>

namespace qmsl {
namespace {

// Fixed parts of every conversion.
constexpr float kWetDryMix = 100.0f;
constexpr float kRoomSize = 100.0f;
constexpr uint8_t kRearDelay = 5;
constexpr uint8_t kPosition = 6;
constexpr uint8_t kPositionMatrix = 27;
constexpr uint8_t kLowEqCutoff = 4;
constexpr uint8_t kHighEqCutoff = 6;
constexpr uint8_t kNeutralEqGain = 8;
constexpr float kMinEqStep = -8.0f;

// trunc(x), at least -8; a ratio of 0 (log -inf) or NaN also gives -8.
int32_t EqStep(float x)
{
    return static_cast<int32_t>(std::fmax(std::trunc(x), kMinEqStep));
}

}  // namespace

QmslReverbSettings DefaultReverbSettings()
{
    return QmslReverbSettings{-10000.0f, 0.0f,     1.0f,   0.5f,   -10000.0f, 0.02f,
                              -10000.0f, 0.04f,    100.0f, 100.0f, 5000.0f};
}

void ConvertReverbSettings(const QmslReverbSettings& s, host::audio::ReverbParameters* out)
{
    host::audio::ReverbParameters p{};
    p.wetDryMix = kWetDryMix;
    p.roomSize = kRoomSize;
    p.rearDelay = kRearDelay;
    p.positionLeft = p.positionRight = kPosition;
    p.positionMatrixLeft = p.positionMatrixRight = kPositionMatrix;
    p.lowEqCutoff = kLowEqCutoff;
    p.highEqCutoff = kHighEqCutoff;
    p.roomFilterFreq = s.hfReference;
    p.density = s.density;
    p.roomFilterMain = std::trunc(s.room) * 0.01f;
    p.roomFilterHF = std::trunc(s.roomHF) * 0.01f;
    p.reverbGain = std::trunc(s.reverb) * 0.01f;
    p.reflectionsGain = std::min(std::trunc(s.reflections) + 600.0f, 1000.0f) * 0.01f;

    const float reflectionsDelay = s.reflectionsDelay * 1000.0f;
    uint32_t delay = reflectionsDelay >= 300.0f ? 299u
                                                : static_cast<uint32_t>(std::max(reflectionsDelay, 0.0f));
    p.reflectionsDelay = std::max(delay, 1u);
    const float reverbDelay = std::trunc(s.reverbDelay * 1000.0f);
    p.reverbDelay = reverbDelay >= 85.0f ? 84 : static_cast<uint8_t>(std::max(reverbDelay, 0.0f));
    const float diffusion = std::trunc(s.diffusion * 0.15f);
    p.earlyDiffusion = p.lateDiffusion = static_cast<uint8_t>(std::clamp(diffusion, 0.0f, 15.0f));

    const float r = s.decayHFRatio * 0.6f;
    if (r >= 1.0f) {
        const int32_t step = EqStep(-4.0f * std::log10(r));
        p.lowEqGain = step < 0 ? static_cast<uint8_t>(step + kNeutralEqGain) : kNeutralEqGain;
        p.highEqGain = kNeutralEqGain;
        p.decayTime = s.decayTime * r;
    } else {
        const int32_t step = EqStep(4.0f * std::log10(r));
        p.highEqGain = step < 0 ? static_cast<uint8_t>(step + kNeutralEqGain) : kNeutralEqGain;
        p.lowEqGain = kNeutralEqGain;
        p.decayTime = s.decayTime;
    }
    *out = p;
}

}  // namespace qmsl
