// The engine's audio graph: start-up step by step on the worker, the reverb
// unit, the device-lost check and the release.
#include <cmath>
#include <cstring>
#include <new>

#include "host/audio/engine.h"
#include "host/audio/reverb.h"
#include "host/audio/voice.h"
#include "qmsl/effects/level_meter.h"
#include "qmsl/effects/parametric_equalizer.h"
#include "qmsl/effects/silencer.h"
#include "qmsl/engine/device_listener.h"
#include "qmsl/engine/engine.h"
#include "qmsl/engine/eq_bands.h"
#include "qmsl/engine/output_matrix.h"
#include "qmsl/engine/reverb_conversion.h"

namespace qmsl {
namespace {

using host::audio::EffectDescriptor;
using host::audio::EffectChain;
using host::audio::Failed;
using host::audio::Result;
using host::audio::SendDescriptor;
using host::audio::SendList;

// Processing stages of the graph's voices.
constexpr uint32_t kStageMainBus = 0x0F000000;
constexpr uint32_t kStageSubmix = 0x0A000000;
constexpr uint32_t kStageEffects = 0x08000000;
constexpr uint32_t kReverbChannels = 6;
constexpr uint32_t kAnyProcessor = 0xFFFFFFFFu;
// The reverb unit's level relative to the reverb level set.
constexpr float kReverbUnitScale = 0.8f;

template <class Effect, class... Args>
Effect* Place(void* memory, Args... args)
{
    return memory == nullptr ? nullptr : new (memory) Effect(args...);
}

// Equalizer band -> peaking filter coefficients; false when a band cannot
// be converted.
bool ConvertBand(const QmslEqBand& band, BiquadCoefficients* out)
{
    const float frequency = std::fmin(std::fmax(band.frequency, 20.0f), 20000.0f);
    const float gain = std::fmin(std::fmax(band.gain, 0.126f), 7.94f);
    const float width = std::fmin(std::fmax(band.width, 0.1f), 2.0f);
    const float q = 1.0f / (2.0f * std::sqrt(gain) * width);
    return MakePeaking(frequency / 48000.0f, q, gain, out);
}

}  // namespace

bool ConvertEqBands(const QmslEqBand* bands, BiquadCoefficients* out)
{
    BiquadCoefficients made[4];
    for (int i = 0; i < 4; ++i)
        if (!ConvertBand(bands[i], &made[i]))
            return false;
    std::memcpy(out, made, sizeof(made));
    return true;
}

Result CQmslEngine::Init()
{
    // 1. Device tracking; the engine starts without it when that fails.
    if (m_effectMemory != nullptr && m_deviceListener == nullptr) {
        m_deviceListener = Place<QmslDeviceListener>(TakeEffectMemory(sizeof(QmslDeviceListener)),
                                                     this);
        host::audio::DeviceEnumerator* enumerator = nullptr;
        if (m_deviceListener != nullptr &&
            host::audio::Succeeded(host::audio::CreateDeviceEnumerator(&enumerator)))
            m_deviceListener->Attach(enumerator);
    }
    // 2.
    m_running.store(0, std::memory_order_release);
    m_silence.store(0, std::memory_order_release);
    m_callback.Initialize();
    // 3.
    Result result = host::audio::CreateEngine(&m_audio);
    if (Failed(result))
        return result;
    result = m_audio->Initialize(0, kAnyProcessor);
    if (Failed(result)) {
        qmgl::ScopedCriticalSection hold(m_startStopLock);
        m_audio->Release();
        m_audio = nullptr;
        return result;
    }
    // 4. Failure only means the library is not pinned.
    if (m_libraryHold == nullptr)
        host::audio::HoldEngineLibrary(&m_libraryHold);
    // 5.
    result = m_audio->RegisterForCallbacks(&m_callback);
    if (Failed(result))
        return result;
    // 6.
    m_deviceDetails = host::audio::DeviceDetails{};
    result = m_audio->GetDeviceDetails(m_config.deviceIndex, &m_deviceDetails);
    if (Failed(result))
        return result;
    // 7.
    const uint32_t masteringChannels =
        m_deviceDetails.outputFormat.channels < 8 ? m_deviceDetails.outputFormat.channels : 8u;
    {
        auto* silencer = Place<QmslSilencerAPO>(TakeEffectMemory(sizeof(QmslSilencerAPO)),
                                                &m_silence);
        if (silencer == nullptr)
            return host::audio::kErrorOutOfMemory;
        const EffectDescriptor entry{silencer, true, masteringChannels};
        const EffectChain chain{1, &entry};
        result = m_audio->CreateMasteringVoice(&m_mastering, masteringChannels,
                                               host::audio::kSampleRate, 0, m_config.deviceIndex,
                                               &chain);
        silencer->Release();
        if (Failed(result))
            return result;
    }
    m_running.store(1, std::memory_order_release);
    m_mastering->GetVoiceDetails(&m_masteringDetails);
    result = m_mastering->SetVolume(m_mute ? 0.0f : m_masterVolume);
    if (Failed(result))
        return result;
    // 8.
    result = m_audio->CreateSubmixVoice(&m_mainBus, kBusChannels, host::audio::kSampleRate, 0,
                                        kStageMainBus, nullptr, nullptr);
    if (Failed(result))
        return result;
    float matrix[kBusChannels * 8];
    if (BuildOutputMatrix(m_deviceDetails.outputFormat.channelMask,
                          m_masteringDetails.inputChannels, m_config.channels, matrix)) {
        result = m_mainBus->SetOutputMatrix(nullptr, kBusChannels, m_masteringDetails.inputChannels,
                                            matrix);
        if (Failed(result))
            return result;
    }
    m_mainBusVolume = 1.0f;
    result = m_mainBus->SetVolume(1.0f);
    if (Failed(result))
        return result;
    // 9.
    result = BuildMainChain();
    if (Failed(result))
        return result;
    // 10.
    if (m_effectIndex[kEffectMainEqualizer] >= 0) {
        const QmslEqBand defaults[4] = {{100, 1, 1}, {800, 1, 1}, {2000, 1, 1}, {10000, 1, 1}};
        std::memcpy(m_eqBands, defaults, sizeof(defaults));
        ConvertEqBands(m_eqBands, m_eqCoefficients);
        result = m_mainBus->SetEffectParameters(
            static_cast<uint32_t>(m_effectIndex[kEffectMainEqualizer]), m_eqCoefficients,
            sizeof(m_eqCoefficients));
        if (Failed(result))
            return result;
    }
    // 11.
    m_mainLimiter = LimiterParams{1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    if (m_effectIndex[kEffectMainLimiter] >= 0) {
        result = m_mainBus->SetEffectParameters(
            static_cast<uint32_t>(m_effectIndex[kEffectMainLimiter]), &m_mainLimiter,
            sizeof(m_mainLimiter));
        if (Failed(result))
            return result;
    }
    // 12.
    for (uint32_t i = 0; i < kQmslMaxSubmixes; ++i) {
        m_submixRecords[i] = QmslSubmixRecord{{1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}};
        m_submixGain[i].store(1.0f, std::memory_order_relaxed);
    }
    // 13.
    result = BuildSubmixes();
    if (Failed(result))
        return result;
    // 14.
    result = CreateReverbUnit();
    if (Failed(result))
        return result;
    // 15.
    m_reverbSettings = DefaultReverbSettings();
    result = ApplyReverb(0);
    if (Failed(result))
        return result;
    m_reverbLevel = 1.0f;
    m_reverbUnitLevel = kReverbUnitScale;
    return result;
}

Result CQmslEngine::BuildMainChain()
{
    const uint32_t flags = m_config.flags;
    const bool limiter = (flags & kQmslMainLimiter) != 0;
    const bool meters = (flags & kQmslLevelMeters) != 0;
    EffectDescriptor entries[5];
    uint32_t count = 0;
    const auto add = [&](CQmslEffectBase* effect, QmslEffectSlot slot) {
        if (effect == nullptr)
            return false;
        if (slot != kEffectSlotCount)
            m_effectIndex[slot] = static_cast<int32_t>(count);
        entries[count++] = EffectDescriptor{effect, true, kBusChannels};
        return true;
    };
    bool placed = true;
    if (flags & kQmslMainEqualizer)
        placed &= add(Place<QmslParametricEqualizerAPO>(
                          TakeEffectMemory(sizeof(QmslParametricEqualizerAPO)), m_cpuFeatures),
                      kEffectMainEqualizer);
    if (limiter && meters)
        placed &= add(Place<QmslLevelMeterAPO>(TakeEffectMemory(sizeof(QmslLevelMeterAPO)),
                                               m_cpuFeatures),
                      kEffectMeterBeforeLimiter);
    if (limiter)
        placed &= add(Place<QmslSimpleLimiterAPO>(TakeEffectMemory(sizeof(QmslSimpleLimiterAPO)),
                                                  &m_mainLimiterGain, m_cpuFeatures),
                      kEffectMainLimiter);
    if (meters)
        placed &= add(Place<QmslLevelMeterAPO>(TakeEffectMemory(sizeof(QmslLevelMeterAPO)),
                                               m_cpuFeatures),
                      kEffectMeterAfterLimiter);
    placed &= add(Place<QmslSilencerAPO>(TakeEffectMemory(sizeof(QmslSilencerAPO)), &m_silence),
                  kEffectMainSilencer);
    for (float& hold : m_meterHold)
        hold = 0.0f;
    Result result = host::audio::kErrorOutOfMemory;
    if (placed) {
        const EffectChain chain{count, entries};
        result = m_mainBus->SetEffectChain(&chain);
    }
    // The voice holds its own references now.
    for (uint32_t i = 0; i < count; ++i)
        entries[i].effect->Release();
    m_mainLimiterGain.store(1.0f, std::memory_order_relaxed);
    return result;
}

Result CQmslEngine::BuildSubmixes()
{
    if (m_config.submixCount == 0)
        return host::audio::kOk;
    const bool meters = (m_config.flags & kQmslLevelMeters) != 0;
    m_effectIndex[kEffectSubmixMeter] = meters ? 0 : -1;
    m_effectIndex[kEffectSubmixLimiter] = meters ? 1 : 0;
    for (uint32_t i = 0; i < m_config.submixCount; ++i) {
        EffectDescriptor entries[2];
        uint32_t count = 0;
        bool placed = true;
        if (meters) {
            auto* meter = Place<QmslLevelMeterAPO>(TakeEffectMemory(sizeof(QmslLevelMeterAPO)),
                                                   m_cpuFeatures);
            placed &= meter != nullptr;
            if (meter != nullptr)
                entries[count++] = EffectDescriptor{meter, true, kBusChannels};
        }
        auto* limiter = Place<QmslSimpleLimiterAPO>(
            TakeEffectMemory(sizeof(QmslSimpleLimiterAPO)), &m_submixGain[i], m_cpuFeatures);
        placed &= limiter != nullptr;
        if (limiter != nullptr)
            entries[count++] = EffectDescriptor{limiter, true, kBusChannels};
        Result result = host::audio::kErrorOutOfMemory;
        if (placed) {
            const SendDescriptor send{0, m_mainBus};
            const SendList sends{1, &send};
            const EffectChain chain{count, entries};
            result = m_audio->CreateSubmixVoice(&m_submixes[i], kBusChannels,
                                                host::audio::kSampleRate, 0, kStageSubmix, &sends,
                                                &chain);
        }
        for (uint32_t e = 0; e < count; ++e)
            entries[e].effect->Release();
        if (Failed(result))
            return result;
    }
    m_detectorOutput.store(-0.0f, std::memory_order_relaxed);
    auto* detector = Place<QmslLevelDetectorAPO>(TakeEffectMemory(sizeof(QmslLevelDetectorAPO)),
                                                 &m_detectorOutput, m_cpuFeatures);
    if (detector == nullptr)
        return host::audio::kErrorOutOfMemory;
    const EffectDescriptor entry{detector, true, 1};
    const EffectChain chain{1, &entry};
    const SendList none{0, nullptr};
    const Result result = m_audio->CreateSubmixVoice(&m_detectorVoice, 1, host::audio::kSampleRate,
                                                     0, kStageEffects, &none, &chain);
    detector->Release();
    if (Failed(result))
        return result;
    m_detectorSettings = QmslLevelDetectorSettings{0.0f, 0.0f, -100.0f, 0.0f};
    return host::audio::kOk;
}

Result CQmslEngine::CreateReverbUnit()
{
    const SendDescriptor toMain{0, m_mainBus};
    const SendDescriptor toSubmix{0, m_submixes[0]};
    const SendList lists[2] = {{1, &toMain}, {1, &toSubmix}};
    const uint32_t voices = m_submixes[0] != nullptr ? 2 : 1;
    Result result = host::audio::kOk;
    for (uint32_t i = 0; i < voices && host::audio::Succeeded(result); ++i) {
        host::audio::EffectProcessor* reverb = nullptr;
        result = host::audio::CreateReverb(&reverb);
        if (Failed(result))
            break;
        const EffectDescriptor entry{reverb, true, kReverbChannels};
        const EffectChain chain{1, &entry};
        result = m_audio->CreateSubmixVoice(&m_reverb[i], 2, host::audio::kSampleRate, 0,
                                            kStageEffects, &lists[i], &chain);
        reverb->Release();
        if (Failed(result))
            break;
        // Channel k of the reverb reaches bus channel k.
        float matrix[kReverbChannels * kBusChannels] = {};
        for (uint32_t k = 0; k < kReverbChannels; ++k)
            matrix[k * kReverbChannels + k] = 1.0f;
        result = m_reverb[i]->SetOutputMatrix(nullptr, kReverbChannels, kBusChannels, matrix);
    }
    if (host::audio::Succeeded(result)) {
        m_reverbEnabled = 1;
        m_reverbUnitLevel = 1.0f;
        const float ones[kReverbChannels] = {1, 1, 1, 1, 1, 1};
        for (uint32_t i = 0; i < voices && host::audio::Succeeded(result); ++i)
            result = m_reverb[i]->SetChannelVolumes(kReverbChannels, ones);
        for (uint32_t i = 0; i < voices && host::audio::Succeeded(result); ++i)
            result = m_reverb[i]->EnableEffect(0);
    }
    if (Failed(result)) {
        for (host::audio::Voice*& voice : m_reverb) {
            if (voice != nullptr)
                voice->DestroyVoice();
            voice = nullptr;
        }
        m_reverbEnabled = 0;
        m_reverbUnitLevel = 0.0f;
    }
    return result;
}

Result CQmslEngine::ApplyReverb(uint32_t operationSet)
{
    ConvertReverbSettings(m_reverbSettings, &m_reverbNative);
    for (host::audio::Voice* voice : m_reverb) {
        if (voice == nullptr)
            continue;
        const Result result =
            voice->SetEffectParameters(0, &m_reverbNative, sizeof(m_reverbNative), operationSet);
        if (Failed(result))
            return result;
    }
    return host::audio::kOk;
}

void CQmslEngine::OnDeviceLost(const char* id)
{
    qmgl::ScopedCriticalSection hold(m_startStopLock);
    if (m_running.load(std::memory_order_acquire) == 0 || id == nullptr ||
        std::strcmp(id, m_deviceDetails.id) != 0)
        return;
    m_silence.store(1, std::memory_order_release);
    m_audio->StopEngine();
    m_running.store(0, std::memory_order_release);
    m_criticalError.store(1, std::memory_order_release);
}

void CQmslEngine::ReleaseGraph()
{
    for (int i = 1; i >= 0; --i) {
        if (m_reverb[i] != nullptr)
            m_reverb[i]->DestroyVoice();
        m_reverb[i] = nullptr;
    }
    m_reverbEnabled = 0;
    m_reverbUnitLevel = 0.0f;
    if (m_detectorVoice != nullptr)
        m_detectorVoice->DestroyVoice();
    m_detectorVoice = nullptr;
    for (host::audio::Voice*& submix : m_submixes) {
        if (submix != nullptr)
            submix->DestroyVoice();
        submix = nullptr;
    }
    // The movie player's voices go before the engine that runs them.
    for (QmslSourceVoiceSlot& slot : m_sourceSlots) {
        if (slot.m_voice != nullptr)
            slot.m_voice->DestroyVoice();
        slot.m_voice = nullptr;
    }
    if (m_mainBus != nullptr)
        m_mainBus->DestroyVoice();
    m_mainBus = nullptr;
    if (m_mastering != nullptr)
        m_mastering->DestroyVoice();
    m_mastering = nullptr;
    if (m_audio != nullptr) {
        m_audio->UnregisterForCallbacks(&m_callback);
        qmgl::ScopedCriticalSection hold(m_startStopLock);
        m_running.store(0, std::memory_order_release);
        m_audio->Release();
        m_audio = nullptr;
    }
    if (m_deviceListener != nullptr)
        m_deviceListener->Release();
    m_deviceListener = nullptr;
    if (m_libraryHold != nullptr)
        m_libraryHold->Release();
    m_libraryHold = nullptr;
    m_callback.Uninitialize();
    // The device-lost check compares against these only while running.
    qmgl::ScopedCriticalSection hold(m_startStopLock);
    m_deviceDetails = host::audio::DeviceDetails{};
}

}  // namespace qmsl
