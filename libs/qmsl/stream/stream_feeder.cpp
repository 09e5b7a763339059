#include "qmsl/stream/stream_feeder.h"

#include <atomic>
#include <chrono>
#include <cmath>

#include "host/audio/voice.h"
#include "host/os/lock_life.h"
#include "host/os/thread.h"
#include "qmsl/stream/stream_source_slot.h"

namespace qmsl {

using host::audio::kErrorFail;
using host::audio::kErrorInvalidArg;
using host::audio::kErrorNotInitialized;
using host::audio::kFalse;
using host::audio::kOk;
using host::audio::Result;

namespace {

// Highest priority is a request the platform may refuse; it is a hint here.
constexpr int kFeederNiceDelta = -10;
// Filter slots of the feeder's voice.
constexpr uint32_t kFeederFilterSlots = 2;
// Channel mask of the front-centre speaker.
constexpr uint32_t kFrontCentreMask = 4;
// The most a feeder voice's frequency ratio may reach.
constexpr float kFeederMaxRatio = 2.0f;

// The records' state is written by the pass thread's callbacks and read by
// the feeder's thread.
void StoreRecordState(StreamBufferRecord& record, uint8_t state)
{
    std::atomic_ref<uint8_t>(record.state).store(state, std::memory_order_release);
}

}  // namespace

uint32_t WrapStreamPosition(uint64_t played, uint32_t startOffset, uint32_t length,
                            uint32_t loopStart, bool loopable)
{
    const uint64_t x = played + startOffset;
    if (x < length)
        return static_cast<uint32_t>(x);
    // A loop start at or beyond the length would divide by zero; a stream
    // without a loop has ended at its length.
    if (!loopable || length <= loopStart)
        return length;
    return static_cast<uint32_t>((x - loopStart) % (length - loopStart) + loopStart);
}

void CQmslStreamFeeder::Callback::OnBufferStart(void* context)
{
    if (context != nullptr)
        StoreRecordState(*static_cast<StreamBufferRecord*>(context), 2);
}

void CQmslStreamFeeder::Callback::OnBufferEnd(void* context)
{
    if (context != nullptr)
        StoreRecordState(*static_cast<StreamBufferRecord*>(context), 3);
    m_ended->fetch_add(1, std::memory_order_acq_rel);
    m_wake->ReleaseUnit();
}

void CQmslStreamFeeder::CountRefill()
{
    {
        std::lock_guard<std::mutex> hold(m_refillMutex);
        m_refills.fetch_add(1, std::memory_order_acq_rel);
    }
    m_refilled.notify_all();
}

bool CQmslStreamFeeder::WaitForRefills(uint64_t count, uint32_t milliseconds)
{
    std::unique_lock<std::mutex> hold(m_refillMutex);
    return m_refilled.wait_for(hold, std::chrono::milliseconds(milliseconds), [&] {
        return m_refills.load(std::memory_order_acquire) >= count;
    });
}

CQmslStreamFeeder::CQmslStreamFeeder() = default;

CQmslStreamFeeder::~CQmslStreamFeeder()
{
    Shutdown();
    m_voice.DestroyFeederVoice();
    // The feeder lies in its player's block, which the sound arena hands out again.
    host::os::EndLockLife(&m_handOff);
    host::os::EndLockLife(&m_statusLock);
    host::os::EndLockLife(&m_refillMutex);
}

Result CQmslStreamFeeder::Initialize(CQmslEngine* engine, uint32_t bufferBytes, uint8_t* memory)
{
    StopThread();
    if (engine == nullptr)
        return host::audio::MakeResult(0x80004003u);  // no pointer given
    m_engine = engine;
    m_bufferBytes = bufferBytes;
    m_memory = memory;
    {
        qmgl::ScopedCriticalSection hold(m_commandLock);
        m_notify = nullptr;
        m_notifyUser = nullptr;
    }
    m_length = 0;
    m_wake.ResetEvent();
    m_wake.ClearUnits();
    m_done.Set();
    m_thread = host::os::StartThread(&CQmslStreamFeeder::ThreadMain, this, kFeederThreadStack,
                                     kFeederNiceDelta);
    if (m_thread == nullptr) {
        m_engine = nullptr;
        return kErrorFail;
    }
    return kOk;
}

void CQmslStreamFeeder::StopThread()
{
    if (m_thread == nullptr)
        return;
    FeederCommand quit;
    quit.type = kCmdQuit;
    HandOff(quit);
    host::os::JoinThread(m_thread, nullptr);
    host::os::ReleaseThread(m_thread);
    m_thread = nullptr;
}

Result CQmslStreamFeeder::Shutdown()
{
    if (m_engine != nullptr)
        StopThread();
    m_engine = nullptr;
    return kOk;
}

void CQmslStreamFeeder::SetNotify(StreamNotifyFunction function, void* user)
{
    qmgl::ScopedCriticalSection hold(m_commandLock);
    m_notify = function;
    m_notifyUser = user;
}

uint32_t CQmslStreamFeeder::GetStatus(uint32_t* loopCount, uint32_t* progress,
                                      uint64_t* samplesPlayed, float* level)
{
    std::lock_guard<std::mutex> hold(m_statusLock);
    if (loopCount != nullptr)
        *loopCount = m_statusLoopCount;
    if (progress != nullptr)
        *progress = m_statusLength == 0
                        ? 0
                        : static_cast<uint32_t>(uint64_t{m_position} * 10000u / m_statusLength);
    if (samplesPlayed != nullptr)
        *samplesPlayed = m_samplesPlayed;
    if (level != nullptr)
        *level = m_level;
    return m_state.load(std::memory_order_acquire);
}

Result CQmslStreamFeeder::HandOff(const FeederCommand& command)
{
    if (m_engine == nullptr || m_thread == nullptr)
        return kErrorNotInitialized;
    std::lock_guard<std::mutex> caller(m_handOff);
    // A command left by a caller that gave up is still being run.
    if (m_done.Wait(m_handOffLimitMs) != qmgl::WaitResult::Signaled)
        return kErrorFeederTimeout;
    {
        qmgl::ScopedCriticalSection hold(m_commandLock);
        m_command = command;
        m_done.Reset();
        m_wake.SetEvent();
    }
    if (m_done.Wait(m_handOffLimitMs) != qmgl::WaitResult::Signaled)
        return kErrorFeederTimeout;
    qmgl::ScopedCriticalSection hold(m_commandLock);
    return m_command.result;
}

uint32_t CQmslStreamFeeder::ThreadMain(void* argument)
{
    static_cast<CQmslStreamFeeder*>(argument)->Run();
    return 0;
}

void CQmslStreamFeeder::Run()
{
    host::os::SetCurrentThreadName("QmslFeeder");
    qmgl::ScopedCriticalSection hold(m_commandLock);
    for (;;) {
        m_commandLock.Leave();
        m_wake.Wait(QmslStreamWake::kInfinite, StreamWakeOrder::EventOnly);
        m_commandLock.Enter();
        m_wake.ResetEvent();
        if (m_command.type == kCmdQuit) {
            m_command.result = kOk;
            m_done.Set();
            return;
        }
        m_command.result = m_command.type == kCmdStart ? Start() : Dispatch();
        m_done.Set();
        const uint32_t state = m_state.load(std::memory_order_relaxed);
        if (state == kFeederPlaying || state == kFeederPaused)
            StreamingLoop();
    }
}

void CQmslStreamFeeder::Notify(uint32_t code)
{
    if (m_notify != nullptr)
        m_notify(m_notifyUser, code, m_state.load(std::memory_order_relaxed));
}

void CQmslStreamFeeder::SetState(uint32_t state)
{
    {
        std::lock_guard<std::mutex> hold(m_statusLock);
        m_state.store(state, std::memory_order_release);
    }
    Notify(kNotifyState);
}

void CQmslStreamFeeder::ClearStatus()
{
    std::lock_guard<std::mutex> hold(m_statusLock);
    m_position = 0;
    m_samplesPlayed = 0;
    m_level = 0.0f;
    m_statusLoopCount = 0;
    m_statusLength = 0;
}

void CQmslStreamFeeder::EndVoice()
{
    ClearStatus();
    m_voice.DestroyFeederVoice();
    m_wake.ClearUnits();
}

Result CQmslStreamFeeder::Start()
{
    StreamSourceSlot* slot = m_command.slot;
    m_slot = slot;
    ClearStatus();
    const host::audio::WaveFormat* format = nullptr;
    uint32_t channels = 0;
    QmslFeederVoiceParams params;
    {
        qmgl::ScopedCriticalSection source(slot->Lock());
        CQmslStreamSource* s = slot->Source();
        m_length = s != nullptr ? s->GetTotalFrames() : 0;
        m_loopStart = s != nullptr ? s->GetLoopStart() : 0;
        m_startOffset = s != nullptr ? s->GetStartFrame() : 0;
        format = s != nullptr ? s->GetFormat() : nullptr;
        channels = s != nullptr ? s->GetChannels() : 0;
        params.defaultOrder = s != nullptr && s->UsesDefaultChannelMask() != 0;
        params.layers = s != nullptr ? s->GetLayerCount() : 1;
        m_loopable = s != nullptr && s->GetLoopLength() != 0;
    }
    if (format == nullptr || channels == 0)
        return kErrorUnexpected;
    m_playFlags = m_command.playFlags;
    params.format = format;
    params.channelMask =
        channels == 1 && (m_playFlags & (kFeedFrontCentre | kFeedPositional)) == kFeedFrontCentre
            ? kFrontCentreMask
            : 0;
    params.lfeLevel = 1.0f;
    params.filterCount = kFeederFilterSlots;
    params.voiceFlags = m_command.voiceFlags;
    params.maxFrequencyRatio = kFeederMaxRatio;
    params.callback = &m_callback;
    params.selector = m_command.selector;
    params.meter = (m_playFlags & kFeedVolumeMeter) != 0;
    const Result created = m_voice.CreateFeederVoice(m_engine, params, 0);
    if (host::audio::Failed(created))
        return created;
    host::audio::SourceVoice* voice = m_voice.Voice();
    voice->SetVolume(m_command.startGain, 0);
    voice->SetFrequencyRatio(m_command.startRatio, 0);

    m_loopCount = m_loopable ? static_cast<int32_t>(m_command.startLoopCount) : 0;
    m_endReached = false;
    m_nextMemory = m_nextContext = m_nextCompleted = 0;
    for (StreamBufferRecord& record : m_records)
        record = StreamBufferRecord{};
    m_wake.ClearUnits();
    {
        std::lock_guard<std::mutex> hold(m_statusLock);
        m_statusLoopCount = static_cast<uint32_t>(m_loopCount);
        m_statusLength = m_length;
    }

    Result result = Prime();
    if (host::audio::Succeeded(result)) {
        if (m_playFlags & kFeedStartPaused) {
            SetState(kFeederPaused);
            return kOk;
        }
        result = voice->Start(0, 0);
        if (host::audio::Succeeded(result)) {
            SetState(kFeederPlaying);
            return kOk;
        }
    }
    EndVoice();
    if (result == kErrorFeederTimeout)
        SetState(kFeederFailed);
    return result;
}

Result CQmslStreamFeeder::FillOne()
{
    StreamBufferRecord& record = m_records[m_nextContext];
    const uint32_t blockBytes = m_bufferBytes / kFeederBuffers;
    uint8_t* block = m_memory + static_cast<size_t>(m_nextMemory) * blockBytes;
    Result result;
    {
        qmgl::ScopedCriticalSection hold(m_slot->Lock());
        CQmslStreamSource* source = m_slot->Source();
        if (source == nullptr)
            return kErrorFail;
        result = source->SubmitNext(&m_voice, block, blockBytes, &record, &m_loopCount);
    }
    if (result != kOk)
        return result;
    m_nextContext = (m_nextContext + 1) % kFeederBuffers;
    m_nextMemory = (m_nextMemory + 1) % kFeederBuffers;
    if (record.flags & kRecordEndsStream)
        m_endReached = true;
    {
        std::lock_guard<std::mutex> hold(m_statusLock);
        m_statusLoopCount = static_cast<uint32_t>(m_loopCount);
    }
    if (record.flags & kRecordPassesLoop)
        Notify(kNotifyLoop);
    return kOk;
}

Result CQmslStreamFeeder::Prime()
{
    bool inMemory = false;
    bool fileBacked = false;
    {
        qmgl::ScopedCriticalSection hold(m_slot->Lock());
        CQmslStreamSource* source = m_slot->Source();
        inMemory = source != nullptr && source->IsInMemory();
        fileBacked = source != nullptr && !inMemory;
        if (inMemory && !m_loopable &&
            source->SubmitWhole(&m_voice, &m_records[0]) == kOk) {
            m_nextContext = 1;
            m_endReached = true;
            return kOk;
        }
    }
    if (m_memory == nullptr || m_bufferBytes == 0)
        return kErrorFail;
    if (!fileBacked) {
        for (uint32_t i = 0; i < 3 && !m_endReached; ++i) {
            const Result result = FillOne();
            if (host::audio::Failed(result))
                return result;
            if (result != kOk)
                break;
        }
        return kOk;
    }
    // A file-backed source fills its ring on its decode thread; each fill
    // that finds no data yet waits for the decoder, within one bound.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(m_primeLimitMs);
    auto remaining = [&]() -> uint32_t {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        return left.count() > 0 ? static_cast<uint32_t>(left.count()) : 0;
    };
    uint32_t filled = 0;
    while (filled < 3 && !m_endReached) {
        const Result result = FillOne();
        if (host::audio::Failed(result))
            return result;
        if (result == kOk) {
            ++filled;
            continue;
        }
        const uint32_t left = remaining();
        if (left == 0)
            return kErrorFeederTimeout;
        bool waited = false;
        {
            qmgl::ScopedCriticalSection hold(m_slot->Lock());
            waited = m_slot->Source() != nullptr && m_slot->Source()->HasDecodeThread();
        }
        // Without a decode thread no data will come: waiting is no use.
        if (!waited)
            return kErrorFeederTimeout;
        m_slot->Source()->WaitForProducer(left);
    }
    if (m_endReached)
        return kOk;
    CQmslStreamSource* source = m_slot->Source();
    source->Wake();
    while (!source->IsReady()) {
        const uint32_t left = remaining();
        if (left == 0)
            return kErrorFeederTimeout;
        source->WaitForProducer(left);
    }
    return kOk;
}

}  // namespace qmsl
