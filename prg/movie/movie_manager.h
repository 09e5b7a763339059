// MovieManager: the game's one owner of movie playback. Game code on the
// update thread posts requests (prepare, start, stop, close, paste, pause)
// and polls a published state; the render thread runs the state machine
// that opens the movie through a player (qmgl::CMoviePlayer), starts,
// pauses and stops it, copies each frame into the movie texture before the
// 3D pass and, unless the movie is pasted onto a model, draws that texture
// over the screen before the 2D pass.
//
// Requests reach the render thread, and the state comes back, only inside a
// MovieRequestCallback queued on each frame record, so the threads never
// lock each other: a request takes effect one frame later and its result is
// published one to two frames after that. While a movie plays, the first
// resource loader's file scheduler is parked (LoaderWait) so that no other
// file read competes with the movie.
//
// Render states: 0 idle, 1 opening, 2 opened, 3 ready, 4 playing,
// 5 finished (the last frame stays), 6 closing.
//
// Thread rules: created and destroyed on the render thread while the
// application is built and torn down; requests, settings and queries on the
// update thread (IsIdle may be read anywhere); RenderUpdate and the draws on
// the render thread.
#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

struct MoviePasteTarget;

namespace qmgl {
class CCriticalSectionObject;
class CEngineContext;
class CExclusiveSafeMemoryAllocator;
class CGraphicsDevice;
class CMoviePlayer;
class CSafeResource;
class CTexture;
class IMemoryAllocator;
struct MoviePlayerDesc;
}  // namespace qmgl

namespace qmsl {
class CQmslEngine;
}

namespace qmx::system {
class CEvent;
}

namespace Graphics {
class Renderer;
class RenderFrame;
}  // namespace Graphics

class VideoStreamDataResource;

// Render states of the manager; the published state is the same number as
// of one to two frames earlier.
namespace movie_state {
constexpr int32_t kIdle = 0;
constexpr int32_t kOpening = 1;
constexpr int32_t kOpened = 2;
constexpr int32_t kReady = 3;
constexpr int32_t kPlaying = 4;
constexpr int32_t kFinished = 5;
constexpr int32_t kClosing = 6;
}  // namespace movie_state

// Bytes of a movie name, with its terminator.
constexpr int32_t kMovieNameSize = 16;

struct MovieDescriptor {
    int32_t id = -1;  // row of the built-in movie table; -1: open by name
    char name[kMovieNameSize] = {};
    uint8_t withAudio = 0;
};


// Rows of the built-in movie table, and the row opened for an unknown id.
constexpr int32_t kMovieTableRows = 73;
constexpr int32_t kMovieFallbackRow = 1;
// The path of table row `id`, or null when there is no such row.
const char* GetMovieTablePath(int32_t id);

class MovieManager {
public:
    // Makes a player; the manager's default is qmgl::CreateMoviePlayer.
    using PlayerFactory = qmgl::CMoviePlayer* (*)(qmgl::CGraphicsDevice* device,
                                                  qmsl::CQmslEngine* soundOutput,
                                                  const qmgl::MoviePlayerDesc* desc,
                                                  qmgl::IMemoryAllocator* allocator);

    struct RequestRecord {
        int32_t id = -1;
        char name[kMovieNameSize] = {};
        uint8_t withAudio = 0;
        MoviePasteTarget* pasteTarget = nullptr;
        int32_t serial = 0;
        uint8_t playFlag = 0;
        uint8_t startFlag = 0;
        uint8_t stopFlag = 0;
        uint8_t closeFlag = 0;
        uint8_t pause = 0;
    };

    // Destroys a previous instance, then builds and publishes a new one.
    static MovieManager* Create(qmgl::CEngineContext* context, Graphics::Renderer* renderer,
                                qmsl::CQmslEngine* soundOutput);
    static void Destroy();
    // The live manager, or null.
    static MovieManager* GetInstance();
    // Replaces the player factory (null: the default); for tests.
    static void SetPlayerFactory(PlayerFactory factory);

    // --- update thread ---
    void UpdateRequests(Graphics::RenderFrame* frame);
    int32_t RequestPlay(const MovieDescriptor& descriptor);
    int32_t RequestStart();
    int32_t RequestStop();
    int32_t RequestClose();
    // `owner`: what keeps the slot alive (null: the caller sees to it). The
    // manager holds a counted reference to it until a returning frame shows
    // the render side no longer names the slot.
    int32_t SetPasteTarget(MoviePasteTarget* target, qmgl::CSafeResource* owner = nullptr);
    void SetPause(bool pause) { m_posted.pause = pause ? 1 : 0; }
    void SetLoadingHold(bool hold) { m_loadingHold.store(hold ? 1 : 0, std::memory_order_relaxed); }
    void SetHold(bool hold) { m_hold.store(hold ? 1 : 0, std::memory_order_relaxed); }

