// qmgl::CSoundATStreamEngine: a small pool (2-4) of library stream players
// used either as a sequencer of stream segments or as a plain player pool.
//
// As a sequencer, callers queue segments (byte ranges of an open file, each
// with its own loop, fade-in and hand-over settings). The "ATStreamEngine"
// thread starts each next segment paused ahead of time and resumes it when
// its predecessor reaches the hand-over point, fading the predecessor out. A
// looping tail keeps looping until a successor is queued. As a pool, one
// player at a time can be borrowed (AcquirePlayer) while no segment is queued.
//
// Pool-wide settings (volume, pitch, effect send, low-pass, pause) apply to
// every player at once and to every later play.
//
// Thread rules: one lock guards everything; callers and the thread take it
// for each operation or cycle. Time comes from host::os::TickCount, so a
// scripted clock drives the timing in tests.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/sound/sound_stream_file.h"
#include "qmsl/stream/stream_command.h"

namespace qmsl {
class CQmslStreamPlayer;
}

namespace qmgl {

class CCriticalSectionObject;
class CSoundDeviceResource;
class CSoundStreamPlayerResource;
class CThreadObject;
class IMemoryAllocator;

// Request flag bits.
constexpr uint32_t kSegmentTail = 1u << 0;
constexpr uint32_t kSegmentNoEndPoint = 1u << 1;
constexpr uint32_t kSegmentLooping = 1u << 2;
constexpr uint32_t kSegmentStartOffset = 1u << 3;
constexpr uint32_t kSegmentFadeIn = 1u << 4;
constexpr uint32_t kSegmentFadeOutPending = 1u << 5;
constexpr uint32_t kSegmentStartConfirmed = 1u << 6;

// EnqueueSegment option bits.
constexpr uint32_t kSegmentEndRelative = 1u << 0;

// How long before the predecessor's remaining time reaches a waiting
// segment's pre-roll the segment is resumed (at pitch 0), covering the
// library's command latency.
constexpr uint32_t kSegmentReleaseLeadMs = 14;
// The smallest lead time SetLeadTime accepts.
constexpr int32_t kSegmentMinLeadTimeMs = 100;
// How long the exit drain waits for one player to stop before it releases
// the player anyway.
constexpr uint32_t kSegmentDrainLimitMs = 1000;

// Elapsed time of a segment that has no play position: the ticks since
// `*startTick` at 2^pitch speed are added to `*elapsedMs`; the fraction of a
// millisecond not consumed stays in `*startTick`.
void AdvanceSegmentClock(uint32_t* elapsedMs, uint32_t* startTick, uint32_t now, float pitch);
// What the predecessor has left before a waiting successor must be released:
// endMs - elapsedMs less the release lead (scaled by 2^pitch), 0 when not
// larger.
uint32_t SegmentReleaseRemaining(uint32_t endMs, uint32_t elapsedMs, float pitch);
// A looping segment's play position (samples): a tail wraps into the loop and
// counts the loops in `*loopCount`; a segment with a successor only takes the
// frozen count off. A loop length of 0 never wraps.
uint64_t SegmentLoopPosition(uint64_t position, uint32_t loopStart, uint32_t loopLength,
                             bool tail, uint32_t* loopCount);

struct SoundATStreamEngineDesc {
    CSoundDeviceResource* device = nullptr;
    int32_t playerCount = 2;  // 2..4
    int32_t leadTimeMs = 1000;
    int32_t acquireWordA = 0;
    int32_t acquireWordB = 0;
    int32_t threadPriority = 3;
    int32_t threadArgument = 0;
    // Tests: no thread; the caller runs the cycles (RunCycle).
    bool manualCycles = false;
};

class CSoundATStreamEngine final : public CSafeResource {
public:
    // A stream file that reads its first bytes from a memory cache.
    class CCachedSoundStreamFile final : public CSoundStreamFile {
    public:
        explicit CCachedSoundStreamFile(CCriticalSectionObject* lock) : m_lock(lock) {}
        int32_t Close(uint32_t* error) override;
        int32_t Read(void* buffer, uint32_t count, uint64_t offset, uint32_t* error) override;
        void OnFirstUse() override {}
        void OnLastUse() override {}
        bool SetCache(const void* pointer, uint32_t size);
        const void* GetCache(uint32_t* size) const;

    private:
        CCriticalSectionObject* m_lock;
        const uint8_t* m_cache = nullptr;
        uint32_t m_cacheSize = 0;
    };

    static CSoundATStreamEngine* Create(const SoundATStreamEngineDesc& desc,
                                        IMemoryAllocator* allocator);
    void Destroy() override;
    bool Start(int32_t acquireWordA, int32_t acquireWordB, int32_t threadPriority,
               int32_t threadArgument);
    void Shutdown();

