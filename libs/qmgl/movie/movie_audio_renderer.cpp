#include "qmgl/movie/movie_audio_renderer.h"

#include "qmgl/movie/movie_audio_voice.h"
#include "qmgl/movie/movie_clock.h"
#include "qmsl/engine/engine.h"

namespace qmgl {

namespace {

constexpr int64_t kUnitsPerSecond = 10000000;

std::atomic<MovieAudioVoiceFactory> g_voiceFactory{nullptr};

bool IsUsableFormat(const host::media::AudioFormat& format)
{
    using namespace host::media;
    if (format.formatTag == kWaveFormatPcm || format.formatTag == kWaveFormatFloat)
        return true;
    return format.formatTag == kWaveFormatExtensible && format.extensionSize == 22 &&
           (format.subFormat == kWaveFormatPcm || format.subFormat == kWaveFormatFloat);
}

}  // namespace

void CMovieAudioRenderer::SetVoiceFactory(MovieAudioVoiceFactory factory)
{
    g_voiceFactory.store(factory, std::memory_order_release);
}

CMovieAudioRenderer::CMovieAudioRenderer() : m_clock(&CMovieClock::Get()) {}

CMovieAudioRenderer::~CMovieAudioRenderer()
{
    Close();
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_acquired)
        m_clock->Release();
    m_acquired = false;
}

bool CMovieAudioRenderer::Initialize(qmsl::CQmslEngine* soundOutput)
{
    m_soundOutput = soundOutput;
    return true;
}

int64_t CMovieAudioRenderer::ClockNow() const
{
    return m_clock->Now();
}

bool CMovieAudioRenderer::HasVoice()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_voice != nullptr;
}

bool CMovieAudioRenderer::Open(const host::media::AudioFormat& format)
{
    StopPolling();
    std::lock_guard<std::mutex> guard(m_lock);
    CloseLocked();
    if (format.sampleRate == 0)
        return false;
    m_sampleRate = format.sampleRate;
    m_endOfStream = false;
    m_startTime = -1;
    m_lastEnd = -1;
    m_samplesPlayed = 0;
    if (!IsUsableFormat(format))
        return false;
    MovieAudioVoiceFactory factory = g_voiceFactory.load(std::memory_order_acquire);
    if (factory == nullptr)
        factory = &CreateExternalMovieVoice;
    // Without a sound output, with its device lost, or with every external
    // voice taken, the movie still plays: silent, on the tick clock.
    m_voice = factory(m_soundOutput, format, this);
    if (m_voice != nullptr) {
        m_voice->SetVolume(m_volume);
        if (m_soundOutput != nullptr)
            StartPollingLocked();
    }
    return true;
}

void CMovieAudioRenderer::PassSignal::OnProcessingPassStart()
{
    {
        std::lock_guard<std::mutex> hold(m_renderer->m_pollLock);
        ++m_renderer->m_passesSignalled;
    }
    m_renderer->m_pollWake.notify_one();
}

void CMovieAudioRenderer::StartPollingLocked()
{
    {
        std::lock_guard<std::mutex> hold(m_pollLock);
        m_pollRun = true;
        m_passesSignalled = m_passesPolled = 0;
    }
    m_pollThread = std::thread(&CMovieAudioRenderer::PollLoop, this);
    // A voice whose passes cannot be signalled is read by GetTime instead.
    if (host::audio::Succeeded(m_soundOutput->RegisterForCallbacks(&m_passSignal))) {
        m_polling.store(true, std::memory_order_release);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(m_pollLock);
        m_pollRun = false;
    }
    m_pollWake.notify_all();
    m_pollThread.join();
}

void CMovieAudioRenderer::StopPolling()
{
    if (m_polling.load(std::memory_order_acquire)) {
        // After this returns the callback is not called any more.
        m_soundOutput->UnregisterForCallbacks(&m_passSignal);
        m_polling.store(false, std::memory_order_release);
    }
    {
        std::lock_guard<std::mutex> hold(m_pollLock);
        m_pollRun = false;
    }
    m_pollWake.notify_all();
    m_polled.notify_all();
    if (m_pollThread.joinable())
        m_pollThread.join();
}

void CMovieAudioRenderer::PollLoop()
{
    uint64_t handled = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(m_pollLock);
            m_pollWake.wait(hold, [&] { return !m_pollRun || m_passesSignalled != handled; });
            if (!m_pollRun)
                return;
            handled = m_passesSignalled;
        }
        if (m_soundOutput != nullptr && !m_soundOutput->IsDeviceLost()) {
            std::lock_guard<std::mutex> guard(m_lock);
            Poll();
        }
        {
            std::lock_guard<std::mutex> hold(m_pollLock);
            m_passesPolled = handled;
        }
        m_polled.notify_all();
    }
}

uint64_t CMovieAudioRenderer::GetSignalledPasses()
{
    std::lock_guard<std::mutex> hold(m_pollLock);
    return m_passesSignalled;
}

