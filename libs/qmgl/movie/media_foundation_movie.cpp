#include "qmgl/movie/media_foundation_movie.h"

#include <chrono>

#include "host/media/byte_stream.h"
#include "host/media/source_reader.h"
#include "host/media/video_processor.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/movie/movie_byte_streams.h"
#include "qmgl/movie/movie_stream.h"
#include "qmgl/device/buffer/buffers.h"

namespace qmgl {

namespace {

// Audio is read ahead of the clock by this much (100 ns units).
constexpr int64_t kAudioLead = 3000000;
// Engine format of the frame textures: 32-bit BGRX.
constexpr int32_t kFrameTextureFormat = 33;
// Pause between two passes of the decode thread.
constexpr auto kDecodePause = std::chrono::milliseconds(1);
// Lock mode of a texture written without reading back.

bool ProcessorFits(const host::media::ProcessorCaps& caps)
{
    return !caps.softwareDevice && !caps.needsReferenceSamples && caps.yuvToRgb &&
           caps.stretchX && caps.stretchY && caps.rgbOutput;
}

}  // namespace

CMediaFoundationMovie::CMediaFoundationMovie() = default;

CMediaFoundationMovie::~CMediaFoundationMovie()
{
    Shutdown();
}

bool CMediaFoundationMovie::Initialize(CGraphicsDevice* device, qmsl::CQmslEngine* soundOutput,
                                       uint32_t frameBuffers, bool catchUp, bool decodeThread)
{
    m_decodeThreadWanted = decodeThread;
    m_device = device;
    if (m_device != nullptr)
        CSafeResource::AddRef(m_device);
    if (!m_audio.Initialize(soundOutput))
        return false;
    m_frameBufferCount = frameBuffers < kMaxMovieFrameBuffers ? frameBuffers : kMaxMovieFrameBuffers;
    m_catchUp = catchUp;
    return true;
}

bool CMediaFoundationMovie::OpenReader(CMovieStream* stream, int32_t entry, int32_t audio,
                                       uint32_t openFlags, int32_t openOption)
{
    m_reader.reset();
    m_byteStream.reset();
    S_MOVIE_STREAM_ENTRY range{};
    const bool inMemory = stream->IsInMemory();
    if (inMemory) {
        if (!stream->GetEntry(static_cast<uint32_t>(entry), &range))
            return false;
        // In memory the entry names the byte range and the first video
        // stream is the movie.
        if (uint64_t{range.offset} + range.size > stream->GetDataSize() &&
            stream->GetDataSize() != 0)
            return false;
        m_byteStream = std::make_unique<CMovieMemoryByteStream>(
            static_cast<const uint8_t*>(stream->GetData()) + range.offset, range.size);
        entry = 0;
    } else {
        S_MOVIE_STREAM_ENTRY first{};
        stream->GetEntry(0, &first);
        auto file = std::make_unique<CMovieFileByteStream>();
        // A file that cannot be opened leaves the stream empty; the reader
        // decides whether it plays.
        file->Open(stream->GetPath(), first.offset, openFlags, openOption);
        m_byteStream = std::move(file);
    }
    m_reader = host::media::CreateSourceReader(m_byteStream.get());
    if (m_reader == nullptr)
        return false;
    m_videoStream = -1;
    m_audioStream = -1;
    int32_t videos = 0;
    int32_t audios = 0;
    host::media::StreamKind kind;
    for (int32_t i = 0; m_reader->GetStreamKind(i, &kind); ++i) {
        if (kind == host::media::StreamKind::kVideo) {
            if (videos++ == entry && m_videoStream < 0)
                m_videoStream = i;
        } else if (kind == host::media::StreamKind::kAudio) {
            if (audios++ == audio && m_audioStream < 0)
                m_audioStream = i;
        }
        if (m_videoStream >= 0 && (m_audioStream >= 0 || audio < 0))
            break;
    }
    if (m_videoStream < 0) {
        m_reader.reset();
        return false;
    }
    return true;
}

bool CMediaFoundationMovie::Open(CMovieStream* stream, int32_t entry, int32_t audio,
                                 uint32_t openFlags, int32_t openOption)
{
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    if (stream == nullptr || GetState() != movie_status::kClosed)
        return false;
    m_state.store(movie_status::kOpening, std::memory_order_release);
    if (!OpenReader(stream, entry, audio, openFlags, openOption) ||
        !m_reader->GetVideoFormat(m_videoStream, &m_videoFormat) || m_videoFormat.width <= 0 ||
        m_videoFormat.height <= 0) {
        m_state.store(movie_status::kClosed, std::memory_order_release);
        return false;
    }
    host::media::ProcessorCaps caps;
    if (!BuildFrameTargets() || !host::media::QueryProcessorCaps(m_videoFormat, &caps) ||
        !ProcessorFits(caps)) {
        m_state.store(movie_status::kClosed, std::memory_order_release);
        return false;
    }
    m_state.store(movie_status::kStopped, std::memory_order_release);
    if (m_decodeThreadWanted) {
        {
            std::lock_guard<std::mutex> guard(m_decodeLock);
            m_decodeStop = false;
        }
        m_decodeThread = std::thread([this] { DecodeThreadMain(); });
    }
    return true;
}

bool CMediaFoundationMovie::BuildFrameTargets()
{
    ReleaseFrameTargets();
    if (m_device == nullptr)
        return true;
    for (uint32_t i = 0; i < m_frameBufferCount; ++i) {
        CTexture* texture = m_device->CreateRenderTarget(m_videoFormat.width, m_videoFormat.height,
                                                         1, kFrameTextureFormat, 0, false);
        if (texture == nullptr)
            break;
        m_textures[m_textureCount++] = texture;
    }
    return m_textureCount == m_frameBufferCount;
}

void CMediaFoundationMovie::ReleaseFrameTargets()
{
    for (uint32_t i = 0; i < m_textureCount; ++i)
        m_textures[i]->ReleaseReference();
    for (CTexture*& texture : m_textures)
        texture = nullptr;
    m_textureCount = 0;
    m_currentTexture = 0;
    m_frameAvailable = false;
}

void CMediaFoundationMovie::StopDecodeThread()
{
    if (!m_decodeThread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(m_decodeLock);
        m_decodeStop = true;
    }
    m_decodeWake.notify_all();
    m_decodeThread.join();
}

void CMediaFoundationMovie::DecodeThreadMain()
{
    std::unique_lock<std::mutex> guard(m_decodeLock);
    while (!m_decodeStop) {
        guard.unlock();
        DecodeStep();
        guard.lock();
        m_decodeWake.wait_for(guard, kDecodePause, [this] { return m_decodeStop; });
    }
}

void CMediaFoundationMovie::Close()
{
    if (GetState() == movie_status::kClosed)
        return;
    StopDecodeThread();
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    m_state.store(movie_status::kClosing, std::memory_order_release);
    ReleaseFrameTargets();
    m_reader.reset();
    m_byteStream.reset();
    m_haveVideoSample = false;
    m_havePendingAudio = false;
    m_currentTime = 0;
    m_state.store(movie_status::kClosed, std::memory_order_release);
}

bool CMediaFoundationMovie::FeedAudio()
{
    while (GetState() == movie_status::kPlaying || GetState() == movie_status::kStarting) {
        if (m_audio.GetLastEnd() >= m_audio.GetTime() + kAudioLead)
            break;
        host::media::Sample sample;
        bool end = false;
        if (!host::media::Succeeded(m_reader->ReadSample(m_audioStream, &sample, &end)))
            return false;
        if (end) {
            m_audio.EndOfStream();
            break;
        }
        if (!m_audio.Submit(sample)) {
            m_pendingAudio = std::move(sample);
            m_havePendingAudio = true;
            break;
        }
    }
    return true;
}

bool CMediaFoundationMovie::Start(bool loop)
{
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    if (GetState() != movie_status::kStopped)
        return false;
    m_state.store(movie_status::kStarting, std::memory_order_release);
    m_loop = loop;
    m_currentTime = 0;
    m_frameCounter = 0;
    m_nextFrameTime = 0;
    m_haveVideoSample = false;
    bool failed = false;
    {
        std::lock_guard<std::recursive_mutex> audio(m_audioLock);
        host::media::AudioFormat format;
        if (m_audioStream >= 0) {
            if (!m_reader->GetAudioFormat(m_audioStream, &format) || !m_audio.Open(format))
                failed = true;
            else if (!FeedAudio())
                failed = true;
        } else {
            // Without audio the renderer only keeps the clock.
            format.sampleRate = 1;
            m_audio.Open(format);
        }
        if (!failed)
            m_audio.Start();
    }
    m_state.store(movie_status::kPlaying, std::memory_order_release);
    if (failed)
        Stop();
    return true;
}

bool CMediaFoundationMovie::Stop()
{
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    const int32_t s = GetState();
    if (s != movie_status::kPlaying && s != movie_status::kPaused)
        return false;
    m_state.store(movie_status::kStopping, std::memory_order_release);
    {
        std::lock_guard<std::recursive_mutex> audio(m_audioLock);
        m_audio.Stop();
        m_havePendingAudio = false;
    }
    m_haveVideoSample = false;
    if (m_reader != nullptr)
        m_reader->SetPosition(0);
    m_frameAvailable = false;
    m_state.store(movie_status::kStopped, std::memory_order_release);
    return true;
}

bool CMediaFoundationMovie::Pause()
{
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    if (GetState() != movie_status::kPlaying)
        return false;
    {
        std::lock_guard<std::recursive_mutex> audio(m_audioLock);
        m_audio.Pause();
    }
    m_state.store(movie_status::kPaused, std::memory_order_release);
    return true;
}

bool CMediaFoundationMovie::Resume()
{
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    if (GetState() != movie_status::kPaused)
        return false;
    {
        std::lock_guard<std::recursive_mutex> audio(m_audioLock);
        m_audio.Resume();
    }
    m_state.store(movie_status::kPlaying, std::memory_order_release);
    return true;
}

bool CMediaFoundationMovie::Seek(int64_t milliseconds)
{
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    const int32_t was = GetState();
    if ((was == movie_status::kPlaying || was == movie_status::kPaused) && !Stop())
        return false;
    if (m_reader == nullptr || !host::media::Succeeded(m_reader->SetPosition(milliseconds * 10000)))
        return false;
    if (was != movie_status::kPlaying && was != movie_status::kPaused)
        return true;
    if (!Start(m_loop))
        return false;
    if (was == movie_status::kPaused)
        Pause();
    return true;
}

int64_t CMediaFoundationMovie::GetCurrentTime()
{
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    return m_currentTime;
}

int32_t CMediaFoundationMovie::GetFrameCounter()
{
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    return m_frameCounter;
}

bool CMediaFoundationMovie::GetVideoInfo(MovieVideoInfo* info)
{
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    if (info == nullptr || GetState() == movie_status::kClosed)
        return false;
    info->width = m_videoFormat.width;
    info->height = m_videoFormat.height;
    info->frameRate = m_videoFormat.rateDenominator != 0
                          ? static_cast<float>(m_videoFormat.rateNumerator) /
                                static_cast<float>(m_videoFormat.rateDenominator)
                          : 0.0f;
    return true;
}

void CMediaFoundationMovie::DecodeStep()
{
    if (GetState() != movie_status::kPlaying)
        return;
    bool audioFailed = false;
    {
        std::lock_guard<std::recursive_mutex> audio(m_audioLock);
        if (m_havePendingAudio && m_audio.Submit(m_pendingAudio))
            m_havePendingAudio = false;
        if (m_audioStream >= 0 && !m_audio.IsEndOfStream() && !m_havePendingAudio)
            audioFailed = !FeedAudio();
    }
    if (audioFailed) {
        Stop();
        return;
    }

    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    if (GetState() != movie_status::kPlaying || m_reader == nullptr)
        return;
    int64_t now = m_audio.GetTime();
    bool newFrame = false;
    while (m_videoStream >= 0) {
        if (m_nextFrameTime != 0 && m_nextFrameTime > now)
            break;
        ++m_frameCounter;
        host::media::Sample sample;
        bool end = false;
        if (!host::media::Succeeded(m_reader->ReadSample(m_videoStream, &sample, &end))) {
            Stop();
            return;
        }
        if (end) {
            if (!m_loop) {
                Stop();
                return;
            }
            m_reader->SetPosition(0);
            if (!host::media::Succeeded(m_reader->ReadSample(m_videoStream, &sample, &end)) || end) {
                Stop();
                return;
            }
            std::lock_guard<std::recursive_mutex> audio(m_audioLock);
            m_audio.Start();
            // The restarted clock is back at the movie's start: the new
            // pass's frames are due against it. Against the time read before
            // the end every frame would be late, and catching up would read
            // pass after pass without end.
            now = m_audio.GetTime();
        }
        const bool first = m_nextFrameTime == 0;
        m_currentTime = sample.time;
        m_nextFrameTime = sample.time + sample.duration;
        if (first)
            m_audio.SetStartTime(sample.time);
        m_videoSample = std::move(sample);
        m_haveVideoSample = true;
        newFrame = true;
        if (!m_catchUp)
            break;
    }
    if (newFrame)
        ConvertCurrentSample();
}

void CMediaFoundationMovie::ConvertCurrentSample()
{
    if (!m_haveVideoSample)
        return;
    if (m_textureCount > 0) {
        const uint32_t next = (m_currentTexture + 1) % m_textureCount;
        uint8_t* pixels = nullptr;
        const uint32_t pitch = m_textures[next]->LockSurface(&pixels, 0, kLockWriteDiscard);
        if (pitch == 0 || pixels == nullptr)
            return;
        const bool ok = host::media::BlitFrame(m_videoSample, m_videoFormat.width,
                                               m_videoFormat.height, pixels, pitch);
        m_textures[next]->UnlockSurface(0);
        if (!ok)
            return;
        m_currentTexture = next;
    }
    m_frameAvailable = true;
}

CTexture* CMediaFoundationMovie::GetFrameTexture()
{
    if (!m_decodeThread.joinable())
        DecodeStep();
    std::lock_guard<std::recursive_mutex> state(m_stateLock);
    const int32_t s = GetState();
    if ((s != movie_status::kPlaying && s != movie_status::kPaused) || !m_frameAvailable ||
        m_textureCount == 0)
        return nullptr;
    return m_textures[m_currentTexture];
}

void CMediaFoundationMovie::Shutdown()
{
    StopDecodeThread();
    {
        std::lock_guard<std::recursive_mutex> state(m_stateLock);
        ReleaseFrameTargets();
        m_reader.reset();
        m_byteStream.reset();
        m_haveVideoSample = false;
        m_havePendingAudio = false;
        m_state.store(movie_status::kClosed, std::memory_order_release);
    }
    {
        std::lock_guard<std::recursive_mutex> audio(m_audioLock);
        m_audio.Stop();
    }
    if (m_device != nullptr)
        CSafeResource::Release(m_device);
    m_device = nullptr;
}

}  // namespace qmgl
