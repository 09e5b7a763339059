#include "qmsl/stream/stream_source.h"

#include <algorithm>
#include <cstring>

#include "host/os/thread.h"
#include "qmgl/core/native_event.h"
#include "qmsl/stream/feeder_voice.h"
#include "qmsl/stream/str_file.h"

namespace qmsl {

using host::audio::kErrorFail;
using host::audio::kFalse;
using host::audio::kOk;
using host::audio::Result;

namespace {

// Buffered fraction at which a ring counts as ready, and the seconds of
// audio that count as ready whatever the ring's size.
constexpr float kReadyFraction = 0.9f;
constexpr float kReadySeconds = 5.0f;

}  // namespace

CQmslStreamSource::CQmslStreamSource(uint8_t* lentBuffer, uint32_t lentSize)
    : m_lent(lentBuffer), m_lentSize(lentBuffer != nullptr ? lentSize : 0)
{
}

CQmslStreamSource::~CQmslStreamSource()
{
    // The derived destructor has closed; a thread still running here would
    // call into a destroyed object.
    StopDecodeThread();
}

Result CQmslStreamSource::Stop()
{
    StopDecodeThread();
    return kOk;
}

Result CQmslStreamSource::SubmitWhole(CQmslFeederVoice*, StreamBufferRecord*)
{
    return kFalse;
}

uint32_t CQmslStreamSource::GetBlockAlign() const
{
    return static_cast<uint32_t>(m_format.bitsPerSample) * m_format.channels / 8u;
}

void CQmslStreamSource::GetInfo(StreamInfo* info) const
{
    if (m_file == nullptr || info == nullptr)
        return;
    info->zero = 0;
    info->channels = static_cast<uint8_t>(m_format.channels);
    info->marker = 255;
    info->sampleRate = m_format.sampleRate;
    info->totalFrames = GetTotalFrames();
    info->loopStart = GetLoopStart();
    info->lastFrame = GetTotalFrames() - 1;
}

bool CQmslStreamSource::IsInMemory() const
{
    return m_file != nullptr && m_file->IsMemory();
}

void CQmslStreamSource::HoldFile(CQmslStrFile* file)
{
    m_file = file;
    file->BeginUse();
}

void CQmslStreamSource::DropFile()
{
    if (m_file != nullptr) {
        m_file->EndUse();
        m_file = nullptr;
    }
}

uint32_t CQmslStreamSource::GetFilledBytes()
{
    qmgl::ScopedCriticalSection hold(m_lock);
    const uint32_t filled = m_filled.load(std::memory_order_acquire);
    return m_wholeMode ? filled - std::min(filled, m_readOffset) : filled;
}

float CQmslStreamSource::GetBufferedFraction()
{
    if (m_file == nullptr)
        return 0.0f;
    if (m_file->IsMemory())
        return 1.0f;
    const uint32_t state = GetBufferState();
    if (state == kBufferFinished)
        return 1.0f;
    if (state == kBufferStopped || m_ringSize == 0)
        return 0.0f;
    return static_cast<float>(GetFilledBytes()) / static_cast<float>(m_ringSize);
}

bool CQmslStreamSource::IsReady()
{
    if (m_file == nullptr || m_file->IsMemory())
        return true;
    const uint32_t state = GetBufferState();
    if (state != kBufferRing && state != kBufferWhole)
        return true;
    const float filled = static_cast<float>(GetFilledBytes());
    if (m_ringSize != 0 && filled / static_cast<float>(m_ringSize) >= kReadyFraction)
        return true;
    return m_format.averageBytesPerSecond != 0 &&
           filled / static_cast<float>(m_format.averageBytesPerSecond) >= kReadySeconds;
}

void CQmslStreamSource::Wake()
{
    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_event != nullptr && GetBufferState() != kBufferFinished)
        m_event->Set();
}

