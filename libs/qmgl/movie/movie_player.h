// qmgl::CMoviePlayer: the interface through which the game plays a movie,
// with its status record and creation record, and the factory that picks an
// implementation from the creation record.
//
// Status codes follow a small state machine: 0 closed -> Open -> 8 opening
// -> 6 stopped; Play -> 1 starting -> 2 playing; Pause -> 3 -> 4 paused;
// Resume -> 2; Stop (or the end of the movie) -> 5 stopping -> 6 stopped;
// Close -> 7 closing -> 0. Positions are microseconds from the movie's
// start.
//
// Thread rules: one thread (the render thread) drives a player; a player
// may decode and play audio on threads of its own, which it joins in Close
// and Destroy.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmsl {
class CQmslEngine;
}

namespace qmgl {

class CGraphicsDevice;
class CMovieStream;
class CTexture;
class IMemoryAllocator;
class CMoviePlayer;

namespace movie_status {
constexpr int32_t kClosed = 0;
constexpr int32_t kStarting = 1;
constexpr int32_t kPlaying = 2;
constexpr int32_t kPausing = 3;
constexpr int32_t kPaused = 4;
constexpr int32_t kStopping = 5;
constexpr int32_t kStopped = 6;  // opened and idle, or played to the end
constexpr int32_t kClosing = 7;
constexpr int32_t kOpening = 8;
}  // namespace movie_status

// True for the codes that WaitWhileBusy waits out.
constexpr bool IsTransitionalMovieStatus(int32_t status)
{
    return status == 1 || status == 3 || status == 5 || status == 7 || status == 8;
}

struct MovieStatus {
    int32_t status = movie_status::kClosed;
    int64_t position = 0;  // microseconds
};

// Player kinds of the creation record and the handle.
constexpr int32_t kMoviePlayerDirectShow = 0;
constexpr int32_t kMoviePlayerMediaFoundation = 1;

struct MoviePlayerDesc {
    int32_t kind = kMoviePlayerMediaFoundation;
    uint32_t openFlags = 0;  // bit 0: open a path with the host's own file stream
    int32_t openOption = 2;  // passed to the engine file system's open
    uint32_t frameBuffers = 2;  // decoded-frame textures, at most 4
    uint8_t decodeThread = 1;   // decode on a thread of the player's own
    uint8_t catchUp = 1;        // when late, skip to the frame due now
    int32_t reserved = 8;       // kept with the player, read by nobody
};

// Most decoded-frame textures a player keeps.
constexpr uint32_t kMaxMovieFrameBuffers = 4;

struct MovieVideoInfo {
    int32_t width = 0;
    int32_t height = 0;
    float frameRate = 0.0f;
};

struct MoviePlayerHandle {
    CMoviePlayer* player = nullptr;
    int32_t kind = -1;

    // The creation record of a Media Foundation kind player, else null.
    const MoviePlayerDesc* GetDesc() const;
    // Video size and rate; false before a movie is open or for another kind.
    bool GetVideoInfo(MovieVideoInfo* info) const;
    // Seeks a Media Foundation kind player to `milliseconds`.
    bool Seek(int64_t milliseconds) const;
};

// At zero references a player destroys itself (Destroy), giving its memory
// back to the allocator it came from.
class CMoviePlayer : public CResource {
public:
    // Status and position; true when a status was written.
    virtual bool GetStatus(MovieStatus& status) = 0;
    // Blocks while the status is transitional.
    virtual void WaitWhileBusy() = 0;
    // Opens entry `entryIndex` of `stream`; `audioIndex` selects an audio
    // stream, -1 none.
    virtual bool Open(CMovieStream* stream, int32_t entryIndex, int32_t audioIndex) = 0;
    virtual bool Close() = 0;
    // Starts playback; `end` -1 means to the end. Positions are the
    // implementation's.
    virtual bool Play(int64_t start, int64_t end) = 0;
    virtual bool Pause() = 0;
    virtual bool Resume() = 0;
    virtual bool Stop() = 0;
    // Linear gain, 0 to 1.
    virtual void SetVolume(float gain) = 0;
    // The texture holding the newest frame, or null.
    virtual CTexture* GetFrameTexture() = 0;
    virtual MoviePlayerHandle GetHandle() = 0;
    virtual CGraphicsDevice* GetGraphicsDevice() = 0;
    virtual qmsl::CQmslEngine* GetSoundOutput() = 0;
};

// Creates a player: kind 0 (or no record) the DirectShow kind; kind 1 the
// Media Foundation kind, which the game uses; any other kind null. `allocator` null: the engine
// context's allocator. One reference, or null.
CMoviePlayer* CreateMoviePlayer(CGraphicsDevice* graphicsDevice, qmsl::CQmslEngine* soundOutput,
                                const MoviePlayerDesc* desc, IMemoryAllocator* allocator);

}  // namespace qmgl
