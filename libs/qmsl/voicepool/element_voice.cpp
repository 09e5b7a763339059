#include "qmsl/voicepool/element_voice.h"

#include <cmath>
#include <cstring>
#include <new>

#include "host/audio/engine.h"
#include "host/audio/voice.h"
#include "qmsl/engine/engine.h"
#include "qmsl/voicepool/pan_matrix.h"

namespace qmsl {
namespace {

using host::audio::kErrorFail;
using host::audio::kErrorInvalidArg;
using host::audio::kErrorNotInitialized;
using host::audio::kFalse;
using host::audio::kOk;
using host::audio::Result;

// The filter's Q: a flat (Butterworth) low-pass.
constexpr float kLowPassQ = 0.70710677f;
// A cut-off at the Nyquist rate means no filter.
constexpr uint32_t kCutoffOff = 24000;
constexpr float kElementFilterRate = 48000.0f;
// Already-initialised result of EnsureOwnVoice.
constexpr Result kErrorAlreadyInitialized = host::audio::MakeResult(0x800401F1u);
// The LFE bus of send 0.
constexpr uint32_t kBusLfe = 3;
// Values last sent to the current voice.
constexpr uint32_t kSentVolume = 1;
constexpr uint32_t kSentRatio = 2;
constexpr uint32_t kSentSend0 = 4;
constexpr uint32_t kSentSend1 = 8;
constexpr uint32_t kSentSpread = 16;  // the matrices came from the place in m_sentSpread

Result PassThroughOrLowPass(uint32_t cutoff, BiquadCoefficients* out)
{
    if (cutoff == 0) {
        *out = BiquadCoefficients{};
        out->b0 = 1.0f;
        return kOk;
    }
    return MakeLowPass(static_cast<float>(cutoff) / kElementFilterRate, kLowPassQ, out) ? kOk : kFalse;
}

}  // namespace

CQmslElementVoice::~CQmslElementVoice()
{
    DestroyAll();
}

QmslBiquadFilterAPO* CQmslElementVoice::Filter(uint32_t slot)
{
    return std::launder(reinterpret_cast<QmslBiquadFilterAPO*>(m_filterStorage[slot]));
}

void CQmslElementVoice::DropFilter(uint32_t slot)
{
    if (m_filterBuilt[slot]) {
        Filter(slot)->Release();  // the last reference runs the destructor
        m_filterBuilt[slot] = false;
    }
}

Result CQmslElementVoice::CreateElementSourceVoice(host::audio::SourceVoice** out,
                                                   CQmslEngine* engine,
                                                   const host::audio::WaveFormat* format,
                                                   uint32_t flags, float maxFrequencyRatio,
                                                   host::audio::VoiceCallback* callback,
                                                   uint32_t filterSlot)
{
    if (out == nullptr || engine == nullptr || format == nullptr)
        return kErrorInvalidArg;
    if (format->channels != 1)
        return kErrorFail;
    m_pitch = 0.0f;
    DropFilter(filterSlot);
    new (m_filterStorage[filterSlot]) QmslBiquadFilterAPO(engine->CpuFeatures());
    m_filterBuilt[filterSlot] = true;
    host::audio::EffectDescriptor effect;
    effect.effect = Filter(filterSlot);
    effect.initialState = true;
    effect.outputChannels = 1;
    const host::audio::EffectChain chain{1, &effect};
    host::audio::Engine* audio = engine->AudioEngine();
    if (audio == nullptr) {
        DropFilter(filterSlot);
        return kErrorNotInitialized;
    }
    const host::audio::SendList sends{m_sendCount, m_sends};
    const Result result = audio->CreateSourceVoice(out, *format, flags & ~kVoiceUseFilter,
                                                   maxFrequencyRatio, callback, &sends, &chain);
    if (host::audio::Failed(result)) {
        DropFilter(filterSlot);
        return result;
    }
    m_placement = format->formatTag == host::audio::kFormatExtensible ? format->channelMask : 0;
    if (maxFrequencyRatio < 1.0f)
        m_pitch = std::log2(maxFrequencyRatio);
    return kOk;
}

Result CQmslElementVoice::EnsureOwnVoice(CQmslEngine* engine, const host::audio::WaveFormat* format,
                                         uint32_t flags, float maxFrequencyRatio,
                                         host::audio::VoiceCallback* callback, uint32_t selector)
{
    if (m_own != nullptr)
        return kErrorAlreadyInitialized;
    if (format == nullptr || engine == nullptr)
        return kErrorInvalidArg;
    if (format->channels != 1)
        return kErrorFail;
    if (format->formatTag != host::audio::kFormatPcm &&
        format->formatTag != host::audio::kFormatAdpcm &&
        format->formatTag != host::audio::kFormatFloat)
        return kFalse;
    m_sendCount = engine->GetSendTargets(m_sends, selector);
    const Result result =
        CreateElementSourceVoice(&m_own, engine, format, flags, maxFrequencyRatio, callback, 0);
    if (host::audio::Succeeded(result)) {
        m_ownTag = format->formatTag;
        m_ownSelector = static_cast<uint8_t>(selector);
        m_ownStarted = false;
    }
    return result;
}

Result CQmslElementVoice::PrepareElementVoice(CQmslEngine* engine,
                                              const host::audio::WaveFormat* format,
                                              uint32_t placement, float lfeLevel,
                                              uint32_t selector, uint32_t flags,
                                              float maxFrequencyRatio,
                                              host::audio::VoiceCallback* callback,
                                              uint32_t operationSet)
{
    if (format == nullptr)
        return kErrorInvalidArg;
    // The own voice is mono: a wave of more channels is refused below rather
    // than played through it at the wrong length.
    if (m_own != nullptr && m_ownTag == format->formatTag && format->channels == 1) {
        Result result = m_own->SetSourceSampleRate(format->sampleRate);
        if (host::audio::Failed(result))
            return result;
        if (selector != m_ownSelector) {
            m_sendCount = engine->GetSendTargets(m_sends, selector);
            const host::audio::SendList sends{m_sendCount, m_sends};
            result = m_own->SetOutputVoices(&sends);
            if (host::audio::Failed(result))
                return result;
            m_ownSelector = static_cast<uint8_t>(selector);
        }
        host::audio::VoiceState state;
        m_own->GetState(&state);
        m_samplesAtTake = state.samplesPlayed;
        m_current = m_own;
    } else {
        m_sendCount = engine->GetSendTargets(m_sends, selector);
        const Result result = CreateElementSourceVoice(&m_temporary, engine, format, flags,
                                                       maxFrequencyRatio, callback, 1);
        if (host::audio::Failed(result))
            return result;
        m_samplesAtTake = 0;
        m_current = m_temporary;
    }
    m_sent = 0;
    m_lfeLevel = lfeLevel;
    m_placement = placement;
    m_pan = 0.0f;
    m_sendLevel = 0.0f;
    if (m_sendCount > 1) {
        float gains[2];
        m_current->GetOutputMatrix(m_sends[1].output, 1, 2, gains);
        m_panLeft = gains[0];
        m_panRight = gains[1];
    }
    Result result = m_placement != 0 ? PlaceOnSpeaker(operationSet) : SetPan(0.0f, operationSet);
    if (host::audio::Failed(result))
        return result;
    if (m_sendCount > 2)
        SetSend2Full(operationSet);
    m_cutoff = 0;
    PassThroughOrLowPass(0, &m_filterBlock);
    return m_current->SetEffectParameters(0, &m_filterBlock, sizeof(m_filterBlock),
                                          operationSet);
}

void CQmslElementVoice::ReleaseElementVoice()
{
    m_current = nullptr;
    m_sent = 0;
    if (m_own != nullptr) {
        m_own->Stop(0, 0);
        m_own->FlushSourceBuffers();
        m_ownStarted = false;
    }
    if (m_temporary != nullptr) {
        m_temporary->DestroyVoice();
        m_temporary = nullptr;
        DropFilter(1);
    }
}

void CQmslElementVoice::DestroyAll()
{
    ReleaseElementVoice();
    if (m_own != nullptr) {
        m_own->DestroyVoice();
        m_own = nullptr;
    }
    DropFilter(0);
    DropFilter(1);
}

Result CQmslElementVoice::SetLowPass(uint32_t cutoffHz, uint32_t operationSet)
{
    if (m_current == nullptr)
        return kFalse;
    const uint32_t cutoff = cutoffHz >= kCutoffOff ? 0 : cutoffHz;
    if (cutoff == m_cutoff)
        return kOk;
    BiquadCoefficients block;
    if (PassThroughOrLowPass(cutoff, &block) != kOk)
        return kFalse;
    m_cutoff = cutoff;
    m_filterBlock = block;
    return m_current->SetEffectParameters(0, &m_filterBlock, sizeof(m_filterBlock), operationSet);
}

Result CQmslElementVoice::SetFilterParams(uint32_t index, const BiquadCoefficients& block)
{
    if (index != 0 || m_current == nullptr)
        return kFalse;
    m_filterBlock = block;
    return m_current->SetEffectParameters(0, &m_filterBlock, sizeof(m_filterBlock), 0);
}

Result CQmslElementVoice::ApplySend1(uint32_t operationSet)
{
    if (m_current == nullptr || m_sendCount < 2)
        return kOk;
    const float matrix[2] = {m_sendLevel * m_panLeft, m_sendLevel * m_panRight};
    if ((m_sent & kSentSend1) && std::memcmp(matrix, m_sentSend1, sizeof(matrix)) == 0)
        return kOk;
    const Result result =
        m_current->SetOutputMatrix(m_sends[1].output, 1, 2, matrix, operationSet);
    if (host::audio::Succeeded(result)) {
        std::memcpy(m_sentSend1, matrix, sizeof(matrix));
        m_sent |= kSentSend1;
    }
    return result;
}

Result CQmslElementVoice::SetSend0Matrix(const float* matrix, uint32_t operationSet)
{
    if (m_current == nullptr || m_sendCount < 1)
        return kFalse;
    m_sent &= ~kSentSpread;  // SetPanSpread marks it again when the matrix is its own
    if ((m_sent & kSentSend0) && std::memcmp(matrix, m_sentSend0, sizeof(m_sentSend0)) == 0)
        return kOk;
    const Result result = m_current->SetOutputMatrix(m_sends[0].output, 1, kSpeakerBusChannels,
                                                     matrix, operationSet);
    if (host::audio::Succeeded(result)) {
        std::memcpy(m_sentSend0, matrix, sizeof(m_sentSend0));
        m_sent |= kSentSend0;
    }
    return result;
}

Result CQmslElementVoice::SetVolume(float volume, uint32_t operationSet)
{
    if (m_current == nullptr)
        return kFalse;
    if ((m_sent & kSentVolume) && volume == m_sentVolume)
        return kOk;
    const Result result = m_current->SetVolume(volume, operationSet);
    if (host::audio::Succeeded(result)) {
        m_sentVolume = volume;
        m_sent |= kSentVolume;
    }
    return result;
}

Result CQmslElementVoice::SetRatio(float ratio, uint32_t operationSet)
{
    if (m_current == nullptr)
        return kFalse;
    if ((m_sent & kSentRatio) && ratio == m_sentRatio)
        return kOk;
    const Result result = m_current->SetFrequencyRatio(ratio, operationSet);
    if (host::audio::Succeeded(result)) {
        m_sentRatio = ratio;
        m_sent |= kSentRatio;
    }
    return result;
}

Result CQmslElementVoice::PlaceOnSpeaker(uint32_t operationSet)
{
    uint32_t bus;
    float left, right;
    if (!SpeakerBus(m_placement, &bus, &left, &right))
        return kOk;  // not one speaker: nothing to place
    float matrix[kSpeakerBusChannels] = {};
    matrix[bus] = bus == kBusLfe ? m_lfeLevel : 1.0f;
    m_panLeft = left;
    m_panRight = right;
    const Result result = SetSend0Matrix(matrix, operationSet);
    if (host::audio::Failed(result))
        return result;
    return ApplySend1(operationSet);
}

Result CQmslElementVoice::Place(uint32_t operationSet)
{
    return m_placement != 0 ? PlaceOnSpeaker(operationSet) : SetPan(0.0f, operationSet);
}

Result CQmslElementVoice::ApplyPan(const PanResult& pan, uint32_t operationSet)
{
    m_panLeft = pan.left;
    m_panRight = pan.right;
    const Result result = SetSend0Matrix(pan.matrix, operationSet);
    if (host::audio::Failed(result))
        return result;
    return ApplySend1(operationSet);
}

Result CQmslElementVoice::SetPan(float pan, uint32_t operationSet)
{
    if (m_placement != 0)
        return kFalse;
    m_pan = pan;
    return ApplyPan(PanFront(pan), operationSet);
}

Result CQmslElementVoice::SetPan2D(float x, float y, bool threeFront, uint32_t operationSet)
{
    if (m_placement != 0)
        return kFalse;
    return ApplyPan(PanAngles(x, y, threeFront, m_lfeLevel), operationSet);
}

Result CQmslElementVoice::SetPanSpread(float x, float y, float spread, uint32_t operationSet)
{
    if (m_placement != 0)
        return kFalse;
    // Positional voices ask every update; an unchanged place needs no new
    // matrices (their trigonometry is most of an update's cost).
    const float place[3] = {x, y, spread};
    if ((m_sent & kSentSpread) && std::memcmp(place, m_sentSpread, sizeof(place)) == 0)
        return kOk;
    const Result result = ApplyPan(PanSpread(x, y, spread, m_lfeLevel), operationSet);
    if (host::audio::Succeeded(result)) {
        std::memcpy(m_sentSpread, place, sizeof(place));
        m_sent |= kSentSpread;
    }
    return result;
}

Result CQmslElementVoice::SetPitch(float octaves, uint32_t operationSet)
{
    if (m_current == nullptr)
        return kFalse;
    const Result result = m_current->SetFrequencyRatio(std::exp2(octaves), operationSet);
    if (host::audio::Succeeded(result))
        m_pitch = octaves;
    return result;
}

Result CQmslElementVoice::SetSendLevel(float level, uint32_t operationSet)
{
    m_sendLevel = level;
    return ApplySend1(operationSet);
}

Result CQmslElementVoice::SetSend2Full(uint32_t operationSet)
{
    if (m_current == nullptr || m_sendCount < 3)
        return kFalse;
    const float full = 1.0f;
    return m_current->SetOutputMatrix(m_sends[2].output, 1, 1, &full, operationSet);
}

}  // namespace qmsl
