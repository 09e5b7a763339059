#include "host/audio/voice.h"

#include <algorithm>
#include <cstring>

#include "host/audio/effect_processor.h"
#include "host/audio/engine_state.h"

namespace host::audio {
namespace {

using Lock = std::lock_guard<std::mutex>;

Send* FindSend(Voice::Impl& impl, Voice* destination)
{
    if (impl.sends.empty())
        return nullptr;
    if (destination == nullptr)
        return &impl.sends.front();
    for (Send& send : impl.sends)
        if (send.target == destination)
            return &send;
    return nullptr;
}

}  // namespace

Result BuildChain(const EffectChain* chain, uint32_t inputChannels, std::vector<ChainEntry>* out)
{
    std::vector<ChainEntry> built;
    if (chain != nullptr && chain->count > 0) {
        if (chain->effects == nullptr)
            return kErrorInvalidArg;
        uint32_t channels = inputChannels;
        for (uint32_t i = 0; i < chain->count; ++i) {
            const EffectDescriptor& entry = chain->effects[i];
            const uint32_t outputs = entry.outputChannels == 0 ? channels : entry.outputChannels;
            if (entry.effect == nullptr || outputs > kMaxChannels)
                return kErrorInvalidArg;
            built.push_back({entry.effect, entry.initialState, channels, outputs});
            channels = outputs;
        }
    }
    for (size_t i = 0; i < built.size(); ++i) {
        WaveFormat input, output;
        input.channels = static_cast<uint16_t>(built[i].inputChannels);
        output.channels = static_cast<uint16_t>(built[i].outputChannels);
        const Result result = built[i].effect->LockForProcess(input, output, kPassFrames);
        if (Failed(result)) {
            for (size_t j = 0; j < i; ++j)
                built[j].effect->UnlockForProcess();
            return result;
        }
    }
    for (ChainEntry& entry : built)
        entry.effect->AddRef();
    ReleaseChain(out);
    *out = std::move(built);
    return kOk;
}

void ReleaseChain(std::vector<ChainEntry>* chain)
{
    for (ChainEntry& entry : *chain) {
        entry.effect->UnlockForProcess();
        entry.effect->Release();
    }
    chain->clear();
}

std::vector<float> DefaultMatrix(uint32_t sourceChannels, uint32_t destinationChannels)
{
    std::vector<float> matrix(static_cast<size_t>(sourceChannels) * destinationChannels, 0.0f);
    for (uint32_t d = 0; d < destinationChannels; ++d) {
        if (sourceChannels == 1)
            matrix[d] = 1.0f;  // mono reaches every channel
        else if (d < sourceChannels)
            matrix[static_cast<size_t>(d) * sourceChannels + d] = 1.0f;
    }
    return matrix;
}

void EngineState::DestroyVoiceLocked(Voice* voice)
{
    for (Voice* other : voices) {
        auto& sends = other->m_impl->sends;
        sends.erase(std::remove_if(sends.begin(), sends.end(),
                                   [&](const Send& s) { return s.target == voice; }),
                    sends.end());
    }
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [&](const Pending& p) { return p.voice == voice; }),
                  pending.end());
    voices.erase(std::remove(voices.begin(), voices.end(), voice), voices.end());
    if (mastering == voice)
        mastering = nullptr;
    delete voice;
}

static std::atomic<uint32_t> g_liveVoices{0};

uint32_t LiveVoiceCount()
{
    return g_liveVoices.load(std::memory_order_relaxed);
}

Voice::Voice(Engine* engine, VoiceKind kind, uint32_t channels, uint32_t flags, uint32_t stage)
    : m_engine(engine), m_kind(kind), m_stage(stage), m_impl(new Impl())
{
    m_impl->inputChannels = channels;
    m_impl->flags = flags;
    g_liveVoices.fetch_add(1, std::memory_order_relaxed);
}

Voice::~Voice()
{
    ReleaseChain(&m_impl->chain);
    delete m_impl;
    g_liveVoices.fetch_sub(1, std::memory_order_relaxed);
}

void Voice::GetVoiceDetails(VoiceDetails* out) const
{
    out->creationFlags = m_impl->flags;
    out->inputChannels = m_impl->inputChannels;
    out->inputSampleRate = kSampleRate;
}