    uint32_t Enqueue(uint64_t parent, uint64_t offset, uint64_t size, uint32_t preRollMs,
                     uint32_t durationMs, uint32_t playFlags, int32_t userWord);
    uint32_t EnqueueSegment(uint32_t options, uint64_t parent, uint64_t offset, uint64_t size,
                            const void* cache, uint32_t cacheSize, int32_t startOrPreRoll,
                            uint32_t sampleRate, uint32_t loopStartSamples,
                            uint32_t loopLengthSamples, uint32_t fadeInMs,
                            uint32_t previousFadeOutMs, uint32_t previousEndMs,
                            uint32_t playFlags, int32_t userWord);
    // Points a queued segment that has no player yet at another range; every
    // later segment is dropped. False when the predecessor has too little
    // time left for the pre-roll and lead time, or a later one has a player.
    bool ReplaceRequest(uint32_t id, uint64_t parent, uint64_t offset, uint64_t size,
                        uint32_t preRollMs, uint32_t durationMs, uint32_t playFlags,
                        int32_t userWord);
    bool RemoveRequest(uint32_t id, uint32_t fadeMs);
    void StopAll();
    // Every stopping player (and stopping segment with a player) fades out
    // over `fadeMs`; a stopping segment without a player is dropped.
    void FadeOutStopping(uint32_t fadeMs);
    bool SetLoop(uint32_t id, bool loop);
    bool SetTailLoop(bool loop);

    bool HasRequest(uint32_t id);
    bool CanEnqueue();
    bool IsIdle();
    uint32_t GetRequestId(int32_t index);
    int32_t GetUserWord(uint32_t id);
    int32_t GetRequestElapsed(uint32_t id);
    uint32_t GetRequestState(uint32_t id);
    bool GetFadeIn(uint32_t id, uint32_t* startMs, uint32_t* fadeMs, int32_t* curve);
    bool GetFadeOut(uint32_t id, uint32_t* atMs, uint32_t* fadeMs, int32_t* curve);
    bool IsCacheUnused(const void* pointer);
    // The segment's library status. Without a player (or when the library
    // fails) every field is 0 but the status word: 1 for a released segment,
    // 2 for a waiting one; a waiting segment's word also has bit 3. False
    // when the segment is not queued.
    bool GetRequestStatus(uint32_t id, qmsl::StreamCoreStatus* out);
    // The state bits and status of the segment released last, while it is
    // still queued with a player (0 / false otherwise).
    uint32_t GetPlayingState();
    bool GetPlayingStatus(qmsl::StreamCoreStatus* out);

    qmsl::CQmslStreamPlayer* AcquirePlayer();
    void ReleasePlayer(bool toStopping, CSafeResource* resource);

    void SetVolume(float active, float stopping);
    void SetPitch(float octaves);
    void SetEffectSend(float level);
    void SetLowPass(uint32_t hz);
    void SetOutputSelector(uint8_t selector);
    // Part 0..5 only.
    void SetPartVolume(uint32_t part, float level);
    void SetAllPartVolumes(const float levels[6]);
    void SetFaderAll(float level, uint32_t fadeMs);
    void PauseAll();
    void ResumeAll();
    // The library's suspend counter of every player.
    void SuspendAll();
    void UnsuspendAll();
    bool SetLeadTime(int32_t ms);

    float GetVolume() const { return m_volume; }
    float GetPitch() const { return m_pitch; }
    float GetEffectSend() const { return m_effectSend; }
    uint32_t GetLowPass() const { return m_lowPassHz; }
    // Player 0's fader level; 0 while not running or when it cannot be had.
    float GetFader();
    int32_t GetPlayerCount() const { return m_playerCount; }
    int32_t GetLeadTime() const { return m_running != 0 ? m_leadTimeMs : 0; }

    // One cycle of the engine thread (the thread sleeps 3 ms between them).
    void RunCycle();

private:
    struct Slot;
    struct Request;

    CSoundATStreamEngine() = default;
    ~CSoundATStreamEngine() override = default;

    static uint32_t ThreadMain(CThreadObject* thread, void* argument);
    void Cycle();
    void Drain();
    bool Usable() const;
    Request* Find(uint32_t id);
    Request* TakeFreeRequest();
    void Recycle(Request* request);
    void FreeSlot(Slot* slot);
    void StartSegment(Request* request, Slot* slot, uint32_t now);
    void ApplyAtOnce(uint32_t bits);
    uint32_t SlotBit(Slot* slot);

    CSoundDeviceResource* m_device = nullptr;
    IMemoryAllocator* m_allocator = nullptr;
    CCriticalSectionObject* m_lock = nullptr;
    CThreadObject* m_thread = nullptr;
    int32_t m_playerCount = 0;
    int32_t m_acquireWordA = 0;
    int32_t m_acquireWordB = 0;
    int32_t m_leadTimeMs = 0;
    int32_t m_running = 0;
    bool m_manualCycles = false;
    Slot* m_slots = nullptr;
    Slot* m_freeSlots = nullptr;
    Slot* m_stoppingSlots = nullptr;
    Slot* m_borrowed = nullptr;
    Request* m_requests = nullptr;
    Request* m_queue = nullptr;
    Request* m_stoppingRequests = nullptr;
    Request* m_freeRequests = nullptr;
    uint32_t m_nextId = 1;
    // The id of the segment released last.
    uint32_t m_playingId = 0;
    float m_volume = 1.0f;
    float m_pitch = 0.0f;
    float m_effectSend = 0.0f;
    uint32_t m_lowPassHz = 0;
    uint8_t m_outputSelector = 0;
    uint8_t m_paused = 0;
};

}  // namespace qmgl