uint32_t CQmslStreamSource::DecodeStep()
{
    m_steps.fetch_add(1, std::memory_order_relaxed);
    m_lock.Enter();
    const uint32_t filled = m_filled.load(std::memory_order_acquire);
    // A finished producer (the end, or a failed read) takes no more steps.
    if (m_ring == nullptr || filled >= m_ringSize || GetBufferState() == kBufferFinished ||
        GetBufferState() == kBufferStopped) {
        m_lock.Leave();
        return 0;
    }
    const uint32_t write = static_cast<uint32_t>((uint64_t{m_ringBase} + filled) % m_ringSize);
    uint32_t room = write > filled ? m_ringSize - write : m_ringSize - filled;
    room = std::min(room, kMaxDecodeStepBytes);
    m_lock.Leave();

    const int64_t produced = Produce(m_ring + write, room);

    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_produced != nullptr)
        m_produced->Set();
    if (produced < 0) {
        // A failed read or decode ends the stream here rather than being
        // asked for again and again.
        m_state.store(kBufferFinished, std::memory_order_release);
        return 0;
    }
    if (produced == 0) {
        // A restart that produces nothing twice in a row would loop for ever.
        if (RingLoops() && GetBufferState() == kBufferRing && !m_restartedEmpty) {
            m_restartedEmpty = true;
            if (RestartProducer())
                return 1;
        }
        m_state.store(kBufferFinished, std::memory_order_release);
        return 0;
    }
    m_restartedEmpty = false;
    if (GetBufferState() == kBufferFinished)
        return 0;
    const uint32_t now =
        m_filled.fetch_add(static_cast<uint32_t>(produced), std::memory_order_acq_rel) +
        static_cast<uint32_t>(produced);
    if (now < m_ringSize)
        return 1;
    if (GetBufferState() == kBufferWhole)
        m_state.store(kBufferFinished, std::memory_order_release);
    return 0;
}

bool CQmslStreamSource::TakeBytes(uint8_t* destination, uint32_t count)
{
    qmgl::ScopedCriticalSection hold(m_lock);
    bool taken = false;
    if (m_ring != nullptr && GetFilledBytes() >= count) {
        uint32_t done = 0;
        const uint32_t toEnd = m_ringSize - m_readOffset;
        if (count >= toEnd && !m_wholeMode) {
            std::memcpy(destination, m_ring + m_readOffset, toEnd);
            done = toEnd;
            m_readOffset = 0;
            m_ringBase = 0;
            m_filled.fetch_sub(toEnd, std::memory_order_acq_rel);
        }
        const uint32_t rest = count - done;
        std::memcpy(destination + done, m_ring + m_readOffset, rest);
        if (m_wholeMode) {
            // The whole rest is in the ring: the offset runs to its end and
            // never wraps back onto data already taken.
            m_readOffset += rest;
        } else {
            m_readOffset = (m_readOffset + rest) % m_ringSize;
            m_ringBase = m_readOffset;
            m_filled.fetch_sub(rest, std::memory_order_acq_rel);
        }
        taken = true;
    }
    if (m_event != nullptr && m_filled.load(std::memory_order_acquire) < m_ringSize / 2 &&
        GetBufferState() != kBufferFinished)
        m_event->Set();
    return taken;
}

Result CQmslStreamSource::BeginRing(uint8_t* ring, uint32_t size, bool whole)
{
    {
        qmgl::ScopedCriticalSection hold(m_lock);
        m_ring = ring;
        m_ringSize = size;
        m_ringBase = 0;
        m_readOffset = 0;
        m_filled.store(0, std::memory_order_release);
        m_wholeMode = whole;
        m_restartedEmpty = false;
        m_state.store(whole ? kBufferWhole : kBufferRing, std::memory_order_release);
    }
    if (m_manualDecode)
        return kOk;
    if (!StartDecodeThread()) {
        m_state.store(kBufferStopped, std::memory_order_release);
        return kErrorFail;
    }
    return kOk;
}

void CQmslStreamSource::ForgetRing()
{
    qmgl::ScopedCriticalSection hold(m_lock);
    m_ring = nullptr;
    m_ringSize = 0;
    m_ringBase = 0;
    m_readOffset = 0;
    m_filled.store(0, std::memory_order_release);
    m_wholeMode = false;
}

bool CQmslStreamSource::StartDecodeThread()
{
    if (m_ring == nullptr || m_ringSize == 0)
        return false;
    if (m_thread != nullptr)
        return true;
    // Signalled at once, so the first step runs without a wake.
    m_event = new qmgl::NativeEvent(false, true);
    m_produced = new qmgl::NativeEvent(false, false);
    m_stop.store(0, std::memory_order_release);
    m_thread = host::os::StartThread(&CQmslStreamSource::DecodeThreadMain, this,
                                     kDecodeThreadStack, 0);
    if (m_thread == nullptr) {
        delete m_event;
        m_event = nullptr;
        delete m_produced;
        m_produced = nullptr;
        return false;
    }
    return true;
}