bool CMovieAudioRenderer::WaitForPolledPass(uint64_t pass)
{
    std::unique_lock<std::mutex> hold(m_pollLock);
    m_polled.wait(hold, [&] { return !m_pollRun || m_passesPolled >= pass; });
    return m_passesPolled >= pass;
}

void CMovieAudioRenderer::OnBufferEnd(void* context)
{
    // An aligned word the submitter reads under the lock.
    static_cast<Slot*>(context)->inUse.store(0, std::memory_order_release);
}

bool CMovieAudioRenderer::Submit(const host::media::Sample& sample)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_startTime < 0)
        m_startTime = sample.time;
    if (m_voice == nullptr || m_endOfStream)
        return false;
    Slot* free = nullptr;
    for (Slot& slot : m_slots) {
        if (slot.held && slot.inUse.load(std::memory_order_acquire) == 0) {
            slot.held = false;
            slot.sample.data.clear();
        }
        if (!slot.held && free == nullptr)
            free = &slot;
    }
    if (free == nullptr || sample.data.size() > UINT32_MAX)
        return false;
    free->sample = sample;
    free->held = true;
    free->inUse.store(1, std::memory_order_release);
    if (!m_voice->Submit(free->sample.data.data(), static_cast<uint32_t>(free->sample.data.size()),
                         free)) {
        free->held = false;
        free->inUse.store(0, std::memory_order_release);
        free->sample.data.clear();
        return false;
    }
    m_lastEnd = sample.time + sample.duration;
    return true;
}

void CMovieAudioRenderer::EndOfStream()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_voice != nullptr)
        m_voice->Discontinuity();
    m_endOfStream = true;
}

bool CMovieAudioRenderer::IsEndOfStream()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_endOfStream;
}

int64_t CMovieAudioRenderer::GetLastEnd()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_lastEnd;
}

bool CMovieAudioRenderer::Start()
{
    std::lock_guard<std::mutex> guard(m_lock);
    const bool voiceStarted = m_voice == nullptr || m_voice->Start();
    m_highest = -1;
    m_samplesPlayed = 0;
    if (!m_acquired)
        m_acquired = m_clock->Acquire();
    m_baseTick = ClockNow();
    m_paused = false;
    return voiceStarted && m_acquired;
}

void CMovieAudioRenderer::Pause()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_paused)
        return;
    if (m_voice != nullptr)
        m_voice->Stop();
    m_pauseTick = ClockNow();
    m_paused = true;
}

void CMovieAudioRenderer::Resume()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_paused)
        return;
    if (m_voice != nullptr)
        m_voice->Start();
    const int64_t now = ClockNow();
    // The time spent paused moves the base forward, so the clock continues
    // from where it stood.
    if (m_pauseTick < m_baseTick)
        m_baseTick = now;
    else
        m_baseTick += now - m_pauseTick;
    m_paused = false;
}

void CMovieAudioRenderer::Stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_voice != nullptr) {
            m_voice->Stop();
            m_voice->Flush();
        }
        if (m_acquired)
            m_clock->Release();
        m_acquired = false;
    }
    Close();
}

void CMovieAudioRenderer::SetVolume(float gain)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_volume = gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain);
    if (m_voice != nullptr)
        m_voice->SetVolume(m_volume);
}

void CMovieAudioRenderer::SetStartTime(int64_t time)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_voice == nullptr)
        m_startTime = time;
}

void CMovieAudioRenderer::Poll()
{
    if (m_voice == nullptr || m_paused)
        return;
    const uint64_t played = m_voice->GetSamplesPlayed();
    if (played > m_samplesPlayed) {
        m_samplesPlayed = played;
        m_baseTick = ClockNow();
    }
}

int64_t CMovieAudioRenderer::GetTime()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Without a polling thread the read happens here, as a pass would do
    // it: the count and the clock time it was seen at move together.
    if (!m_polling.load(std::memory_order_acquire))
        Poll();
    if (m_voice != nullptr && m_samplesPlayed == 0)
        return m_startTime;
    // While paused the clock stands at the pause.
    const int64_t now = m_paused && m_acquired ? m_pauseTick : ClockNow();
    const int64_t played =
        m_sampleRate != 0
            ? static_cast<int64_t>(m_samplesPlayed * uint64_t{kUnitsPerSecond} / m_sampleRate)
            : 0;
    const int64_t t = now + played - m_baseTick;
    if (t > m_highest)
        m_highest = t;
    return m_highest + m_startTime;
}

void CMovieAudioRenderer::CloseLocked()
{
    if (m_voice != nullptr)
        delete m_voice;
    m_voice = nullptr;
    for (Slot& slot : m_slots) {
        slot.held = false;
        slot.inUse.store(0, std::memory_order_relaxed);
        slot.sample.data.clear();
    }
    m_sampleRate = 0;
    m_paused = true;
    m_endOfStream = true;
}

void CMovieAudioRenderer::Close()
{
    // The polling thread goes first: it takes the lock that closing holds.
    StopPolling();
    std::lock_guard<std::mutex> guard(m_lock);
    CloseLocked();
}

}  // namespace qmgl
