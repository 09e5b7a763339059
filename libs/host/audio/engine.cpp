#include "host/audio/engine.h"

#include <algorithm>
#include <chrono>

#include "host/audio/device_system.h"
#include "host/audio/engine_state.h"

namespace host::audio {
namespace {

std::atomic<uint32_t> g_liveEngines{0};

Result ResolveSends(EngineState& state, const Voice* self, uint32_t selfStage,
                    const SendList* list, std::vector<Send>* out)
{
    out->clear();
    if (list == nullptr) {
        if (state.mastering == nullptr)
            return kErrorInvalidCall;
        out->push_back({state.mastering, {}});
    } else {
        if (list->count > 0 && list->sends == nullptr)
            return kErrorInvalidArg;
        for (uint32_t i = 0; i < list->count; ++i) {
            Voice* target = list->sends[i].output;
            if (target == nullptr || target == self || !state.Contains(target) ||
                target->Kind() == VoiceKind::Source)
                return kErrorInvalidCall;
            // Sends go down the processing order only.
            if (target->Kind() == VoiceKind::Submix && target->ProcessingStage() <= selfStage)
                return kErrorInvalidCall;
            out->push_back({target, {}});
        }
    }
    return kOk;
}

}  // namespace

void EngineState::Log(AudioCall call, const Voice* voice, uint32_t operationSet)
{
    if (recording)
        log.push_back({static_cast<uint32_t>(call), voice, operationSet});
}

void EngineState::Apply(uint32_t operationSet, Voice* voice, std::function<void()> apply)
{
    if (operationSet == kCommitNow)
        apply();
    else
        pending.push_back({operationSet, voice, std::move(apply)});
}

bool EngineState::Contains(const Voice* voice) const
{
    return std::find(voices.begin(), voices.end(), voice) != voices.end();
}

void EngineState::SortVoices()
{
    std::stable_sort(voices.begin(), voices.end(), [](const Voice* a, const Voice* b) {
        const auto rank = [](const Voice* v) {
            return v->Kind() == VoiceKind::Source      ? 0u
                   : v->Kind() == VoiceKind::Mastering ? 2u
                                                       : 1u;
        };
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        return a->ProcessingStage() < b->ProcessingStage();
    });
}

void EngineState::StartMixer()
{
    mixerStop = false;
    mixer = std::thread([this] {
        using Clock = std::chrono::steady_clock;
        const auto period = std::chrono::milliseconds(10);
        auto next = Clock::now() + period;
        std::unique_lock<std::mutex> hold(mixerLock);
        for (;;) {
            // The device clock: one pass per 10 ms.
            if (mixerWake.wait_until(hold, next, [this] { return mixerStop; }))
                return;
            hold.unlock();
            if (running.load(std::memory_order_acquire))
                RunPass();
            hold.lock();
            next += period;
            const auto now = Clock::now();
            if (next < now)
                next = now + period;
        }
    });
}

void EngineState::StopMixer()
{
    if (!mixer.joinable())
        return;
    {
        std::lock_guard<std::mutex> hold(mixerLock);
        mixerStop = true;
    }
    mixerWake.notify_all();
    mixer.join();
}

Engine::Engine() : m_state(new EngineState())
{
    g_liveEngines.fetch_add(1, std::memory_order_relaxed);
}

Engine::~Engine()
{
    m_state->StopMixer();
    {
        std::lock_guard<std::mutex> hold(m_state->graph);
        // Submixes and sources first: the mastering voice is destroyed last.
        while (!m_state->voices.empty())
            m_state->DestroyVoiceLocked(m_state->voices.front());
    }
    delete m_state;
    g_liveEngines.fetch_sub(1, std::memory_order_relaxed);
}

uint32_t Engine::AddRef()
{
    return m_references.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t Engine::Release()
{
    const uint32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

Result Engine::Initialize(uint32_t, uint32_t)
{
    const Result injected = Failures().Check(AudioCall::Initialize);
    if (Failed(injected))
        return injected;
    std::lock_guard<std::mutex> hold(m_state->graph);
    if (m_state->initialized)
        return kErrorInvalidCall;
    m_state->initialized = true;
    m_state->memorySink = GetSinkKind() == SinkKind::Memory;
    m_state->running.store(true, std::memory_order_release);
    if (!ManualPasses())
        m_state->StartMixer();
    return kOk;
}

Result Engine::GetDeviceCount(uint32_t* count)
{
    if (count == nullptr)
        return kErrorInvalidArg;
    *count = static_cast<uint32_t>(ActiveAudioDevices().size());
    return kOk;
}

Result Engine::GetDeviceDetails(uint32_t index, DeviceDetails* out)
{
    if (out == nullptr)
        return kErrorInvalidArg;
    const Result injected = Failures().Check(AudioCall::GetDeviceDetails);
    if (Failed(injected))
        return injected;
    const std::vector<DeviceDescription> devices = ActiveAudioDevices();
    if (index >= devices.size())
        return kErrorInvalidCall;
    FillDeviceDetails(devices[index], out);
    return kOk;
}

Result Engine::RegisterForCallbacks(EngineCallback* callback)
{
    if (callback == nullptr)
        return kErrorInvalidArg;
    const Result injected = Failures().Check(AudioCall::RegisterForCallbacks);
    if (Failed(injected))
        return injected;
    std::lock_guard<std::mutex> hold(m_state->callbacksLock);
    m_state->callbacks.push_back(callback);
    return kOk;
}

void Engine::UnregisterForCallbacks(EngineCallback* callback)
{
    std::lock_guard<std::mutex> hold(m_state->callbacksLock);
    auto& list = m_state->callbacks;
    list.erase(std::remove(list.begin(), list.end(), callback), list.end());
}

Result Engine::CreateSourceVoice(SourceVoice** out, const WaveFormat& format, uint32_t flags,
                                 float, VoiceCallback* callback, const SendList* sends,
                                 const EffectChain* chain)
{
    if (out == nullptr)
        return kErrorInvalidArg;
    *out = nullptr;
    const Result injected = Failures().Check(AudioCall::CreateSourceVoice);
    if (Failed(injected))
        return injected;
    if (!IsPlayableFormat(format))
        return kErrorInvalidArg;
    // An xWMA format the decoders refuse is refused here, as an unplayable one.
    std::unique_ptr<WmaDecoder> wma;
    if (IsWma(format)) {
        wma = std::make_unique<WmaDecoder>();
        if (!wma->Open(format))
            return kErrorInvalidArg;
    }
    std::lock_guard<std::mutex> hold(m_state->graph);
    auto* voice = new SourceVoice(this, format, flags);
    voice->m_impl->callback = callback;
    voice->m_impl->wmaDecoder = std::move(wma);
    Result result = BuildChain(chain, format.channels, &voice->m_impl->chain);
    if (Succeeded(result))
        result = ResolveSends(*m_state, voice, 0, sends, &voice->m_impl->sends);
    if (Failed(result)) {
        delete voice;
        return result;
    }
    for (Send& send : voice->m_impl->sends) {
        VoiceDetails details;
        send.target->GetVoiceDetails(&details);
        send.matrix = DefaultMatrix(voice->m_impl->OutputChannels(), details.inputChannels);
    }
    voice->m_impl->channelVolumes.assign(voice->m_impl->OutputChannels(), 1.0f);
    m_state->voices.push_back(voice);
    m_state->SortVoices();
    m_state->Log(AudioCall::CreateSourceVoice, voice, 0);
    *out = voice;
    return kOk;
}

Result Engine::CreateSubmixVoice(Voice** out, uint32_t channels, uint32_t sampleRate,
                                 uint32_t flags, uint32_t processingStage,
                                 const SendList* sends, const EffectChain* chain)
{
    if (out == nullptr)
        return kErrorInvalidArg;
    *out = nullptr;
    const Result injected = Failures().Check(AudioCall::CreateSubmixVoice);
    if (Failed(injected))
        return injected;
    if (channels == 0 || channels > kMaxChannels || sampleRate != kSampleRate)
        return kErrorInvalidArg;
    std::lock_guard<std::mutex> hold(m_state->graph);
    auto* voice = new Voice(this, VoiceKind::Submix, channels, flags, processingStage);
    Result result = BuildChain(chain, channels, &voice->m_impl->chain);
    if (Succeeded(result))
        result = ResolveSends(*m_state, voice, processingStage, sends, &voice->m_impl->sends);
    if (Failed(result)) {
        delete voice;
        return result;
    }
    for (Send& send : voice->m_impl->sends) {
        VoiceDetails details;
        send.target->GetVoiceDetails(&details);
        send.matrix = DefaultMatrix(voice->m_impl->OutputChannels(), details.inputChannels);
    }
    voice->m_impl->channelVolumes.assign(voice->m_impl->OutputChannels(), 1.0f);
    m_state->voices.push_back(voice);
    m_state->SortVoices();
    m_state->Log(AudioCall::CreateSubmixVoice, voice, 0);
    *out = voice;
    return kOk;
}

Result Engine::CreateMasteringVoice(Voice** out, uint32_t channels, uint32_t sampleRate,
                                    uint32_t flags, uint32_t deviceIndex,
                                    const EffectChain* chain)
{
    if (out == nullptr)
        return kErrorInvalidArg;
    *out = nullptr;
    const Result injected = Failures().Check(AudioCall::CreateMasteringVoice);
    if (Failed(injected))
        return injected;
    if (channels == 0 || channels > kMaxChannels || sampleRate != kSampleRate ||
        deviceIndex >= ActiveAudioDevices().size())
        return kErrorInvalidCall;
    std::lock_guard<std::mutex> hold(m_state->graph);
    if (m_state->mastering != nullptr)
        return kErrorInvalidCall;
    auto* voice = new Voice(this, VoiceKind::Mastering, channels, flags, 0);
    const Result result = BuildChain(chain, channels, &voice->m_impl->chain);
    if (Failed(result) || voice->m_impl->OutputChannels() != channels) {
        delete voice;
        return Failed(result) ? result : kErrorInvalidCall;
    }
    voice->m_impl->channelVolumes.assign(channels, 1.0f);
    m_state->voices.push_back(voice);
    m_state->mastering = voice;
    m_state->sinkChannels = channels;
    m_state->SortVoices();
    m_state->Log(AudioCall::CreateMasteringVoice, voice, 0);
    *out = voice;
    return kOk;
}

Result Engine::StartEngine()
{
    const Result injected = Failures().Check(AudioCall::StartEngine);
    if (Failed(injected))
        return injected;
    m_state->running.store(true, std::memory_order_release);
    return kOk;
}

void Engine::StopEngine()
{
    m_state->running.store(false, std::memory_order_release);
}

bool Engine::IsRunning() const
{
    return m_state->running.load(std::memory_order_acquire);
}

Result Engine::CommitChanges(uint32_t operationSet)
{
    const Result injected = Failures().Check(AudioCall::CommitChanges);
    if (Failed(injected))
        return injected;
    std::lock_guard<std::mutex> hold(m_state->graph);
    m_state->Log(AudioCall::CommitChanges, nullptr, operationSet);
    if (operationSet != kCommitAll)
        ++m_state->committedSets;
    auto& pending = m_state->pending;
    std::vector<EngineState::Pending> kept;
    for (EngineState::Pending& entry : pending) {
        if (operationSet == kCommitAll || entry.operationSet == operationSet)
            entry.apply();
        else
            kept.push_back(std::move(entry));
    }
    pending.swap(kept);
    return kOk;
}

uint64_t Engine::CommittedSetCount() const
{
    std::lock_guard<std::mutex> hold(m_state->graph);
    return m_state->committedSets;
}

void Engine::GetPerformanceData(PerformanceData* out) const
{
    if (out == nullptr)
        return;
    std::lock_guard<std::mutex> hold(m_state->graph);
    *out = PerformanceData{};
    out->passes = m_state->passes.load(std::memory_order_relaxed);
    out->totalVoices = static_cast<uint32_t>(m_state->voices.size());
    for (const Voice* voice : m_state->voices)
        if (voice->Kind() == VoiceKind::Source && voice->m_impl->started)
            ++out->activeSourceVoices;
}

void Engine::SetDebugConfiguration(uint32_t) {}

void Engine::RunPasses(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        if (m_state->running.load(std::memory_order_acquire))
            m_state->RunPass();
}

uint64_t Engine::PassCount() const
{
    return m_state->passes.load(std::memory_order_acquire);
}

void Engine::RaiseCriticalError(Result error)
{
    std::lock_guard<std::mutex> hold(m_state->callbacksLock);
    for (EngineCallback* callback : m_state->callbacks)
        callback->OnCriticalError(error);
}

std::vector<float> Engine::SinkSamples() const
{
    std::lock_guard<std::mutex> hold(m_state->graph);
    return m_state->sink;
}

uint32_t Engine::SinkChannels() const
{
    std::lock_guard<std::mutex> hold(m_state->graph);
    return m_state->sinkChannels;
}

void Engine::ClearSink()
{
    std::lock_guard<std::mutex> hold(m_state->graph);
    m_state->sink.clear();
}

std::vector<AudioLogEntry> Engine::CallLog() const
{
    std::lock_guard<std::mutex> hold(m_state->graph);
    return m_state->log;
}

void Engine::RecordCalls(bool on)
{
    std::lock_guard<std::mutex> hold(m_state->graph);
    m_state->recording = on;
    if (!on)
        std::vector<AudioLogEntry>().swap(m_state->log);
}

bool Engine::RecordsCalls() const
{
    std::lock_guard<std::mutex> hold(m_state->graph);
    return m_state->recording;
}

void Engine::ClearCallLog()
{
    std::lock_guard<std::mutex> hold(m_state->graph);
    // Its memory goes back too: a long run that clears the log does not keep its peak.
    std::vector<AudioLogEntry>().swap(m_state->log);
}

uint32_t Engine::VoiceCount() const
{
    std::lock_guard<std::mutex> hold(m_state->graph);
    return static_cast<uint32_t>(m_state->voices.size());
}

Result CreateEngine(Engine** out)
{
    if (out == nullptr)
        return kErrorInvalidArg;
    *out = nullptr;
    const Result injected = Failures().Check(AudioCall::CreateEngine);
    if (Failed(injected))
        return injected;
    *out = new Engine();
    return kOk;
}

uint32_t LiveEngineCount()
{
    return g_liveEngines.load(std::memory_order_relaxed);
}

uint32_t EngineLibraryHold::Release()
{
    delete this;
    return 0;
}

Result HoldEngineLibrary(EngineLibraryHold** out)
{
    if (out == nullptr)
        return kErrorInvalidArg;
    *out = nullptr;
    const Result injected = Failures().Check(AudioCall::HoldEngineLibrary);
    if (Failed(injected))
        return injected;
    *out = new EngineLibraryHold();
    return kOk;
}

}  // namespace host::audio