void CQmslStreamSource::StopDecodeThread()
{
    if (m_thread != nullptr) {
        m_stop.store(1, std::memory_order_release);
        m_event->Set();
        host::os::JoinThread(m_thread, nullptr);
        host::os::ReleaseThread(m_thread);
        m_thread = nullptr;
    }
    {
        qmgl::ScopedCriticalSection hold(m_lock);
        delete m_event;
        m_event = nullptr;
        delete m_produced;
        m_produced = nullptr;
    }
    m_state.store(kBufferStopped, std::memory_order_release);
}

bool CQmslStreamSource::WaitForData(uint32_t milliseconds)
{
    // Only the feeder's thread waits here, and only it stops the thread.
    if (m_thread == nullptr || m_produced == nullptr)
        return false;
    return m_produced->Wait(milliseconds) == qmgl::WaitResult::Signaled;
}

uint32_t CQmslStreamSource::DecodeThreadMain(void* argument)
{
    auto* self = static_cast<CQmslStreamSource*>(argument);
    for (;;) {
        self->m_event->Wait(qmgl::kInfiniteWait);
        if (self->m_stop.load(std::memory_order_acquire) != 0)
            break;
        const uint32_t more = self->DecodeStep();
        qmgl::ScopedCriticalSection hold(self->m_lock);
        if (more != 0 && self->GetBufferState() != kBufferFinished &&
            self->m_stop.load(std::memory_order_acquire) == 0)
            self->m_event->Set();
    }
    return 0;
}

Result CQmslStreamSource::SubmitPcm(CQmslFeederVoice* voice, uint8_t* destination,
                                    uint32_t frames, StreamBufferRecord* record,
                                    int32_t* loopsLeft, const PcmCursor& cursor)
{
    // Without a voice nothing may leave the ring, or the data would be lost.
    if (voice == nullptr || voice->Voice() == nullptr || record == nullptr)
        return kFalse;
    const uint32_t blockAlign = GetBlockAlign();
    uint32_t n = frames;
    if (m_ring != nullptr)
        n = std::min(n, GetFilledBytes() / blockAlign);
    const uint64_t p = *cursor.position;
    const uint64_t loopEnd = uint64_t{cursor.loopStart} + cursor.loopFrames;
    int32_t loops = loopsLeft != nullptr ? *loopsLeft : 0;
    bool passes = false;
    bool ends = false;
    uint64_t next = 0;
    if (cursor.loopFrames != 0 && p + n >= loopEnd && loops != 0) {
        passes = true;
        if (loops != -1)
            --loops;
        if (m_ring != nullptr) {
            next = p + n - cursor.loopFrames;  // the ring already holds the loop region
        } else {
            n = static_cast<uint32_t>(loopEnd - p);
            next = cursor.loopStart;
        }
    } else if (p + n < cursor.totalFrames) {
        next = p + n;
    } else {
        ends = true;
        n = cursor.totalFrames > p ? static_cast<uint32_t>(cursor.totalFrames - p) : 0;
        next = cursor.totalFrames;
    }
    if (n == 0)
        return kFalse;
    const uint32_t bytes = n * blockAlign;
    if (m_ring != nullptr) {
        if (!TakeBytes(destination, bytes))
            return kFalse;
    } else {
        if (!ReadDirect(destination, bytes))
            return kErrorFail;
        if (passes && !RestartDirect())
            return kErrorFail;
    }
    if (loopsLeft != nullptr)
        *loopsLeft = loops;
    *cursor.position = static_cast<uint32_t>(next);
    record->frames = n;
    record->endPosition = static_cast<uint32_t>(next);
    record->flags = static_cast<uint8_t>((passes ? kRecordPassesLoop : 0) |
                                         (ends ? kRecordEndsStream : 0));
    record->state = 1;
    host::audio::SourceBuffer buffer;
    buffer.flags = ends ? host::audio::kEndOfStream : 0;
    buffer.bytes = bytes;
    buffer.data = destination;
    buffer.context = record;
    const Result result = voice->SubmitBuffer(buffer);
    if (host::audio::Failed(result))
        record->state = 0;
    return result;
}

}  // namespace qmsl
