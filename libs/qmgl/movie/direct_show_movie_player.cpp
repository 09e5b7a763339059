#include "qmgl/movie/direct_show_movie_player.h"

#include <cmath>
#include <mutex>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/movie/movie_stream.h"

namespace qmgl {

namespace {

constexpr S_ALLOCATION_TAG kDirectShowPlayerTag{19, 0};
// Gains at or below this are silence.
constexpr float kSilentGain = 0.00001f;
// Frame textures of this kind's players.
constexpr uint32_t kDirectShowFrameBuffers = 4;

std::mutex g_listLock;
CDirectShowMoviePlayer* g_first = nullptr;

}  // namespace

int32_t MovieGainToHundredthsDb(float gain)
{
    const float clamped = gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain);
    if (!(clamped > kSilentGain))
        return kMovieSilentVolume;
    return static_cast<int32_t>(2000.0f * std::log10(clamped));
}

CDirectShowMoviePlayer::CDirectShowMoviePlayer(IMemoryAllocator* allocator,
                                               qmsl::CQmslEngine* soundOutput)
    : m_allocator(allocator), m_soundOutput(soundOutput)
{
    std::lock_guard<std::mutex> guard(g_listLock);
    m_next = g_first;
    g_first = this;
}

CDirectShowMoviePlayer::~CDirectShowMoviePlayer()
{
    {
        std::lock_guard<std::mutex> guard(g_listLock);
        for (CDirectShowMoviePlayer** link = &g_first; *link != nullptr; link = &(*link)->m_next) {
            if (*link == this) {
                *link = m_next;
                break;
            }
        }
    }
    if (m_stream != nullptr)
        m_stream->ReleaseReference();
}

CDirectShowMoviePlayer* CDirectShowMoviePlayer::GetFirst()
{
    std::lock_guard<std::mutex> guard(g_listLock);
    return g_first;
}

void CDirectShowMoviePlayer::Destroy()
{
    m_engine.Shutdown();
    IMemoryAllocator* allocator = m_allocator;
    this->~CDirectShowMoviePlayer();
    allocator->Free(this);
}

bool CDirectShowMoviePlayer::GetStatus(MovieStatus& status)
{
    status.status = m_engine.GetState();
    status.position = m_engine.GetCurrentTime() / 10;
    // Playback reaching the stop position ends the movie there.
    if (status.status == movie_status::kPlaying && m_stopPosition >= 0 &&
        status.position >= m_stopPosition) {
        m_engine.Stop();
        status.status = m_engine.GetState();
    }
    return true;
}

void CDirectShowMoviePlayer::WaitWhileBusy()
{
    m_engine.GetCurrentTime();
}

bool CDirectShowMoviePlayer::Open(CMovieStream* stream, int32_t entryIndex, int32_t audioIndex)
{
    // Files only: a movie held in memory is refused at once.
    if (stream == nullptr || stream->IsInMemory() || m_engine.GetState() != movie_status::kClosed)
        return false;
    S_MOVIE_STREAM_ENTRY entry{};
    if (!stream->GetEntry(static_cast<uint32_t>(entryIndex), &entry))
        return false;
    m_audioWanted = m_soundOutput != nullptr && audioIndex >= 0;
    if (!m_engine.Open(stream, entryIndex, m_audioWanted ? audioIndex : -1, 0, 2))
        return false;
    stream->AddReference();
    if (m_stream != nullptr)
        m_stream->ReleaseReference();
    m_stream = stream;
    m_entry = entryIndex;
    m_audio = audioIndex;
    m_entryOffset = entry.offset;
    ApplyVolume();
    return true;
}

bool CDirectShowMoviePlayer::Close()
{
    if (m_engine.GetState() != movie_status::kStopped)
        return false;
    m_engine.Close();
    if (m_stream != nullptr)
        m_stream->ReleaseReference();
    m_stream = nullptr;
    m_entry = -1;
    m_audio = -1;
    return true;
}

bool CDirectShowMoviePlayer::Play(int64_t start, int64_t end)
{
    if (m_engine.GetState() != movie_status::kStopped || start < 0)
        return false;
    m_stopPosition = end < 0 ? -1 : end;
    // Positions count from the entry's start within the file.
    const int64_t from = (int64_t{m_entryOffset} + start) / 1000;
    if (from > 0 && !m_engine.Seek(from))
        return false;
    return m_engine.Start(false);
}

bool CDirectShowMoviePlayer::Pause()
{
    return m_engine.GetState() == movie_status::kPlaying && m_engine.Pause();
}

bool CDirectShowMoviePlayer::Resume()
{
    return m_engine.GetState() == movie_status::kPaused && m_engine.Resume();
}

bool CDirectShowMoviePlayer::Stop()
{
    return m_engine.Stop();
}

void CDirectShowMoviePlayer::SetVolume(float gain)
{
    m_volume = gain < 0.0f ? 0.0f : (gain > 1.0f ? 1.0f : gain);
    ApplyVolume();
}

void CDirectShowMoviePlayer::ApplyVolume()
{
    m_volumeDb = m_audioWanted ? MovieGainToHundredthsDb(m_volume) : kMovieSilentVolume;
    m_engine.GetAudioRenderer().SetVolume(m_audioWanted ? m_volume : 0.0f);
}

CTexture* CDirectShowMoviePlayer::GetFrameTexture()
{
    const int32_t s = m_engine.GetState();
    if (s < movie_status::kPlaying || s > movie_status::kPaused)
        return nullptr;
    return m_engine.GetFrameTexture();
}

CMoviePlayer* CreateDirectShowMoviePlayer(CGraphicsDevice* graphicsDevice,
                                          qmsl::CQmslEngine* soundOutput,
                                          const MoviePlayerDesc* /*desc*/,
                                          IMemoryAllocator* allocator)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    // Its objects are reached from the decoding threads: the allocator must
    // be thread-safe.
    if (allocator == nullptr || !allocator->IsThreadSafe())
        return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(CDirectShowMoviePlayer),
                                              alignof(CDirectShowMoviePlayer),
                                              &kDirectShowPlayerTag);
    if (memory == nullptr)
        return nullptr;
    auto* player = ::new (memory) CDirectShowMoviePlayer(allocator, soundOutput);
    if (!player->GetEngine().Initialize(graphicsDevice, soundOutput, kDirectShowFrameBuffers,
                                        true, true)) {
        player->Destroy();
        return nullptr;
    }
    player->SetReferenceCount(1);
    return player;
}

}  // namespace qmgl