Result Voice::SetOutputVoices(const SendList* sends)
{
    const Result injected = Failures().Check(AudioCall::SetOutputVoices);
    if (Failed(injected))
        return injected;
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    if (m_kind == VoiceKind::Mastering)
        return kErrorInvalidCall;
    std::vector<Send> resolved;
    if (sends == nullptr) {
        if (state.mastering == nullptr)
            return kErrorInvalidCall;
        resolved.push_back({state.mastering, {}});
    } else {
        for (uint32_t i = 0; i < sends->count; ++i) {
            Voice* target = sends->sends[i].output;
            if (target == nullptr || target == this || !state.Contains(target) ||
                target->Kind() == VoiceKind::Source ||
                (target->Kind() == VoiceKind::Submix && target->m_stage <= m_stage &&
                 m_kind == VoiceKind::Submix))
                return kErrorInvalidCall;
            resolved.push_back({target, {}});
        }
    }
    for (Send& send : resolved)
        send.matrix = DefaultMatrix(m_impl->OutputChannels(), send.target->m_impl->inputChannels);
    m_impl->sends = std::move(resolved);
    state.Log(AudioCall::SetOutputVoices, this, 0);
    return kOk;
}

Result Voice::SetEffectChain(const EffectChain* chain)
{
    const Result injected = Failures().Check(AudioCall::SetEffectChain);
    if (Failed(injected))
        return injected;
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    const uint32_t before = m_impl->OutputChannels();
    std::vector<ChainEntry> built;
    const Result result = BuildChain(chain, m_impl->inputChannels, &built);
    if (Failed(result))
        return result;
    const uint32_t after = built.empty() ? m_impl->inputChannels : built.back().outputChannels;
    if (m_kind == VoiceKind::Mastering && after != m_impl->inputChannels) {
        ReleaseChain(&built);
        return kErrorInvalidCall;
    }
    ReleaseChain(&m_impl->chain);
    m_impl->chain = std::move(built);
    if (after != before) {
        m_impl->channelVolumes.assign(after, 1.0f);
        for (Send& send : m_impl->sends)
            send.matrix = DefaultMatrix(after, send.target->m_impl->inputChannels);
    }
    state.Log(AudioCall::SetEffectChain, this, 0);
    return kOk;
}

Result Voice::EnableEffect(uint32_t index, uint32_t operationSet)
{
    const Result injected = Failures().Check(AudioCall::EnableEffect);
    if (Failed(injected))
        return injected;
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    if (index >= m_impl->chain.size())
        return kErrorInvalidCall;
    state.Log(AudioCall::EnableEffect, this, operationSet);
    state.Apply(operationSet, this, [this, index] { m_impl->chain[index].enabled = true; });
    return kOk;
}

Result Voice::DisableEffect(uint32_t index, uint32_t operationSet)
{
    const Result injected = Failures().Check(AudioCall::DisableEffect);
    if (Failed(injected))
        return injected;
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    if (index >= m_impl->chain.size())
        return kErrorInvalidCall;
    state.Log(AudioCall::DisableEffect, this, operationSet);
    state.Apply(operationSet, this, [this, index] { m_impl->chain[index].enabled = false; });
    return kOk;
}

void Voice::GetEffectState(uint32_t index, bool* enabled) const
{
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    *enabled = index < m_impl->chain.size() && m_impl->chain[index].enabled;
}

Result Voice::SetEffectParameters(uint32_t index, const void* data, uint32_t bytes,
                                  uint32_t operationSet)
{
    const Result injected = Failures().Check(AudioCall::SetEffectParameters);
    if (Failed(injected))
        return injected;
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    if (index >= m_impl->chain.size() || data == nullptr)
        return kErrorInvalidCall;
    state.Log(AudioCall::SetEffectParameters, this, operationSet);
    if (operationSet == kCommitNow)
        return m_impl->chain[index].effect->SetParameters(data, bytes);
    const auto* bytesIn = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> copy(bytesIn, bytesIn + bytes);
    state.Apply(operationSet, this, [this, index, copy] {
        m_impl->chain[index].effect->SetParameters(copy.data(),
                                                   static_cast<uint32_t>(copy.size()));
    });
    return kOk;
}

Result Voice::GetEffectParameters(uint32_t index, void* data, uint32_t bytes) const
{
    const Result injected = Failures().Check(AudioCall::GetEffectParameters);
    if (Failed(injected))
        return injected;
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    if (index >= m_impl->chain.size() || data == nullptr)
        return kErrorInvalidCall;
    return m_impl->chain[index].effect->GetParameters(data, bytes);
}