    int32_t GetPublishedState() const { return m_publishedState.load(std::memory_order_acquire); }
    bool IsPreparing() const;
    bool IsReady() const { return GetPublishedState() == movie_state::kReady; }
    bool IsRunning() const;
    bool IsFullScreenActive() const;
    bool IsLoaderBlocked() const { return m_loaderBlocked.load(std::memory_order_acquire) != 0; }
    // Microseconds.
    int64_t GetPlaybackTime() const { return m_publishedTime.load(std::memory_order_acquire); }
    // Stopped after having played: the published state is finished or
    // closing.
    bool IsFinished() const
    {
        const int32_t s = GetPublishedState();
        return s == movie_state::kFinished || s == movie_state::kClosing;
    }
    bool IsPlaying() const { return GetPublishedState() == movie_state::kPlaying; }
    bool IsStopped() const { return GetPublishedState() == movie_state::kIdle; }
    int64_t GetElapsedMicroseconds() const { return GetPlaybackTime(); }
    const RequestRecord& GetPostedRecord() const { return m_posted; }

    // Any thread: neither preparing nor playing (the render state is 0).
    bool IsIdle() const { return m_renderState.load(std::memory_order_acquire) == movie_state::kIdle; }

    // --- render thread ---
    void RenderUpdate(Graphics::Renderer* renderer);
    void DrawMovie3D(Graphics::Renderer* renderer, Graphics::RenderFrame* frame);
    void DrawMovie2D(Graphics::Renderer* renderer, Graphics::RenderFrame* frame);
    int32_t GetRenderState() const { return m_renderState.load(std::memory_order_acquire); }
    qmgl::CMoviePlayer* GetPlayer() const { return m_player; }
    qmgl::CTexture* GetMovieTexture() const { return m_movieTexture; }
    qmgl::IMemoryAllocator* GetPrivateAllocator() const;

private:
    class MovieRequestCallback;
    friend class MovieRequestCallback;

    MovieManager(qmgl::CEngineContext* context, Graphics::Renderer* renderer,
                 qmsl::CQmslEngine* soundOutput);
    ~MovieManager();

    int32_t NextSerial();
    // Update thread: the current owner goes to the retired list; it is let
    // go once a record queued after this moment has been drawn.
    void RetirePasteOwner();
    void ReleaseRetiredPasteOwners(uint32_t drawnSequence);
    // Render thread: takes the movie texture out of `target` if it still
    // names it, so no slot keeps a texture the movie no longer draws into.
    void ClearPasteSlot(MoviePasteTarget* target) const;
    void UpdateState(Graphics::Renderer* renderer);
    void OpenMovie();
    // The open movie's file, for the log; empty without one.
    const char* PlayingPath() const;
    bool Held() const;
    // Releases the player (which joins its threads) and the movie data, then
    // wipes the private allocator.
    void DiscardPlayer();
    void DrawFullScreenQuad(Graphics::Renderer* renderer, qmgl::CTexture* texture);
    static void LoaderWait(void* argument);

    qmgl::CEngineContext* m_context = nullptr;
    qmsl::CQmslEngine* m_soundOutput = nullptr;
    qmgl::CGraphicsDevice* m_device = nullptr;
    uint64_t m_privateBlockSize = 0;
    void* m_privateBlock = nullptr;
    qmgl::CExclusiveSafeMemoryAllocator* m_privateAllocator = nullptr;
    qmgl::IMemoryAllocator* m_parentArena = nullptr;
    qmx::system::CEvent* m_movieEvent = nullptr;
    qmgl::CCriticalSectionObject* m_lock = nullptr;
    qmgl::CMoviePlayer* m_player = nullptr;
    VideoStreamDataResource* m_movieData = nullptr;
    int32_t m_playerStatus = 0;    // render thread
    int64_t m_playerPosition = 0;  // render thread, microseconds
    // Published by the update thread from the returning callbacks; read by
    // any thread.
    std::atomic<int64_t> m_publishedTime{0};
    RequestRecord m_posted;  // update thread
    RequestRecord m_opened;  // render thread; its flags are edge latches
    RequestRecord m_render;  // render thread, the frame's copy of m_posted
    qmgl::CTexture* m_movieTexture = nullptr;
    std::atomic<int32_t> m_publishedState{0};
    // Written by the render thread, read by IsIdle on any thread.
    std::atomic<int32_t> m_renderState{0};
    int32_t m_serial = 0;  // update thread
    struct RetiredPasteOwner {
        qmgl::CSafeResource* owner;
        uint32_t sequence;  // the first record that no longer names its slot
    };
    uint32_t m_recordSequence = 0;  // update thread: the next record's place
    // Update thread: the counted owner of the posted paste slot, and the
    // owners of slots the render side may still write.
    qmgl::CSafeResource* m_pasteOwner = nullptr;
    std::vector<RetiredPasteOwner> m_retiredPasteOwners;
    std::atomic<uint8_t> m_hold{0};
    std::atomic<uint8_t> m_loadingHold{0};
    // Set by the update thread, cleared by the scheduler thread once the
    // "Movie" event let it go.
    std::atomic<uint8_t> m_loaderBlocked{0};
};

// The application's entry points, kept as free functions.
void CreateMovieManager(qmgl::CEngineContext* context, Graphics::Renderer* renderer,
                        void* audioEngine);
void ReleaseMovieManager();
// Render thread, once per drawn frame right after the record's BeginFrame.
void MovieRenderStep(Graphics::Renderer* renderer);
// Render thread: the movie layers before the 3D pass and before the 2D pass.
void DrawMovie3D(Graphics::Renderer* renderer, Graphics::RenderFrame* frame);
void DrawMovie2D(Graphics::Renderer* renderer, Graphics::RenderFrame* frame);
// Update thread: the frame's movie requests into the record.
void QueueMovieRequests(Graphics::RenderFrame* frame);
