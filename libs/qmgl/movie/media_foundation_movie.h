// qmgl::CMediaFoundationMovie: the playback engine of the game's movie
// player. It reads NV12 video and PCM audio samples through a host source
// reader, paces the video by the audio renderer's clock (a frame is shown
// once the clock reaches its time stamp), converts the newest frame into a
// ring of engine textures and reports a qmgl::MovieStatus code.
//
// States: 0 closed -> Open -> 8 -> 6 stopped; Start -> 1 -> 2 playing;
// Pause -> 4; Resume -> 2; Stop (or the end without looping) -> 5 -> 6,
// rewound to the start; Close -> 7 -> 0.
//
// Thread rules: the render thread calls every operation; decoding runs on a
// thread of the engine's own or, without one, inside GetFrameTexture. Lock
// order: the state lock, then the audio lock, then the renderer's lock.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "host/media/media_types.h"
#include "qmgl/movie/movie_audio_renderer.h"
#include "qmgl/movie/movie_player.h"

namespace host::media {
class ByteStream;
class SourceReader;
}  // namespace host::media

namespace qmgl {

class CGraphicsDevice;
class CMovieStream;
class CTexture;

class CMediaFoundationMovie {
public:
    CMediaFoundationMovie();
    ~CMediaFoundationMovie();
    CMediaFoundationMovie(const CMediaFoundationMovie&) = delete;
    CMediaFoundationMovie& operator=(const CMediaFoundationMovie&) = delete;

    bool Initialize(CGraphicsDevice* device, qmsl::CQmslEngine* soundOutput, uint32_t frameBuffers,
                    bool catchUp, bool decodeThread);
    // Opens entry `entry` of `stream`; `audio` the audio stream's ordinal,
    // -1 none. Only in state 0.
    bool Open(CMovieStream* stream, int32_t entry, int32_t audio, uint32_t openFlags,
              int32_t openOption);
    void Close();
    bool Start(bool loop);
    bool Stop();
    bool Pause();
    bool Resume();
    bool Seek(int64_t milliseconds);
    int32_t GetState() const { return m_state.load(std::memory_order_acquire); }
    // 100 ns units.
    int64_t GetCurrentTime();
    int32_t GetFrameCounter();
    bool GetVideoInfo(MovieVideoInfo* info);
    // The newest frame's texture, or null; decodes first when there is no
    // decode thread.
    CTexture* GetFrameTexture();
    // One decoding pass; does work only while playing.
    void DecodeStep();
    void Shutdown();

    CMovieAudioRenderer& GetAudioRenderer() { return m_audio; }
    CGraphicsDevice* GetGraphicsDevice() const { return m_device; }

private:
    bool OpenReader(CMovieStream* stream, int32_t entry, int32_t audio, uint32_t openFlags,
                    int32_t openOption);
    bool BuildFrameTargets();
    void ReleaseFrameTargets();
    void ConvertCurrentSample();
    void StopDecodeThread();
    void DecodeThreadMain();
    // Reads and submits audio until 0.3 s ahead of the clock; false on a
    // read error. Under the audio lock.
    bool FeedAudio();

    CGraphicsDevice* m_device = nullptr;
    std::atomic<int32_t> m_state{movie_status::kClosed};
    int64_t m_currentTime = 0;
    int32_t m_frameCounter = 0;
    bool m_loop = false;
    int64_t m_nextFrameTime = 0;

    std::unique_ptr<host::media::ByteStream> m_byteStream;
    std::unique_ptr<host::media::SourceReader> m_reader;
    int32_t m_videoStream = -1;
    int32_t m_audioStream = -1;
    bool m_haveVideoSample = false;
    host::media::Sample m_videoSample;
    host::media::VideoFormat m_videoFormat;

    bool m_catchUp = true;
    uint32_t m_frameBufferCount = 2;
    CTexture* m_textures[kMaxMovieFrameBuffers] = {};
    uint32_t m_textureCount = 0;
    uint32_t m_currentTexture = 0;
    bool m_frameAvailable = false;

    std::recursive_mutex m_stateLock;
    bool m_havePendingAudio = false;
    host::media::Sample m_pendingAudio;
    CMovieAudioRenderer m_audio;
    std::recursive_mutex m_audioLock;

    bool m_decodeThreadWanted = false;
    std::thread m_decodeThread;
    std::mutex m_decodeLock;
    std::condition_variable m_decodeWake;
    bool m_decodeStop = false;  // under m_decodeLock
};

}  // namespace qmgl
