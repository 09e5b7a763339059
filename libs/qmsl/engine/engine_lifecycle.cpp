// The engine object's life: size query, creation in caller memory,
// initialisation, the worker hand-off, updates, registration slots, the
// movie player's source-voice slots, shutdown and destruction.
#include <cmath>
#include <cstring>
#include <new>

#include "host/audio/engine.h"
#include "host/audio/voice.h"
#include "qmsl/effects/level_meter.h"
#include "qmsl/effects/level_scan.h"
#include "qmsl/effects/parametric_equalizer.h"
#include "qmsl/effects/silencer.h"
#include "qmsl/engine/cpu_features.h"
#include "qmsl/engine/device_listener.h"
#include "qmsl/engine/engine.h"
#include "qmsl/engine/engine_time.h"
#include "qmsl/engine/registered_updates.h"
#include "qmgl/core/math/trig.h"

namespace qmsl {
namespace {

using host::audio::Result;

constexpr size_t kObjectAlignment = 16;
// Speaker angles for surround output and for stereo.
constexpr float kSurroundFront = Math::kPi / 6.0f;
constexpr float kSurroundRear = 1.9198622f;
constexpr float kStereoFront = Math::kPi / 4.0f;
constexpr float kStereoRear = 3.0f * Math::kPi / 4.0f;

constexpr size_t Aligned(size_t size)
{
    return (size + kObjectAlignment - 1) & ~(kObjectAlignment - 1);
}

}  // namespace

uint32_t CQmslEngine::GetRequiredSize(const QmslEngineConfig* config)
{
    if (config == nullptr)
        return 0;
    const uint32_t flags = config->flags;
    const bool limiter = (flags & kQmslMainLimiter) != 0;
    const bool meters = (flags & kQmslLevelMeters) != 0;
    const uint32_t submixes = config->submixCount > kQmslMaxSubmixes ? kQmslMaxSubmixes
                                                                     : config->submixCount;
    // Slack so that a block at any address can be aligned.
    size_t size = Aligned(sizeof(CQmslEngine)) + kObjectAlignment - 1;
    size += Aligned(sizeof(QmslDeviceListener));
    size += Aligned(sizeof(QmslSilencerAPO));  // mastering voice
    if (flags & kQmslMainEqualizer)
        size += Aligned(sizeof(QmslParametricEqualizerAPO));
    if (limiter && meters)
        size += Aligned(sizeof(QmslLevelMeterAPO));
    if (limiter)
        size += Aligned(sizeof(QmslSimpleLimiterAPO));
    if (meters)
        size += Aligned(sizeof(QmslLevelMeterAPO));
    size += Aligned(sizeof(QmslSilencerAPO));  // main bus
    for (uint32_t i = 0; i < submixes; ++i) {
        if (meters)
            size += Aligned(sizeof(QmslLevelMeterAPO));
        size += Aligned(sizeof(QmslSimpleLimiterAPO));
    }
    if (submixes > 0)
        size += Aligned(sizeof(QmslLevelDetectorAPO));
    return static_cast<uint32_t>(size);
}

int32_t CQmslEngine::Create(CQmslEngine** out, const QmslEngineConfig* config, void* memory,
                            uint32_t memorySize)
{
    if (out == nullptr)
        return kQmslBadArgument;
    *out = nullptr;
    if (config == nullptr || memory == nullptr || memorySize < GetRequiredSize(config))
        return kQmslBadArgument;
    const uintptr_t address = reinterpret_cast<uintptr_t>(memory);
    const uintptr_t start = (address + kObjectAlignment - 1) & ~(kObjectAlignment - 1);
    uint8_t* base = reinterpret_cast<uint8_t*>(start);
    const size_t used = (start - address) + Aligned(sizeof(CQmslEngine));
    auto* engine = new (base) CQmslEngine(base + Aligned(sizeof(CQmslEngine)), memorySize - used);
    const int32_t result = engine->Initialize(*config);
    if (result != kQmslOk) {
        engine->Shutdown();
        engine->~CQmslEngine();
        return result;
    }
    *out = engine;
    return kQmslOk;
}

CQmslEngine* CQmslEngine::Destroy(CQmslEngine* engine)
{
    if (engine != nullptr) {
        engine->Shutdown();
        engine->~CQmslEngine();
    }
    return engine;
}

CQmslEngine::CQmslEngine(uint8_t* effectMemory, size_t effectMemorySize)
    : m_effectMemory(effectMemory), m_effectMemorySize(effectMemorySize)
{
    for (int32_t& index : m_effectIndex)
        index = -1;
    InitListenerRecord(&m_positioner);
    for (std::atomic<float>& gain : m_submixGain)
        gain.store(1.0f, std::memory_order_relaxed);
}

CQmslEngine::~CQmslEngine()
{
    Shutdown();
    // The graph release already destroyed every voice with the audio engine.
    for (QmslSourceVoiceSlot& slot : m_sourceSlots)
        slot.m_voice = nullptr;
    m_reverb[0] = m_reverb[1] = nullptr;
    m_callback.Uninitialize();
    m_worker.Stop();
    if (m_libraryHold != nullptr)
        m_libraryHold->Release();
    m_libraryHold = nullptr;
}

void* CQmslEngine::TakeEffectMemory(size_t size)
{
    const size_t need = Aligned(size);
    if (m_effectMemory == nullptr || m_effectMemoryUsed + need > m_effectMemorySize)
        return nullptr;
    void* at = m_effectMemory + m_effectMemoryUsed;
    m_effectMemoryUsed += need;
    return at;
}

int32_t CQmslEngine::Initialize(const QmslEngineConfig& config)
{
    // Worker lock before engine lock, the order every other path takes.
    qmgl::ScopedCriticalSection workerHold(m_worker.Lock());
    qmgl::ScopedCriticalSection engineHold(m_lock);
    if (Started())
        return kQmslAlreadyStarted;
    if (!m_worker.Start())
        return kQmslPlatformFailed;
    m_config = config;
    m_cpuFeatures = ReadCpuFeatures();
    if ((m_cpuFeatures & kCpuSse2) == 0)
        return kQmslPlatformFailed;
    if ((config.channels != 2 && config.channels != 6 && config.channels != 8) ||
        config.submixCount > kQmslMaxSubmixes)
        return kQmslBadArgument;

    struct Job {
        CQmslEngine* engine;
        Result result;
    } job{this, host::audio::kOk};
    m_worker.Run(
        [](void* argument) {
            auto* job = static_cast<Job*>(argument);
            job->result = job->engine->Init();
            if (host::audio::Failed(job->result))
                job->engine->ReleaseGraph();
        },
        &job);
    if (host::audio::Failed(job.result))
        return kQmslPlatformFailed;

    m_listener = QmslListener{};
    m_listener.front = Math::Vector4{0, 0, -1, 0};
    m_listener.top = Math::Vector4{0, 1, 0, 0};
    m_listener.distanceScale = 1.0f;
    m_listener.factor1 = 1.0f;
    m_listener.factor2 = 1.0f;
    m_listener.panDistance = -1.0f;
    m_panRatio = 0.0f;
    m_derivedOffset = false;
    PushListener();
    m_listenerDirty = 0;
    if (config.channels > 2 && m_deviceDetails.outputFormat.channels > 2)
        qmsl::SetSpeakerAngles(&m_positioner, kSurroundFront, kSurroundRear);
    else
        qmsl::SetSpeakerAngles(&m_positioner, kStereoFront, kStereoRear);
    m_operationSet.store(0, std::memory_order_relaxed);
    return kQmslOk;
}

void CQmslEngine::PushListener()
{
    ListenerRecord& l = m_positioner;
    l.position = m_listener.position;
    l.velocity = m_listener.velocity;
    l.front = m_listener.front;
    l.top = m_listener.top;
    if (m_derivedOffset) {
        Math::Vector4 front = m_listener.front;
        const float length =
            std::sqrt(front.x * front.x + front.y * front.y + front.z * front.z);
        const float scale =
            m_listener.panDistance < 0.0f || length == 0.0f
                ? 0.0f
                : -(m_listener.panDistance * m_panRatio) / length;
        l.earOffset = Math::Vector4{front.x * scale, front.y * scale, front.z * scale, 0.0f};
    } else {
        l.earOffset = m_listener.offset;
    }
    l.distanceScale = m_listener.distanceScale;
    l.rolloffFactor = m_listener.factor1;
    l.dopplerFactor = m_listener.factor2;
    l.spreadOverride = m_listener.panDistance;
    l.speedOfSound = kSpeedOfSound / m_listener.distanceScale;
    UpdateListener(&l);
}

void CQmslEngine::Shutdown()
{
    qmgl::ScopedCriticalSection workerHold(m_worker.Lock());
    qmgl::ScopedCriticalSection engineHold(m_lock);
    m_voicePool = nullptr;
    m_streamVoicePool = nullptr;
    for (CQmslStreamPlayer*& player : m_streamPlayers)
        player = nullptr;
    if (m_worker.HasThread())
        m_worker.Run([](void* engine) { static_cast<CQmslEngine*>(engine)->ReleaseGraph(); },
                     this);
    m_worker.Stop();
}

void CQmslEngine::SyncCall(QmslJob job, void* argument)
{
    m_worker.Run(job, argument);
}

struct CQmslEngine::UpdateJob {
    CQmslEngine* engine;
    uint32_t flags;
    int32_t result;
};

int32_t CQmslEngine::Update(uint32_t flags)
{
    UpdateJob job{this, flags, kQmslOk};
    m_worker.Run(
        [](void* argument) {
            auto* job = static_cast<UpdateJob*>(argument);
            job->result = job->engine->RunUpdate(job->flags);
        },
        &job);
    return job.result;
}

int32_t CQmslEngine::RunUpdate(uint32_t flags)
{
    qmgl::ScopedCriticalSection hold(m_lock);
    if (!Started())
        return kQmslNotStarted;
    if (flags == 0)
        flags = 0xFFFFFFFFu;
    const QmslRegisteredUpdateHooks& hooks = RegisteredUpdateHooks();
    if ((flags & 1u) && m_voicePool != nullptr && hooks.voicePoolBegin != nullptr)
        hooks.voicePoolBegin(m_voicePool);
    if ((flags & (1u << 16)) && m_streamVoicePool != nullptr && hooks.streamVoicePoolBegin)
        hooks.streamVoicePoolBegin(m_streamVoicePool);
    if (flags & (1u << 24)) {
        if (m_listenerDirty != 0) {
            PushListener();
            m_listenerDirty = 0;
        }
        UpdateListener(&m_positioner);
        ++m_listenerVersion;
    }
    if ((flags & 1u) && m_voicePool != nullptr && hooks.voicePoolCommit != nullptr)
        hooks.voicePoolCommit(m_voicePool);
    for (uint32_t i = 0; i < kQmslMaxStreamPlayers; ++i)
        if ((flags & (1u << (8 + i))) && m_streamPlayers[i] != nullptr && hooks.streamPlayerApply)
            hooks.streamPlayerApply(m_streamPlayers[i]);
    if ((flags & (1u << 16)) && m_streamVoicePool != nullptr && hooks.streamVoicePoolCommit)
        hooks.streamVoicePoolCommit(m_streamVoicePool);

    // The detector's sign says whether the level was high lately: only then
    // do the submixes' configured slopes apply.
    const bool triggered = !std::signbit(m_detectorOutput.load(std::memory_order_relaxed));
    for (uint32_t i = 0; i < m_config.submixCount; ++i) {
        if (m_submixes[i] == nullptr)
            continue;
        const float* values = m_submixRecords[i].values;
        LimiterParams block{triggered ? values[0] : 1.0f, values[1], values[2], values[3],
                            values[4]};
        m_submixPushed[i] = block;
        m_submixes[i]->SetEffectParameters(
            static_cast<uint32_t>(m_effectIndex[kEffectSubmixLimiter]), &block, sizeof(block), 0);
    }
    return kQmslOk;
}

int32_t CQmslEngine::AttachVoicePool(CQmslVoicePool* pool)
{
    if (pool == nullptr)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    if (!Started())
        return kQmslNotStarted;
    if (m_voicePool != nullptr)
        return kQmslAlreadyStarted;
    m_voicePool = pool;
    return kQmslOk;
}

int32_t CQmslEngine::DetachVoicePool(CQmslVoicePool* pool)
{
    if (pool == nullptr)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    if (!Started())
        return kQmslNotStarted;
    if (m_voicePool != pool)
        return kQmslBadArgument;
    m_voicePool = nullptr;
    return kQmslOk;
}

int32_t CQmslEngine::AttachStreamVoicePool(CQmslStreamVoicePool* pool)
{
    if (pool == nullptr)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    if (!Started())
        return kQmslNotStarted;
    if (m_streamVoicePool != nullptr)
        return kQmslAlreadyStarted;
    m_streamVoicePool = pool;
    return kQmslOk;
}

int32_t CQmslEngine::DetachStreamVoicePool(CQmslStreamVoicePool* pool)
{
    if (pool == nullptr)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    if (!Started())
        return kQmslNotStarted;
    if (m_streamVoicePool != pool)
        return kQmslBadArgument;
    m_streamVoicePool = nullptr;
    return kQmslOk;
}

int32_t CQmslEngine::AttachStreamPlayer(CQmslStreamPlayer* player)
{
    if (player == nullptr)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    if (!Started())
        return kQmslNotStarted;
    const uint32_t slots = (m_config.flags & kQmslEightStreamPlayers) ? 8 : 4;
    for (uint32_t i = 0; i < slots; ++i) {
        if (m_streamPlayers[i] == nullptr) {
            m_streamPlayers[i] = player;
            return static_cast<int32_t>(i);
        }
    }
    return kQmslAlreadyStarted;
}

int32_t CQmslEngine::DetachStreamPlayer(CQmslStreamPlayer* player)
{
    if (player == nullptr)
        return kQmslBadArgument;
    qmgl::ScopedCriticalSection hold(m_lock);
    if (!Started())
        return kQmslNotStarted;
    for (uint32_t i = 0; i < kQmslMaxStreamPlayers; ++i) {
        if (m_streamPlayers[i] == player) {
            m_streamPlayers[i] = nullptr;
            return static_cast<int32_t>(i);
        }
    }
    return kQmslBadArgument;
}

Result CQmslEngine::CreateSourceVoice(QmslSourceVoiceSlot** out,
                                      const host::audio::WaveFormat& format, uint32_t flags,
                                      float maxFrequencyRatio,
                                      host::audio::VoiceCallback* callback)
{
    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_audio == nullptr)
        return host::audio::kErrorNotInitialized;
    for (QmslSourceVoiceSlot& slot : m_sourceSlots) {
        if (slot.m_voice != nullptr)
            continue;
        const host::audio::SendDescriptor send{0, m_mainBus};
        const host::audio::SendList sends{1, &send};
        const Result result = m_audio->CreateSourceVoice(&slot.m_voice, format, flags,
                                                         maxFrequencyRatio, callback, &sends,
                                                         nullptr);
        if (host::audio::Succeeded(result) && out != nullptr)
            *out = &slot;
        return result;
    }
    return host::audio::kErrorOutOfMemory;
}

void CQmslEngine::DestroySourceVoice(QmslSourceVoiceSlot* slot)
{
    if (slot == nullptr)
        return;
    qmgl::ScopedCriticalSection hold(m_lock);
    if (slot->m_voice != nullptr)
        slot->m_voice->DestroyVoice();
    slot->m_voice = nullptr;
}

bool CQmslEngine::IsDeviceLost()
{
    qmgl::ScopedCriticalSection hold(m_lock);
    return m_audio != nullptr && m_criticalError.load(std::memory_order_acquire) != 0;
}

Result CQmslEngine::GetDeviceDetails(host::audio::DeviceDetails* out)
{
    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_audio == nullptr)
        return host::audio::kErrorNotInitialized;
    if (out == nullptr)
        return host::audio::kErrorInvalidCall;
    *out = m_deviceDetails;
    return host::audio::kOk;
}

uint32_t CQmslEngine::EngineTimeMs() const
{
    return qmsl::EngineTimeMs(m_callback.PassCounter());
}

}  // namespace qmsl