Result Voice::SetVolume(float volume, uint32_t operationSet)
{
    const Result injected = Failures().Check(AudioCall::SetVolume);
    if (Failed(injected))
        return injected;
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    state.Log(AudioCall::SetVolume, this, operationSet);
    state.Apply(operationSet, this, [this, volume] { m_impl->volume = volume; });
    return kOk;
}

void Voice::GetVolume(float* volume) const
{
    Lock hold(m_engine->State().graph);
    *volume = m_impl->volume;
}

Result Voice::SetChannelVolumes(uint32_t channels, const float* volumes, uint32_t operationSet)
{
    const Result injected = Failures().Check(AudioCall::SetChannelVolumes);
    if (Failed(injected))
        return injected;
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    if (volumes == nullptr || channels != m_impl->OutputChannels())
        return kErrorInvalidCall;
    state.Log(AudioCall::SetChannelVolumes, this, operationSet);
    std::vector<float> copy(volumes, volumes + channels);
    state.Apply(operationSet, this, [this, copy] { m_impl->channelVolumes = copy; });
    return kOk;
}

void Voice::GetChannelVolumes(uint32_t channels, float* volumes) const
{
    Lock hold(m_engine->State().graph);
    for (uint32_t c = 0; c < channels; ++c)
        volumes[c] = c < m_impl->channelVolumes.size() ? m_impl->channelVolumes[c] : 0.0f;
}

Result Voice::SetOutputMatrix(Voice* destination, uint32_t sourceChannels,
                              uint32_t destinationChannels, const float* matrix,
                              uint32_t operationSet)
{
    const Result injected = Failures().Check(AudioCall::SetOutputMatrix);
    if (Failed(injected))
        return injected;
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    Send* send = FindSend(*m_impl, destination);
    if (send == nullptr || matrix == nullptr || sourceChannels != m_impl->OutputChannels() ||
        destinationChannels != send->target->m_impl->inputChannels)
        return kErrorInvalidCall;
    state.Log(AudioCall::SetOutputMatrix, this, operationSet);
    std::vector<float> copy(matrix, matrix + static_cast<size_t>(sourceChannels) *
                                                 destinationChannels);
    Voice* target = send->target;
    state.Apply(operationSet, this, [this, target, copy] {
        if (Send* found = FindSend(*m_impl, target))
            found->matrix = copy;
    });
    return kOk;
}

void Voice::GetOutputMatrix(Voice* destination, uint32_t sourceChannels,
                            uint32_t destinationChannels, float* matrix) const
{
    Lock hold(m_engine->State().graph);
    const Send* send = FindSend(*m_impl, destination);
    const size_t count = static_cast<size_t>(sourceChannels) * destinationChannels;
    if (send == nullptr || send->matrix.size() != count) {
        std::fill(matrix, matrix + count, 0.0f);
        return;
    }
    std::copy(send->matrix.begin(), send->matrix.end(), matrix);
}

std::vector<Voice*> Voice::OutputVoices() const
{
    Lock hold(m_engine->State().graph);
    std::vector<Voice*> targets;
    for (const Send& send : m_impl->sends)
        targets.push_back(send.target);
    return targets;
}

uint32_t Voice::EffectCount() const
{
    Lock hold(m_engine->State().graph);
    return static_cast<uint32_t>(m_impl->chain.size());
}

void Voice::DestroyVoice()
{
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    state.DestroyVoiceLocked(this);
}

SourceVoice::SourceVoice(Engine* engine, const WaveFormat& format, uint32_t flags)
    : Voice(engine, VoiceKind::Source, format.channels, flags, 0)
{
    m_impl->format = format;
}

Result SourceVoice::Start(uint32_t, uint32_t operationSet)
{
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    state.Apply(operationSet, this, [this] { m_impl->started = true; });
    return kOk;
}

Result SourceVoice::Stop(uint32_t, uint32_t operationSet)
{
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    state.Apply(operationSet, this, [this] { m_impl->started = false; });
    return kOk;
}

Result SourceVoice::SubmitSourceBuffer(const SourceBuffer* buffer)
{
    if (buffer == nullptr || buffer->data == nullptr || buffer->bytes == 0)
        return kErrorInvalidArg;
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    return Queue(buffer, FramesInBytes(m_impl->format, buffer->bytes));
}

