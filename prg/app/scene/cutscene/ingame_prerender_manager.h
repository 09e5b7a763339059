// Game::IngamePrerenderManager: plays the pre-rendered movies inside a
// running scene. A movie is prepared ahead (its timeline load set, its
// layout, the stream started through the movie manager), held ready until
// game code asks for it, then played with its background music while the
// load set's timelines follow the movie; afterwards the game's sound is
// restored and everything released. A request that arrives while another
// movie prepares interrupts it; the interrupted movie is prepared again
// once the new one has been played.
//
// States: 0 idle, 1 next, 2 start preparing, 3 preparing, 4 prepared,
// 5 start, 6 playing, 7 release, 8 done.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "system/singleton_ptr.h"
#include "app/scene/cutscene/state_ring.h"

namespace qmgl {
class CSafeResource;
}

namespace Game {
class PrerenderServices;
struct PrerenderMovieInfo;

class IngamePrerenderManager : public stxx::singleton<IngamePrerenderManager, System::SingletonPolicy>,
                               public System::SingletonPolicy::context<IngamePrerenderManager> {
public:
    enum State : int32_t {
        kIdle = 0,
        kNext = 1,
        kStartPreparing = 2,
        kPreparing = 3,
        kPrepared = 4,
        kStart = 5,
        kPlaying = 6,
        kRelease = 7,
        kDone = 8,
    };
    static constexpr int32_t kNoMovie = 0xFFFF;
    static constexpr float kFramesPerSecond = 30.0f;
    static constexpr float kBgmGain = 0.75f;

    static IngamePrerenderManager* GetInstance();

    IngamePrerenderManager();
    ~IngamePrerenderManager();
    IngamePrerenderManager(const IngamePrerenderManager&) = delete;
    IngamePrerenderManager& operator=(const IngamePrerenderManager&) = delete;

    // 67 and 68 become 131 and 132 under the alternative costume.
    int32_t NormalizeId(int32_t id);
    void PushRequest(int32_t id);
    void Request(int32_t id, bool keepWorld);
    void RequestSkip();
    bool IsPrepared() const { return GetState() == kPrepared; }
    bool IsPreparedFor(int32_t id);
    bool IsActive() const;
    bool WasSkipped() const { return m_skip != 0; }
    bool WasEndedBySkip() const { return m_skipped != 0; }
    void Update(float elapsedSeconds, bool paused);
    void Stop();
    void Clear();
    static uint8_t GetMovieFlag(int32_t id);
    // The layout kind a movie needs, or -1.
    static int32_t LayoutKindOf(int32_t id);

    int32_t GetState() const { return m_ring.Current(); }
    int32_t GetCurrentId() const { return m_currentId; }
    int32_t GetBgmId() const { return m_bgmId; }
    float GetBgmStopFrame() const { return m_bgmStopFrame; }
    float GetPosition() const { return m_position; }
    bool IsRequested() const { return m_requested != 0; }
    // The current request was made keeping the world (its flag).
    bool IsKeepingWorld() const { return m_keepWorld != 0; }
    const std::vector<int32_t>& GetPending() const { return m_pending; }
    // Null restores the default services (GamePrerenderServices).
    void SetServices(PrerenderServices* services);

    // The requested movie reached its ready state: preparing or later with
    // a movie held, or playing. False when none was requested.
    bool IsReady() const;
    // Scripts the answer of IsReady (-1: the state decides, 0 not ready,
    // 1 ready), for callers tested without a movie player.
    void SetReadyOverride(int32_t ready) { m_readyOverride = ready; }
    // The movie table's row of the id (row 1's when it has none).
    static const PrerenderMovieInfo& FindMovieInfo(int32_t id);

private:
    void SetState(int32_t state) { m_ring.Push(state); }
    // One state's work; false when the update waits.
    bool Step(int32_t state, float elapsedSeconds, bool paused);
    bool StepPlaying(float elapsedSeconds, bool paused);
    void ReleaseHeld();
    bool MovieGaveUp();
    // The movie, its timings and flags go; the pending stack stays.
    void Forget();

    qmgl::CSafeResource* m_held = nullptr;
    int32_t m_bgmId = -1;
    float m_bgmStartFrame = 0.0f;
    float m_bgmStopFrame = 0.0f;
    float m_movieStopFrame = 0.0f;
    float m_position = 0.0f;
    StateRing m_ring;
    int32_t m_currentId = kNoMovie;
    int32_t m_fadeOutType = 0;
    uint8_t m_requested = 0;
    uint8_t m_skip = 0;
    uint8_t m_skipped = 0;
    uint8_t m_lastPaused = 0;
    uint8_t m_keepWorld = 0;
    uint8_t m_bgmFinished = 0;
    uint8_t m_fadeStarted = 0;
    std::vector<int32_t> m_pending;
    PrerenderServices* m_services;
    int32_t m_readyOverride = -1;
};

}  // namespace Game
