// qmgl::CDirectShowMoviePlayer: the second movie player kind. It plays
// movie files only (never a movie held in memory), starts at the entry's
// offset plus the requested start, keeps its volume in hundredths of a
// decibel and lists every player of its kind, newest first. The game never
// makes one; on this platform it plays over the same host source reader as
// the Media Foundation kind.
//
// Thread rules: as qmgl::CMoviePlayer; the list changes only on creation
// and destruction, under its own lock.
#pragma once
#include "qmgl/movie/media_foundation_movie.h"
#include "qmgl/movie/movie_player.h"

namespace qmgl {

// The volume of a silenced player, in hundredths of a decibel.
constexpr int32_t kMovieSilentVolume = -10000;

// Linear gain (clamped to 0..1) as hundredths of a decibel.
int32_t MovieGainToHundredthsDb(float gain);

class CDirectShowMoviePlayer final : public CMoviePlayer {
public:
    CDirectShowMoviePlayer(IMemoryAllocator* allocator, qmsl::CQmslEngine* soundOutput);

    void Destroy() override;
    bool GetStatus(MovieStatus& status) override;
    void WaitWhileBusy() override;
    bool Open(CMovieStream* stream, int32_t entryIndex, int32_t audioIndex) override;
    bool Close() override;
    // `start` and `end` in microseconds from the entry's start; end -1 to
    // the end of the movie.
    bool Play(int64_t start, int64_t end) override;
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;
    void SetVolume(float gain) override;
    CTexture* GetFrameTexture() override;
    MoviePlayerHandle GetHandle() override { return {this, kMoviePlayerDirectShow}; }
    CGraphicsDevice* GetGraphicsDevice() override { return m_engine.GetGraphicsDevice(); }
    qmsl::CQmslEngine* GetSoundOutput() override { return m_soundOutput; }

    // What the audio path is set to, in hundredths of a decibel.
    int32_t GetVolumeHundredthsDb() const { return m_volumeDb; }
    CMediaFoundationMovie& GetEngine() { return m_engine; }
    CDirectShowMoviePlayer* GetNext() const { return m_next; }
    // The newest player of this kind, or null.
    static CDirectShowMoviePlayer* GetFirst();

private:
    ~CDirectShowMoviePlayer() override;
    void ApplyVolume();

    IMemoryAllocator* m_allocator;
    qmsl::CQmslEngine* m_soundOutput;
    CMovieStream* m_stream = nullptr;
    int32_t m_entry = -1;
    int32_t m_audio = -1;
    uint32_t m_entryOffset = 0;
    int64_t m_stopPosition = -1;  // microseconds, -1: the end
    float m_volume = 1.0f;
    int32_t m_volumeDb = 0;
    bool m_audioWanted = false;
    CDirectShowMoviePlayer* m_next = nullptr;
    CMediaFoundationMovie m_engine;
};

CMoviePlayer* CreateDirectShowMoviePlayer(CGraphicsDevice* graphicsDevice,
                                          qmsl::CQmslEngine* soundOutput,
                                          const MoviePlayerDesc* desc,
                                          IMemoryAllocator* allocator);

}  // namespace qmgl