Result SourceVoice::SubmitSourceBuffer(const SourceBuffer* buffer,
                                       const void* decodedCumulative, uint32_t packetCount)
{
    if (buffer == nullptr || buffer->data == nullptr || buffer->bytes == 0 ||
        decodedCumulative == nullptr || packetCount == 0 || !IsWma(m_impl->format))
        return kErrorInvalidArg;
    // Each packet is one block; the table must cover the buffer's packets.
    if (uint64_t{packetCount} * m_impl->format.blockAlign > buffer->bytes)
        return kErrorInvalidArg;
    const uint32_t frameBytes = m_impl->format.channels * (m_impl->format.bitsPerSample / 8u);
    WmaBufferState packets;
    if (!ReadWmaTable(decodedCumulative, packetCount, frameBytes, &packets))
        return kErrorInvalidArg;
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    const uint32_t frames = packets.packetEnds.back();
    const Result result = Queue(buffer, frames);
    if (result == kOk) {
        m_impl->queue.back().wma = std::move(packets);
        WmaCounters& wma = m_impl->wma;
        ++wma.buffers;
        wma.playBegin += buffer->playBegin;
        wma.playLength += buffer->playLength == 0 ? frames - buffer->playBegin : buffer->playLength;
        uint32_t decoded = 0;
        std::memcpy(&decoded,
                    static_cast<const uint8_t*>(decodedCumulative) + (packetCount - 1) * 4u,
                    sizeof(decoded));
        wma.decodedBytes += decoded;
    }
    return result;
}

void SourceVoice::GetWmaCounters(WmaCounters* out) const
{
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    *out = m_impl->wma;
}

Result SourceVoice::Queue(const SourceBuffer* buffer, uint64_t frames)
{
    // Regions are checked in 64 bits: begin + length must stay inside.
    const uint64_t playEnd =
        buffer->playLength == 0 ? frames : uint64_t{buffer->playBegin} + buffer->playLength;
    if (frames == 0 || buffer->playBegin >= frames || playEnd > frames)
        return kErrorInvalidArg;
    uint64_t loopEnd = playEnd;
    if (buffer->loopCount > 0) {
        loopEnd = buffer->loopLength == 0 ? frames
                                          : uint64_t{buffer->loopBegin} + buffer->loopLength;
        if (buffer->loopBegin >= loopEnd || loopEnd > frames)
            return kErrorInvalidArg;
    }
    m_impl->queue.push_back({*buffer, buffer->playBegin, static_cast<uint32_t>(playEnd),
                             static_cast<uint32_t>(loopEnd), buffer->loopCount, false, {}});
    return kOk;
}

Result SourceVoice::FlushSourceBuffers()
{
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    // A started voice finishes the buffer it plays; a stopped one drops all.
    if (!m_impl->queue.empty())
        m_impl->queue.resize(m_impl->started && m_impl->queue.front().position >
                                                    m_impl->queue.front().buffer.playBegin
                                 ? 1
                                 : 0);
    m_impl->adpcm.block = nullptr;
    // The next buffer starts elsewhere in the stream: nothing of the
    // packets before it may run into its first packet.
    if (m_impl->queue.empty() && m_impl->wmaDecoder != nullptr)
        m_impl->wmaDecoder->Reset();
    return kOk;
}

Result SourceVoice::Discontinuity()
{
    return kOk;
}

void SourceVoice::GetState(VoiceState* out) const
{
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    *out = VoiceState{};
    out->buffersQueued = static_cast<uint32_t>(m_impl->queue.size());
    out->currentContext = m_impl->queue.empty() ? nullptr : m_impl->queue.front().buffer.context;
    out->samplesPlayed = m_impl->samplesPlayed;
}

Result SourceVoice::SetFrequencyRatio(float ratio, uint32_t operationSet)
{
    if (!(ratio > 0.0f))
        return kErrorInvalidArg;
    EngineState& state = m_engine->State();
    Lock hold(state.graph);
    state.Apply(operationSet, this, [this, ratio] { m_impl->frequencyRatio = ratio; });
    return kOk;
}

void SourceVoice::GetFrequencyRatio(float* ratio) const
{
    Lock hold(m_engine->State().graph);
    *ratio = m_impl->frequencyRatio;
}

Result SourceVoice::SetSourceSampleRate(uint32_t rate)
{
    if (rate < kMinSourceRate || rate > kMaxSourceRate)
        return kErrorInvalidArg;
    Lock hold(m_engine->State().graph);
    if (!m_impl->queue.empty())
        return kErrorInvalidCall;  // only between buffers
    m_impl->format.sampleRate = rate;
    return kOk;
}

const WaveFormat& SourceVoice::Format() const
{
    return m_impl->format;
}

}  // namespace host::audio
