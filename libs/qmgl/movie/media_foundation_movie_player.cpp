#include "qmgl/movie/media_foundation_movie_player.h"

#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/movie/movie_stream.h"

namespace qmgl {

namespace {

constexpr S_ALLOCATION_TAG kMoviePlayerTag{19, 0};

}  // namespace

CMediaFoundationMoviePlayer::CMediaFoundationMoviePlayer(IMemoryAllocator* allocator,
                                                         const MoviePlayerDesc& desc)
    : m_allocator(allocator), m_desc(desc)
{
}

CMediaFoundationMoviePlayer::~CMediaFoundationMoviePlayer()
{
    if (m_stream != nullptr)
        m_stream->ReleaseReference();
}

void CMediaFoundationMoviePlayer::Destroy()
{
    // The engine joins its decode thread before the memory goes.
    m_engine.Shutdown();
    IMemoryAllocator* allocator = m_allocator;
    this->~CMediaFoundationMoviePlayer();
    allocator->Free(this);
}

bool CMediaFoundationMoviePlayer::GetStatus(MovieStatus& status)
{
    status.status = m_engine.GetState();
    status.position = m_engine.GetCurrentTime() / 10;
    return true;
}

void CMediaFoundationMoviePlayer::WaitWhileBusy()
{
    // Every transition runs to its end under the engine's state lock, so
    // taking that lock once waits any transition out.
    m_engine.GetCurrentTime();
}

bool CMediaFoundationMoviePlayer::Open(CMovieStream* stream, int32_t entryIndex,
                                       int32_t audioIndex)
{
    if (!m_engine.Open(stream, entryIndex, audioIndex, m_desc.openFlags, m_desc.openOption))
        return false;
    stream->AddReference();
    if (m_stream != nullptr)
        m_stream->ReleaseReference();
    m_stream = stream;
    m_entry = entryIndex;
    m_audio = audioIndex;
    return true;
}

bool CMediaFoundationMoviePlayer::Close()
{
    m_engine.Close();
    if (m_stream != nullptr)
        m_stream->ReleaseReference();
    m_stream = nullptr;
    m_entry = -1;
    m_audio = -1;
    return true;
}

bool CMediaFoundationMoviePlayer::Play(int64_t /*start*/, int64_t /*end*/)
{
    return m_engine.Start(false);
}

bool CMediaFoundationMoviePlayer::Pause()
{
    return m_engine.Pause();
}

bool CMediaFoundationMoviePlayer::Resume()
{
    return m_engine.Resume();
}

bool CMediaFoundationMoviePlayer::Stop()
{
    return m_engine.Stop();
}

void CMediaFoundationMoviePlayer::SetVolume(float gain)
{
    m_engine.GetAudioRenderer().SetVolume(gain);
}

CTexture* CMediaFoundationMoviePlayer::GetFrameTexture()
{
    return m_engine.GetFrameTexture();
}

qmsl::CQmslEngine* CMediaFoundationMoviePlayer::GetSoundOutput()
{
    return m_engine.GetAudioRenderer().GetSoundOutput();
}

CMoviePlayer* CreateMediaFoundationMoviePlayer(CGraphicsDevice* graphicsDevice,
                                               qmsl::CQmslEngine* soundOutput,
                                               const MoviePlayerDesc* desc,
                                               IMemoryAllocator* allocator)
{
    if (allocator == nullptr) {
        CEngineContext* context = GetEngineContext();
        allocator = context != nullptr ? context->GetAllocator() : nullptr;
    }
    if (allocator == nullptr)
        return nullptr;
    const MoviePlayerDesc record = desc != nullptr ? *desc : MoviePlayerDesc{};
    void* memory = allocator->AllocateAligned(sizeof(CMediaFoundationMoviePlayer),
                                              alignof(CMediaFoundationMoviePlayer),
                                              &kMoviePlayerTag);
    if (memory == nullptr)
        return nullptr;
    auto* player = ::new (memory) CMediaFoundationMoviePlayer(allocator, record);
    if (!player->GetEngine().Initialize(graphicsDevice, soundOutput, record.frameBuffers,
                                        record.catchUp != 0, record.decodeThread != 0)) {
        player->Destroy();
        return nullptr;
    }
    player->SetReferenceCount(1);
    return player;
}

const MoviePlayerDesc* MoviePlayerHandle::GetDesc() const
{
    if (player == nullptr || kind != kMoviePlayerMediaFoundation)
        return nullptr;
    return &static_cast<CMediaFoundationMoviePlayer*>(player)->GetDesc();
}

bool MoviePlayerHandle::GetVideoInfo(MovieVideoInfo* info) const
{
    if (player == nullptr || kind != kMoviePlayerMediaFoundation)
        return false;
    return static_cast<CMediaFoundationMoviePlayer*>(player)->GetEngine().GetVideoInfo(info);
}

bool MoviePlayerHandle::Seek(int64_t milliseconds) const
{
    if (player == nullptr || kind != kMoviePlayerMediaFoundation)
        return false;
    return static_cast<CMediaFoundationMoviePlayer*>(player)->GetEngine().Seek(milliseconds);
}

}  // namespace qmgl
