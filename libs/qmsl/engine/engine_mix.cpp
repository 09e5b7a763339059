// The engine-wide mix settings: master volume and mute, listener, speaker
// angles, equalizer, limiters, meters, level detector, reverb, send targets
// and the operations passed through to the audio engine.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "host/audio/engine.h"
#include "host/audio/voice.h"
#include "qmsl/effects/level_meter.h"
#include "qmsl/engine/engine.h"
#include "qmsl/engine/eq_bands.h"
#include "qmsl/engine/reverb_conversion.h"
#include "qmsl/engine/voice_limits.h"

namespace qmsl {
namespace {

using host::audio::Failed;
using host::audio::Result;
using Hold = qmgl::ScopedCriticalSection;

// The smallest pan distance accepted (the literal's single-precision value).
constexpr float kMinPanDistance = 1.17549e-37f;
constexpr float kMinLevel = 1e-5f;
constexpr float kSilentDb = -100.0f;
// Never handed out as an operation set: 0 commits at once, all ones is reserved.
constexpr uint32_t kReservedSet = 0xFFFFFFFFu;
constexpr float kMixReverbUnitScale = 0.8f;
constexpr uint32_t kMixReverbChannels = 6;

bool FiniteXyz(const Math::Vector4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float ToDb(float value)
{
    return value <= kMinLevel ? kSilentDb : 20.0f * std::log10(value);
}

bool PanDistanceValid(float distance)
{
    return distance < 0.0f || InRange(distance, kMinPanDistance, FLT_MAX);
}

}  // namespace

uint32_t CQmslEngine::NextOperationSet()
{
    uint32_t set = 0;
    do {
        set = m_operationSet.fetch_add(1, std::memory_order_acq_rel) + 1;
    } while (set == 0 || set == kReservedSet);
    return set;
}

int32_t CQmslEngine::SetMasterVolume(float gain)
{
    Hold hold(m_lock);
    if (!InRange(gain, 0.0f, 1.0f))
        return kQmslBadArgument;
    m_masterVolume = gain;
    if (!Started())
        return kQmslNotStarted;
    return Failed(m_mastering->SetVolume(m_mute ? 0.0f : gain)) ? kQmslPlatformFailed : kQmslOk;
}

int32_t CQmslEngine::GetMasterVolume(float* gain)
{
    Hold hold(m_lock);
    if (gain == nullptr)
        return kQmslBadArgument;
    *gain = m_masterVolume;
    return kQmslOk;
}

int32_t CQmslEngine::SetMute(bool mute)
{
    Hold hold(m_lock);
    m_mute = mute;
    if (!Started())
        return kQmslNotStarted;
    return Failed(m_mastering->SetVolume(mute ? 0.0f : m_masterVolume)) ? kQmslPlatformFailed
                                                                         : kQmslOk;
}

int32_t CQmslEngine::SetListener(const QmslListener* listener, uint32_t mask)
{
    mask &= kListenerMaskAll;
    if (mask == 0)
        return kQmslOk;
    if (listener == nullptr)
        return kQmslBadArgument;
    const QmslListener& l = *listener;
    if (((mask & kListenerPosition) && !FiniteXyz(l.position)) ||
        ((mask & kListenerVelocity) && !FiniteXyz(l.velocity)) ||
        ((mask & kListenerFront) && !FiniteXyz(l.front)) ||
        ((mask & kListenerTop) && !FiniteXyz(l.top)) ||
        ((mask & kListenerOffset) && !FiniteXyz(l.offset)) ||
        ((mask & kListenerDistanceScale) && !InRange(l.distanceScale, FLT_MIN, FLT_MAX)) ||
        ((mask & kListenerFactor1) && !InRange(l.factor1, 0.0f, 10.0f)) ||
        ((mask & kListenerFactor2) && !InRange(l.factor2, 0.0f, 10.0f)) ||
        ((mask & kListenerPanDistance) && !PanDistanceValid(l.panDistance)))
        return kQmslBadArgument;
    Hold hold(m_lock);
    if (mask & kListenerPosition)
        m_listener.position = l.position;
    if (mask & kListenerVelocity)
        m_listener.velocity = l.velocity;
    if (mask & kListenerFront)
        m_listener.front = l.front;
    if (mask & kListenerTop)
        m_listener.top = l.top;
    if (mask & kListenerDistanceScale)
        m_listener.distanceScale = l.distanceScale;
    if (mask & kListenerFactor1)
        m_listener.factor1 = l.factor1;
    if (mask & kListenerFactor2)
        m_listener.factor2 = l.factor2;
    if (mask & kListenerOffset) {
        m_listener.offset = l.offset;
        m_derivedOffset = false;
    }
    if (mask & kListenerPanDistance)
        m_listener.panDistance = l.panDistance;
    m_listenerDirty |= mask;
    return kQmslOk;
}

int32_t CQmslEngine::GetListener(QmslListener* out)
{
    Hold hold(m_lock);
    if (out == nullptr)
        return kQmslBadArgument;
    *out = m_listener;
    return kQmslOk;
}

int32_t CQmslEngine::SetListenerPanDistance(float distance, float ratio)
{
    if (!PanDistanceValid(distance) || !InRange(ratio, -1.0f, 1.0f))
        return kQmslBadArgument;
    Hold hold(m_lock);
    m_listener.panDistance = distance;
    m_panRatio = ratio;
    m_derivedOffset = true;
    m_listenerDirty |= kListenerPanDistance;
    return kQmslOk;
}

int32_t CQmslEngine::GetListenerPanDistance(float* distance, float* ratio)
{
    Hold hold(m_lock);
    if (distance == nullptr || ratio == nullptr)
        return kQmslBadArgument;
    *distance = m_listener.panDistance;
    *ratio = m_panRatio;
    return kQmslOk;
}

int32_t CQmslEngine::SetSpeakerAngles(float front, float rear)
{
    Hold hold(m_lock);
    return qmsl::SetSpeakerAngles(&m_positioner, front, rear) ? kQmslOk : kQmslBadArgument;
}

int32_t CQmslEngine::GetSpeakerAngles(float* front, float* rear)
{
    Hold hold(m_lock);
    if (front == nullptr || rear == nullptr)
        return kQmslBadArgument;
    *front = m_positioner.frontRight;
    *rear = m_positioner.rearRight;
    return kQmslOk;
}

int32_t CQmslEngine::SetEqBands(const QmslEqBand* bands, bool enable)
{
    Hold hold(m_lock);
    const int32_t index = m_effectIndex[kEffectMainEqualizer];
    if (index < 0 || m_mainBus == nullptr)
        return kQmslMissing;
    if (bands != nullptr) {
        BiquadCoefficients coefficients[4];
        if (!ConvertEqBands(bands, coefficients))
            return kQmslBadArgument;
        std::memcpy(m_eqCoefficients, coefficients, sizeof(coefficients));
        if (Failed(m_mainBus->SetEffectParameters(static_cast<uint32_t>(index), m_eqCoefficients,
                                                  sizeof(m_eqCoefficients))))
            return kQmslPlatformFailed;
        std::memcpy(m_eqBands, bands, sizeof(m_eqBands));
    }
    const Result result = enable ? m_mainBus->EnableEffect(static_cast<uint32_t>(index))
                                 : m_mainBus->DisableEffect(static_cast<uint32_t>(index));
    return Failed(result) ? kQmslPlatformFailed : kQmslOk;
}

int32_t CQmslEngine::GetEqBands(QmslEqBand* bands, bool* enabled)
{
    Hold hold(m_lock);
    const int32_t index = m_effectIndex[kEffectMainEqualizer];
    if (index < 0 || m_mainBus == nullptr)
        return kQmslMissing;
    if (bands != nullptr)
        std::memcpy(bands, m_eqBands, sizeof(m_eqBands));
    if (enabled != nullptr)
        m_mainBus->GetEffectState(static_cast<uint32_t>(index), enabled);
    return kQmslOk;
}

int32_t CQmslEngine::SetEqFilters(const FilterParams* filters)
{
    Hold hold(m_lock);
    const int32_t index = m_effectIndex[kEffectMainEqualizer];
    if (index < 0 || m_mainBus == nullptr)
        return kQmslMissing;
    if (filters == nullptr)
        return kQmslBadArgument;
    BiquadCoefficients coefficients[4];
    for (int i = 0; i < 4; ++i)
        if (!FilterParamsToCoefficients(filters[i], &coefficients[i]))
            return kQmslBadArgument;
    std::memcpy(m_eqFilters, filters, sizeof(m_eqFilters));
    std::memcpy(m_eqCoefficients, coefficients, sizeof(coefficients));
    return Failed(m_mainBus->SetEffectParameters(static_cast<uint32_t>(index), m_eqCoefficients,
                                                 sizeof(m_eqCoefficients)))
               ? kQmslPlatformFailed
               : kQmslOk;
}

int32_t CQmslEngine::GetEqFilters(FilterParams* filters)
{
    Hold hold(m_lock);
    if (filters == nullptr)
        return kQmslBadArgument;
    std::memcpy(filters, m_eqFilters, sizeof(m_eqFilters));
    return kQmslOk;
}

int32_t CQmslEngine::EnableEq(bool enable)
{
    Hold hold(m_lock);
    const int32_t index = m_effectIndex[kEffectMainEqualizer];
    if (index < 0 || m_mainBus == nullptr)
        return kQmslMissing;
    const Result result = enable ? m_mainBus->EnableEffect(static_cast<uint32_t>(index))
                                 : m_mainBus->DisableEffect(static_cast<uint32_t>(index));
    return Failed(result) ? kQmslPlatformFailed : kQmslOk;
}

int32_t CQmslEngine::EnableLimiter(bool enable)
{
    Hold hold(m_lock);
    const int32_t index = m_effectIndex[kEffectMainLimiter];
    if (index < 0 || m_mainBus == nullptr)
        return kQmslMissing;
    const Result result = enable ? m_mainBus->EnableEffect(static_cast<uint32_t>(index))
                                 : m_mainBus->DisableEffect(static_cast<uint32_t>(index));
    return Failed(result) ? kQmslPlatformFailed : kQmslOk;
}

int32_t CQmslEngine::IsEqEnabled(bool* enabled)
{
    Hold hold(m_lock);
    const int32_t index = m_effectIndex[kEffectMainEqualizer];
    if (index < 0 || m_mainBus == nullptr)
        return kQmslMissing;
    m_mainBus->GetEffectState(static_cast<uint32_t>(index), enabled);
    return kQmslOk;
}

int32_t CQmslEngine::IsLimiterEnabled(bool* enabled)
{
    Hold hold(m_lock);
    const int32_t index = m_effectIndex[kEffectMainLimiter];
    if (index < 0 || m_mainBus == nullptr)
        return kQmslMissing;
    m_mainBus->GetEffectState(static_cast<uint32_t>(index), enabled);
    return kQmslOk;
}

int32_t CQmslEngine::SetLimiter(const LimiterParams* params, bool enable)
{
    Hold hold(m_lock);
    const int32_t index = m_effectIndex[kEffectMainLimiter];
    if (index < 0 || m_mainBus == nullptr)
        return kQmslMissing;
    if (params != nullptr) {
        m_mainLimiter = *params;
        if (Failed(m_mainBus->SetEffectParameters(static_cast<uint32_t>(index), &m_mainLimiter,
                                                  sizeof(m_mainLimiter))))
            return kQmslPlatformFailed;
    }
    const Result result = enable ? m_mainBus->EnableEffect(static_cast<uint32_t>(index))
                                 : m_mainBus->DisableEffect(static_cast<uint32_t>(index));
    return Failed(result) ? kQmslPlatformFailed : kQmslOk;
}

int32_t CQmslEngine::ReadMeter(int32_t index, host::audio::Voice* voice, void* result)
{
    if (index < 0 || voice == nullptr)
        return kQmslMissing;
    return Failed(voice->GetEffectParameters(static_cast<uint32_t>(index), result,
                                             sizeof(LevelMeterResult)))
               ? kQmslPlatformFailed
               : kQmslOk;
}

int32_t CQmslEngine::GetLimiter(QmslSubmixRecord* paramsAndGain, QmslMeterRecord* meterDb,
                                bool* enabled)
{
    Hold hold(m_lock);
    const int32_t index = m_effectIndex[kEffectMainLimiter];
    if (index < 0 || m_mainBus == nullptr)
        return kQmslMissing;
    if (paramsAndGain != nullptr) {
        std::memcpy(paramsAndGain->values, &m_mainLimiter, sizeof(m_mainLimiter));
        paramsAndGain->values[5] = m_mainLimiterGain.load(std::memory_order_relaxed);
    }
    if (meterDb != nullptr) {
        *meterDb = QmslMeterRecord{};
        LevelMeterResult levels;
        const bool read = ReadMeter(m_effectIndex[kEffectMeterBeforeLimiter], m_mainBus,
                                    &levels) == kQmslOk;
        for (int c = 0; c < 8; ++c)
            meterDb->levels[c] = read ? ToDb(levels.peak[c]) : kSilentDb;
    }
    if (enabled != nullptr)
        m_mainBus->GetEffectState(static_cast<uint32_t>(index), enabled);
    return kQmslOk;
}

int32_t CQmslEngine::GetMeterLevels(QmslMeterRecord* rms, QmslMeterRecord* peak, bool reset)
{
    Hold hold(m_lock);
    LevelMeterResult levels;
    const int32_t read = ReadMeter(m_effectIndex[kEffectMeterAfterLimiter], m_mainBus, &levels);
    if (read != kQmslOk)
        return read;
    for (int c = 0; c < 8; ++c) {
        const float held = std::fmax(levels.peak[c], m_meterHold[c]);
        m_meterHold[c] = reset ? 0.0f : held;
        levels.peak[c] = held;
    }
    if (rms != nullptr) {
        *rms = QmslMeterRecord{};
        std::memcpy(rms->levels, levels.rms, sizeof(rms->levels));
    }
    if (peak != nullptr) {
        *peak = QmslMeterRecord{};
        std::memcpy(peak->levels, levels.peak, sizeof(peak->levels));
    }
    return kQmslOk;
}

int32_t CQmslEngine::GetMeterLevelsDb(QmslMeterRecord* rms, QmslMeterRecord* peak, bool reset)
{
    QmslMeterRecord linearRms, linearPeak;
    const int32_t result = GetMeterLevels(&linearRms, &linearPeak, reset);
    if (result != kQmslOk)
        return result;
    for (int c = 0; c < 8; ++c) {
        linearRms.levels[c] = ToDb(linearRms.levels[c]);
        linearPeak.levels[c] = ToDb(linearPeak.levels[c]);
    }
    if (rms != nullptr)
        *rms = linearRms;
    if (peak != nullptr)
        *peak = linearPeak;
    return kQmslOk;
}

int32_t CQmslEngine::SetSubmixLimiter(uint32_t index, const QmslSubmixRecord* record)
{
    if (index >= kQmslMaxSubmixes || record == nullptr)
        return kQmslBadArgument;
    Hold hold(m_lock);
    if (m_submixes[index] == nullptr)
        return kQmslMissing;
    m_submixRecords[index] = *record;
    return kQmslOk;
}

int32_t CQmslEngine::GetSubmixState(uint32_t index, QmslSubmixRecord* record,
                                    QmslMeterRecord* meterDb)
{
    if (index >= kQmslMaxSubmixes || record == nullptr)
        return kQmslBadArgument;
    Hold hold(m_lock);
    if (m_submixes[index] == nullptr)
        return kQmslMissing;
    *record = m_submixRecords[index];
    record->values[5] = m_submixGain[index].load(std::memory_order_relaxed);
    if (meterDb != nullptr) {
        *meterDb = QmslMeterRecord{};
        LevelMeterResult levels;
        const bool read =
            ReadMeter(m_effectIndex[kEffectSubmixMeter], m_submixes[index], &levels) == kQmslOk;
        for (int c = 0; c < 8; ++c)
            meterDb->levels[c] = read ? ToDb(levels.peak[c]) : kSilentDb;
    }
    return kQmslOk;
}

int32_t CQmslEngine::SetLevelDetector(const QmslLevelDetectorSettings* settings)
{
    if (settings == nullptr)
        return kQmslBadArgument;
    Hold hold(m_lock);
    if (m_detectorVoice == nullptr)
        return kQmslMissing;
    m_detectorSettings = *settings;
    m_detectorParams.threshold = std::exp(settings->threshold * (2.30258509f / 20.0f));
    m_detectorParams.holdTime = settings->hold;
    return m_detectorVoice->SetEffectParameters(0, &m_detectorParams, sizeof(m_detectorParams));
}

int32_t CQmslEngine::GetLevelDetector(QmslLevelDetectorSettings* out)
{
    if (out == nullptr)
        return kQmslBadArgument;
    Hold hold(m_lock);
    if (m_detectorVoice == nullptr)
        return kQmslMissing;
    const float output = m_detectorOutput.load(std::memory_order_relaxed);
    out->threshold = m_detectorSettings.threshold;
    out->hold = m_detectorSettings.hold;
    out->third = ToDb(std::fabs(output));
    out->fourth = std::signbit(output) ? 0.0f : 1.0f;
    return kQmslOk;
}

int32_t CQmslEngine::SetReverb(const QmslReverbSettings* settings, float level)
{
    Hold hold(m_lock);
    if (!Started())
        return kQmslNotStarted;
    if (settings == nullptr || !InRange(level, 0.0f, 1.0f))
        return kQmslBadArgument;
    const QmslReverbSettings previous = m_reverbSettings;
    m_reverbSettings = *settings;
    // Both reverb voices and the level change in one audio pass.
    const uint32_t set = NextOperationSet();
    if (Failed(ApplyReverb(set))) {
        m_reverbSettings = previous;
        return kQmslPlatformFailed;
    }
    m_reverbUnitLevel = level * kMixReverbUnitScale;
    const float unit = m_reverbEnabled ? m_reverbUnitLevel : 0.0f;
    const float volumes[kMixReverbChannels] = {unit, unit, unit, unit, unit, unit};
    for (host::audio::Voice* voice : m_reverb)
        if (voice != nullptr)
            voice->SetChannelVolumes(kMixReverbChannels, volumes, set);
    m_audio->CommitChanges(set);
    m_reverbLevel = level;
    return kQmslOk;
}

int32_t CQmslEngine::GetReverb(QmslReverbSettings* settings, float* level)
{
    Hold hold(m_lock);
    if (settings != nullptr)
        *settings = m_reverbSettings;
    if (level != nullptr)
        *level = m_reverbLevel;
    return kQmslOk;
}

int32_t CQmslEngine::EnableReverb(bool enable)
{
    Hold hold(m_lock);
    if (m_reverb[0] == nullptr)
        return kQmslMissing;
    m_reverbEnabled = enable ? 1 : 0;
    const float unit = enable ? m_reverbUnitLevel : 0.0f;
    const float volumes[kMixReverbChannels] = {unit, unit, unit, unit, unit, unit};
    if (host::audio::Succeeded(m_reverb[0]->SetChannelVolumes(kMixReverbChannels, volumes)) &&
        m_reverb[1] != nullptr)
        m_reverb[1]->SetChannelVolumes(kMixReverbChannels, volumes);
    for (host::audio::Voice* voice : m_reverb) {
        if (voice == nullptr)
            continue;
        if (enable)
            voice->EnableEffect(0);
        else
            voice->DisableEffect(0);
    }
    return kQmslOk;
}

int32_t CQmslEngine::IsReverbEnabled(bool* enabled)
{
    Hold hold(m_lock);
    if (m_reverb[0] == nullptr)
        return kQmslMissing;
    if (enabled != nullptr)
        *enabled = m_reverbEnabled != 0;
    return kQmslOk;
}

uint32_t CQmslEngine::GetSendTargets(host::audio::SendDescriptor* sends, uint32_t selector) const
{
    if (selector == kOutputMainWithDetector) {
        sends[0].output = m_mainBus;
        sends[1].output = m_reverb[0];
        if (m_detectorVoice == nullptr)
            return 2;
        sends[2].output = m_detectorVoice;
        return 3;
    }
    if (selector == kOutputSubmix0 && m_submixes[0] != nullptr) {
        sends[0].output = m_submixes[0];
        sends[1].output = m_reverb[1];
        return 2;
    }
    if (selector >= 4 && selector <= 6 && m_submixes[selector - 3] != nullptr) {
        sends[0].output = m_submixes[selector - 3];
        return 1;
    }
    sends[0].output = m_mainBus;
    sends[1].output = m_reverb[0];
    return 2;
}

host::audio::Engine* CQmslEngine::GetAudioEngine()
{
    Hold hold(m_lock);
    if (m_audio != nullptr)
        m_audio->AddRef();
    return m_audio;
}

Result CQmslEngine::GetPerformanceData(host::audio::PerformanceData* out)
{
    Hold hold(m_lock);
    if (m_audio == nullptr)
        return host::audio::kErrorNotInitialized;
    m_audio->GetPerformanceData(out);
    return host::audio::kOk;
}

Result CQmslEngine::RegisterForCallbacks(host::audio::EngineCallback* callback)
{
    Hold hold(m_lock);
    if (m_audio == nullptr)
        return host::audio::kErrorNotInitialized;
    return m_audio->RegisterForCallbacks(callback);
}

Result CQmslEngine::UnregisterForCallbacks(host::audio::EngineCallback* callback)
{
    Hold hold(m_lock);
    if (m_audio == nullptr)
        return host::audio::kErrorNotInitialized;
    m_audio->UnregisterForCallbacks(callback);
    return host::audio::kOk;
}

Result CQmslEngine::SetDebugConfiguration(uint32_t level)
{
    Hold hold(m_lock);
    if (m_audio == nullptr)
        return host::audio::kErrorNotInitialized;
    m_audio->SetDebugConfiguration(level);
    return host::audio::kOk;
}

Result CQmslEngine::StartEngine()
{
    Hold hold(m_lock);
    Hold startStop(m_startStopLock);
    if (m_audio == nullptr)
        return host::audio::kErrorNotInitialized;
    if (m_running.load(std::memory_order_acquire) == 0)
        return host::audio::kErrorFail;
    return m_audio->StartEngine();
}

Result CQmslEngine::StopEngine()
{
    Hold hold(m_lock);
    Hold startStop(m_startStopLock);
    if (m_audio == nullptr)
        return host::audio::kErrorNotInitialized;
    m_audio->StopEngine();
    return host::audio::kOk;
}

}  // namespace qmsl
