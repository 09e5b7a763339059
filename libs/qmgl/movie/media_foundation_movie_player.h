// qmgl::CMediaFoundationMoviePlayer: the movie player the game uses, over
// the playback engine CMediaFoundationMovie. Play starts where the reader
// stands (the start after Open and Stop); its positions are not used.
//
// Thread rules: as qmgl::CMoviePlayer.
#pragma once
#include "qmgl/movie/media_foundation_movie.h"
#include "qmgl/movie/movie_player.h"

namespace qmgl {

class CMediaFoundationMoviePlayer final : public CMoviePlayer {
public:
    CMediaFoundationMoviePlayer(IMemoryAllocator* allocator, const MoviePlayerDesc& desc);

    void Destroy() override;
    bool GetStatus(MovieStatus& status) override;
    void WaitWhileBusy() override;
    bool Open(CMovieStream* stream, int32_t entryIndex, int32_t audioIndex) override;
    bool Close() override;
    bool Play(int64_t start, int64_t end) override;
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;
    void SetVolume(float gain) override;
    CTexture* GetFrameTexture() override;
    MoviePlayerHandle GetHandle() override { return {this, kMoviePlayerMediaFoundation}; }
    CGraphicsDevice* GetGraphicsDevice() override { return m_engine.GetGraphicsDevice(); }
    qmsl::CQmslEngine* GetSoundOutput() override;

    const MoviePlayerDesc& GetDesc() const { return m_desc; }
    CMediaFoundationMovie& GetEngine() { return m_engine; }

private:
    ~CMediaFoundationMoviePlayer() override;

    IMemoryAllocator* m_allocator;
    MoviePlayerDesc m_desc;
    CMovieStream* m_stream = nullptr;
    int32_t m_entry = -1;
    int32_t m_audio = -1;
    CMediaFoundationMovie m_engine;
};

// Makes the player (null desc: the default record) with one reference;
// null when set-up fails. Without a graphics device the player still plays
// and keeps its clock, with no frame textures.
CMoviePlayer* CreateMediaFoundationMoviePlayer(CGraphicsDevice* graphicsDevice,
                                               qmsl::CQmslEngine* soundOutput,
                                               const MoviePlayerDesc* desc,
                                               IMemoryAllocator* allocator);

}  // namespace qmgl
