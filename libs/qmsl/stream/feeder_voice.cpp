#include "qmsl/stream/feeder_voice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "host/audio/engine.h"
#include "host/audio/voice.h"
#include "qmsl/engine/engine.h"
#include "qmsl/engine/output_matrix.h"
#include "qmsl/voicepool/element_voice.h"
#include "qmsl/voicepool/pan_matrix.h"

namespace qmsl {
namespace {

using host::audio::kErrorFail;
using host::audio::kErrorInvalidArg;
using host::audio::kErrorNotInitialized;
using host::audio::kFalse;
using host::audio::kOk;
using host::audio::Result;

constexpr float kFeederHalfPower = kFoldLevel;
constexpr float kFilterQ = 0.70710677f;
constexpr float kFilterRate = 48000.0f;

// The mask of the default (Ogg Vorbis) channel order, 0 for counts it does
// not cover.
uint32_t DefaultOrderMask(uint32_t channels)
{
    switch (channels) {
    case 3: return 0x7;
    case 5: return 0x607;
    case 6: return 0x60F;
    case 7: return 0x70F;
    case 8: return 0x63F;
    default: return 0;
    }
}

}  // namespace

CQmslFeederVoice::~CQmslFeederVoice()
{
    DestroyFeederVoice();
}

QmslBiquadFilterAPO* CQmslFeederVoice::Filter(uint32_t slot)
{
    return std::launder(reinterpret_cast<QmslBiquadFilterAPO*>(m_filterStorage[slot]));
}

void CQmslFeederVoice::DropFilters()
{
    for (uint32_t slot = 0; slot < 2; ++slot) {
        if (m_filterBuilt[slot]) {
            Filter(slot)->Release();  // the last reference runs the destructor
            m_filterBuilt[slot] = false;
        }
    }
}

void CQmslFeederVoice::DestroyFeederVoice()
{
    if (m_voice != nullptr) {
        m_voice->DestroyVoice();
        m_voice = nullptr;
    }
    DropFilters();
}

Result CQmslFeederVoice::SubmitBuffer(const host::audio::SourceBuffer& buffer,
                                      const void* decodedCumulative, uint32_t packetCount)
{
    if (m_voice == nullptr)
        return kFalse;
    const Result result = decodedCumulative != nullptr
                              ? m_voice->SubmitSourceBuffer(&buffer, decodedCumulative, packetCount)
                              : m_voice->SubmitSourceBuffer(&buffer);
    if (host::audio::Succeeded(result) && m_log != nullptr) {
        FeederSubmission entry;
        entry.buffer = buffer;
        entry.packetCount = packetCount;
        if (decodedCumulative != nullptr && packetCount > 0)
            std::memcpy(&entry.decodedBytes,
                        static_cast<const uint8_t*>(decodedCumulative) + (packetCount - 1) * 4u,
                        sizeof(entry.decodedBytes));
        m_log->push_back(entry);
    }
    return result;
}

Result CQmslFeederVoice::CreateFeederVoice(CQmslEngine* engine, const QmslFeederVoiceParams& p,
                                           uint32_t operationSet)
{
    if (engine == nullptr || p.format == nullptr || p.filterCount > 2)
        return kErrorInvalidArg;
    DestroyFeederVoice();
    m_pitch = m_pan = 0.0f;
    m_lfeLevel = p.lfeLevel;
    m_sendLevel = 0.0f;
    std::memset(m_user, 0, sizeof(m_user));
    for (uint32_t i = 0; i < 8; ++i)
        m_user[i][i] = 1.0f;
    std::memset(m_sendGains, 0, sizeof(m_sendGains));
    std::memset(m_base, 0, sizeof(m_base));

    const uint32_t channels = p.format->channels;
    const uint32_t layers = p.layers;
    if (channels < 1 || channels > kFeederMaxChannels || layers < 1 || channels % layers != 0)
        return kErrorFail;
    const uint32_t perLayer = channels / layers;
    if (layers == 1 ? channels > 8 : (perLayer != 2 && perLayer != 4 && perLayer != 6))
        return kErrorFail;
    m_channels = channels;
    m_layers = layers;

    m_channelMask = p.channelMask;
    if (m_channelMask == 0 && layers == 1 && channels > 1 &&
        p.format->formatTag == host::audio::kFormatExtensible)
        m_channelMask = p.format->channelMask;
    m_defaultOrder = p.defaultOrder;
    if (m_defaultOrder) {
        if (layers > 1)
            return kErrorFail;
        const uint32_t mask = DefaultOrderMask(channels);
        if (mask != 0)
            m_channelMask = mask;
        else
            m_defaultOrder = false;
    }

    m_sendCount = engine->GetSendTargets(m_sends, p.selector);
    // The platform's volume meter does not exist here; the chain goes on
    // without it, as it does when the meter cannot be made.
    host::audio::EffectDescriptor chain[2];
    uint32_t entries = 0;
    uint32_t flags = p.voiceFlags;
    uint32_t filters = p.filterCount;
    if (filters == 0 && (flags & kVoiceUseFilter))
        filters = 1;
    m_effectIndex[0] = m_effectIndex[1] = m_effectIndex[2] = -1;
    for (uint32_t slot = 0; slot < filters; ++slot) {
        new (m_filterStorage[slot]) QmslBiquadFilterAPO(engine->CpuFeatures());
        m_filterBuilt[slot] = true;
        chain[entries] = {Filter(slot), true, channels};
        m_effectIndex[1 + slot] = static_cast<int32_t>(entries);
        ++entries;
        flags &= ~kVoiceUseFilter;
    }
    host::audio::Engine* audio = engine->AudioEngine();
    if (audio == nullptr) {
        DropFilters();
        return kErrorNotInitialized;
    }
    const host::audio::EffectChain effects{entries, chain};
    const host::audio::SendList sends{m_sendCount, m_sends};
    const Result created =
        audio->CreateSourceVoice(&m_voice, *p.format, flags, p.maxFrequencyRatio, p.callback,
                                 &sends, entries > 0 ? &effects : nullptr);
    if (host::audio::Failed(created)) {
        m_voice = nullptr;
        DropFilters();
        return created;
    }
    if (p.maxFrequencyRatio < 1.0f)
        m_pitch = std::log2(p.maxFrequencyRatio);
    if (channels > 1)
        BuildBaseRouting();
    Result result = ApplyRouting(operationSet);
    if (host::audio::Failed(result))
        return result;
    if (m_sendCount > 2) {
        float send2[kFeederMaxChannels];
        for (uint32_t c = 0; c < channels; ++c)
            send2[c] = channels == 1 ? 1.0f
                                     : (m_sendGains[0][c] + m_sendGains[1][c]) * kFeederHalfPower;
        result = m_voice->SetOutputMatrix(m_sends[2].output, channels, 1, send2, operationSet);
    }
    return result;
}

void CQmslFeederVoice::BuildBaseRouting()
{
    const uint32_t n = PerLayer();
    const auto route = [&](uint32_t speaker, uint32_t channel, float gain = 1.0f) {
        m_base[speaker][channel] = gain;
    };
    if (m_defaultOrder) {
        // The default order: front left, centre, right, then the surrounds.
        route(kFL, 0);
        route(kFC, 1);
        route(kFR, 2);
        if (n >= 5) {
            route(kSL, 3);
            route(kSR, 4);
        }
        if (n == 6)
            route(kLFE, 5);
        if (n == 7) {
            route(kBL, 5, kFeederHalfPower);
            route(kBR, 5, kFeederHalfPower);
            route(kLFE, 6);
        }
        if (n == 8) {
            route(kBL, 5);
            route(kBR, 6);
            route(kLFE, 7);
        }
        return;
    }
    if (m_layers == 1) {
        const uint32_t mask = m_channelMask != 0 ? m_channelMask : DefaultSpeakerMask(n);
        // Back speakers stand in for missing sides.
        const bool backsAsSides = (mask & 0x30) == 0x30 && (mask & 0x600) == 0;
        uint32_t channel = 0;
        for (uint32_t bit = 0; bit < 11 && channel < n; ++bit) {
            const uint32_t speaker = 1u << bit;
            if ((mask & speaker) == 0)
                continue;
            switch (speaker) {
            case 0x1: route(kFL, channel); break;
            case 0x2: route(kFR, channel); break;
            case 0x4: route(kFC, channel); break;
            case 0x8: route(kLFE, channel); break;
            case 0x10: route(backsAsSides ? kSL : kBL, channel); break;
            case 0x20: route(backsAsSides ? kSR : kBR, channel); break;
            case 0x40:
                route(kFL, channel, kFeederHalfPower);
                route(kFC, channel, kFeederHalfPower);
                break;
            case 0x80:
                route(kFR, channel, kFeederHalfPower);
                route(kFC, channel, kFeederHalfPower);
                break;
            case 0x100:
                route(kBL, channel, kFeederHalfPower);
                route(kBR, channel, kFeederHalfPower);
                break;
            case 0x200: route(kSL, channel); break;
            case 0x400: route(kSR, channel); break;
            default: break;
            }
            ++channel;
        }
        return;
    }
    if (n == 4) {
        route(kFL, 0);
        route(kFR, 1);
        route(kSL, 2);
        route(kSR, 3);
    } else if (n == 6) {
        route(kFL, 0);
        route(kFR, 1);
        route(kFC, 2);
        route(kLFE, 3);
        route(kSL, 4);
        route(kSR, 5);
    } else {
        route(kFL, 0);
        route(kFR, 1);
    }
}

Result CQmslFeederVoice::ApplySend1(uint32_t operationSet)
{
    if (m_voice == nullptr || m_sendCount < 2)
        return kOk;
    float matrix[2 * kFeederMaxChannels];
    for (uint32_t c = 0; c < m_channels; ++c) {
        matrix[c] = m_sendLevel * m_sendGains[0][c];
        matrix[m_channels + c] = m_sendLevel * m_sendGains[1][c];
    }
    return m_voice->SetOutputMatrix(m_sends[1].output, m_channels, 2, matrix, operationSet);
}

Result CQmslFeederVoice::SetSend0Matrix(const float* matrix, uint32_t operationSet)
{
    if (m_voice == nullptr || m_sendCount < 1)
        return kFalse;
    return m_voice->SetOutputMatrix(m_sends[0].output, m_channels, kSpeakerBusChannels, matrix,
                                    operationSet);
}

Result CQmslFeederVoice::ApplyRouting(uint32_t operationSet)
{
    if (m_voice == nullptr)
        return kFalse;
    if (m_channels == 1)
        return m_channelMask != 0 ? PlaceOnSpeaker(operationSet) : SetPan(0.0f, operationSet);
    const uint32_t n = PerLayer();
    float t[8][8] = {};
    for (uint32_t s = 0; s < 8; ++s)
        for (uint32_t c = 0; c < n; ++c)
            for (uint32_t k = 0; k < 8; ++k)
                t[s][c] += m_user[s][k] * m_base[k][c];
    for (uint32_t c = 0; c < n; ++c) {
        const float left = t[kFL][c] + kFeederHalfPower * t[kFC][c] + kFeederHalfPower * (t[kSL][c] + t[kBL][c]);
        const float right =
            t[kFR][c] + kFeederHalfPower * t[kFC][c] + kFeederHalfPower * (t[kSR][c] + t[kBR][c]);
        for (uint32_t layer = 0; layer < m_layers; ++layer) {
            m_sendGains[0][layer * n + c] = left;
            m_sendGains[1][layer * n + c] = right;
        }
    }
    float matrix[kSpeakerBusChannels * kFeederMaxChannels];
    for (uint32_t s = 0; s < kSpeakerBusChannels; ++s)
        for (uint32_t layer = 0; layer < m_layers; ++layer)
            for (uint32_t c = 0; c < n; ++c)
                matrix[s * m_channels + layer * n + c] = t[s][c];
    const Result result = SetSend0Matrix(matrix, operationSet);
    if (host::audio::Failed(result))
        return result;
    return ApplySend1(operationSet);
}

Result CQmslFeederVoice::ApplyPan(const PanResult& pan, uint32_t operationSet)
{
    m_sendGains[0][0] = pan.left;
    m_sendGains[1][0] = pan.right;
    const Result result = SetSend0Matrix(pan.matrix, operationSet);
    if (host::audio::Failed(result))
        return result;
    return ApplySend1(operationSet);
}

Result CQmslFeederVoice::PlaceOnSpeaker(uint32_t operationSet)
{
    uint32_t bus;
    PanResult placed;
    if (!SpeakerBus(m_channelMask, &bus, &placed.left, &placed.right))
        return kOk;
    placed.matrix[bus] = bus == kLFE ? m_lfeLevel : 1.0f;
    return ApplyPan(placed, operationSet);
}

Result CQmslFeederVoice::Place(uint32_t operationSet)
{
    if (m_voice == nullptr || m_channels != 1)
        return kFalse;
    return m_channelMask != 0 ? PlaceOnSpeaker(operationSet) : SetPan(0.0f, operationSet);
}

Result CQmslFeederVoice::SetPan(float pan, uint32_t operationSet)
{
    if (m_voice == nullptr || m_channels != 1 || m_channelMask != 0 || !(pan >= -1.0f && pan <= 1.0f))
        return kFalse;
    m_pan = pan;
    return ApplyPan(PanFront(pan), operationSet);
}

Result CQmslFeederVoice::SetAngles(float x, float y, bool threeFront, uint32_t operationSet)
{
    if (m_voice == nullptr || m_channels != 1 || m_channelMask != 0)
        return kFalse;
    return ApplyPan(PanAngles(x, y, threeFront, m_lfeLevel), operationSet);
}

Result CQmslFeederVoice::SetAnglesSpread(float x, float y, float spread, uint32_t operationSet)
{
    if (m_voice == nullptr || m_channels != 1 || m_channelMask != 0)
        return kFalse;
    return ApplyPan(PanSpread(x, y, spread, m_lfeLevel), operationSet);
}

Result CQmslFeederVoice::SetPartGain(int32_t layer, float gain, uint32_t operationSet)
{
    if (m_voice == nullptr || layer < 0 || static_cast<uint32_t>(layer) >= m_layers)
        return kFalse;
    float volumes[kFeederMaxChannels];
    if (m_layers == 1)
        std::fill(volumes, volumes + m_channels, gain);
    else
        m_voice->GetChannelVolumes(m_channels, volumes);
    const uint32_t n = PerLayer();
    for (uint32_t c = 0; c < n; ++c)
        volumes[static_cast<uint32_t>(layer) * n + c] = gain;
    return m_voice->SetChannelVolumes(m_channels, volumes, operationSet);
}

Result CQmslFeederVoice::SetPitch(float octaves, uint32_t operationSet)
{
    if (m_voice == nullptr)
        return kFalse;
    const Result result = m_voice->SetFrequencyRatio(std::exp2(octaves), operationSet);
    if (host::audio::Succeeded(result))
        m_pitch = octaves;
    return result;
}

Result CQmslFeederVoice::SetSendLevel(float level, uint32_t operationSet)
{
    if (m_voice == nullptr)
        return kFalse;
    m_sendLevel = level;
    return ApplySend1(operationSet);
}

Result CQmslFeederVoice::SetPassFilter(uint32_t slot, uint32_t cutoffHz, bool highPass,
                                       uint32_t operationSet)
{
    if (m_voice == nullptr || m_effectIndex[1 + slot] < 0)
        return kFalse;
    BiquadCoefficients block;
    if (cutoffHz == 0) {
        block.b0 = 1.0f;
    } else {
        const float f0 = static_cast<float>(cutoffHz) / kFilterRate;
        const bool made = highPass ? MakeHighPass(f0, kFilterQ, &block) : MakeLowPass(f0, kFilterQ, &block);
        if (!made)
            return kFalse;
    }
    return SetFilter(slot, block, operationSet);
}

Result CQmslFeederVoice::SetLowPass(uint32_t cutoffHz, uint32_t operationSet)
{
    return SetPassFilter(0, cutoffHz, false, operationSet);
}

Result CQmslFeederVoice::SetHighPass(uint32_t cutoffHz, uint32_t operationSet)
{
    return SetPassFilter(1, cutoffHz, true, operationSet);
}

Result CQmslFeederVoice::SetFilter(uint32_t slot, const BiquadCoefficients& block,
                                   uint32_t operationSet)
{
    if (m_voice == nullptr || slot >= 2 || m_effectIndex[1 + slot] < 0)
        return kFalse;
    m_filterBlocks[slot] = block;
    return m_voice->SetEffectParameters(static_cast<uint32_t>(m_effectIndex[1 + slot]),
                                        &m_filterBlocks[slot], sizeof(BiquadCoefficients),
                                        operationSet);
}

Result CQmslFeederVoice::SetUserMatrix(const float* matrix8x8, uint32_t operationSet)
{
    if (m_voice == nullptr)
        return kFalse;
    float next[8][8] = {};
    if (matrix8x8 != nullptr)
        std::memcpy(next, matrix8x8, sizeof(next));
    else
        for (uint32_t i = 0; i < 8; ++i)
            next[i][i] = 1.0f;
    if (std::memcmp(next, m_user, sizeof(next)) == 0)
        return kFalse;
    std::memcpy(m_user, next, sizeof(next));
    return ApplyRouting(operationSet);
}

Result CQmslFeederVoice::ReadLevel(float* level)
{
    if (level != nullptr)
        *level = 0.0f;
    // Without the platform's volume meter there is no level to read.
    return kOk;
}

}  // namespace qmsl
