#include "qmgl/movie/movie_audio_renderer.h"

#include "qmgl/movie/movie_clock.h"

namespace qmgl {

namespace {

constexpr int64_t kUnitsPerSecond = 10000000;

bool IsUsableFormat(const host::media::AudioFormat& format)
{
    using namespace host::media;
    if (format.formatTag == kWaveFormatPcm || format.formatTag == kWaveFormatFloat)
        return true;
    return format.formatTag == kWaveFormatExtensible && format.extensionSize == 22 &&
           (format.subFormat == kWaveFormatPcm || format.subFormat == kWaveFormatFloat);
}

}  // namespace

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

bool CMovieAudioRenderer::Open(const host::media::AudioFormat& format)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (format.sampleRate == 0)
        return false;
    m_sampleRate = format.sampleRate;
    m_endOfStream = false;
    m_startTime = -1;
    m_lastEnd = -1;
    m_samplesPlayed = 0;
    if (!IsUsableFormat(format))
        return false;
    // No voice is made here: the movie runs silent on the tick clock.
    return true;
}

bool CMovieAudioRenderer::Submit(const host::media::Sample& sample)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_startTime < 0)
        m_startTime = sample.time;
    // Without a voice nothing is queued.
    return false;
}

void CMovieAudioRenderer::EndOfStream()
{
    std::lock_guard<std::mutex> guard(m_lock);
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
    m_highest = -1;
    m_samplesPlayed = 0;
    if (!m_acquired)
        m_acquired = m_clock->Acquire();
    m_baseTick = ClockNow();
    m_paused = false;
    return m_acquired;
}

void CMovieAudioRenderer::Pause()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_paused)
        return;
    m_pauseTick = ClockNow();
    m_paused = true;
}

void CMovieAudioRenderer::Resume()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_paused)
        return;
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
}

void CMovieAudioRenderer::SetStartTime(int64_t time)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_startTime = time;
}

int64_t CMovieAudioRenderer::GetTime()
{
    std::lock_guard<std::mutex> guard(m_lock);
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

void CMovieAudioRenderer::Close()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_sampleRate = 0;
    m_paused = true;
    m_endOfStream = true;
}

}  // namespace qmgl
