// Building blocks of qmgl::CSoundATStreamPlayer, the single-stream player
// that borrows its library player from a segment stream engine and runs its
// own volume, pitch, part and pause fades in 10-50 ms steps: the fade ramp,
// the checks of a play request, the container entry lookup and the segment
// header test (this player plays plain streams only).
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmsl/stream/stream_command.h"

namespace qmsl {
class CQmslStreamPlayer;
struct StreamPlayParamsCompact;
}

namespace qmgl {

class CCriticalSectionObject;
class CSoundATStreamEngine;
class CSoundDeviceResource;
class CSoundStreamResource;
class CThreadObject;
class IMemoryAllocator;

// Play results.
constexpr int32_t kSegmentPlayOk = 1;
constexpr int32_t kSegmentPlayBadParts = -5;
// Bytes of a segment stream header.
constexpr uint32_t kSegmentHeaderBytes = 64;

struct SoundATStreamPlayerDesc {
    CSoundDeviceResource* device = nullptr;
    uint32_t headerBufferSize = 2048;  // rounded up to 2048
    uint32_t playerCount = 2;          // 2..4
    int32_t acquireWordA = 0;
    int32_t acquireWordB = 0;
    int32_t threadPriority = 3;
    int32_t threadArgument = 0;
};

// States of the player.
constexpr int32_t kSegmentPlayerShutDown = 0;
constexpr int32_t kSegmentPlayerIdle = 1;
constexpr int32_t kSegmentPlayerLoading = 2;
constexpr int32_t kSegmentPlayerPlaying = 3;

class CSoundATStreamPlayer final : public CSafeResource {
public:
    static CSoundATStreamPlayer* Create(const SoundATStreamPlayerDesc& desc,
                                        IMemoryAllocator* allocator);
    void Destroy() override;
    // Creates the engine, the lock and the thread of a player that has none
    // of them (false when any exists or one cannot be made); a table given
    // replaces the player's own, with `desc.playerCount` records.
    bool Start(const SoundATStreamPlayerDesc& desc, uint32_t* table);

    // Plays entry `index` of the container; replaces a running play (with
    // `handOverMs` != 0 the old stream fades out on another player). 1, or
    // -5 for bad part pairs.
    int32_t PlayEntry(CSoundStreamResource* resource, uint32_t index,
                      const qmsl::StreamPlayParams& params, int32_t tag, uint32_t handOverMs = 0);
    int32_t Play(CSoundStreamResource* resource, uint32_t index,
                 const qmsl::StreamPlayParams& params, int32_t tag)
    {
        return PlayEntry(resource, index, params, tag, 0);
    }
    // A compact record: its flags (with effect send and low-pass given as
    // 0), volume, pitch, start position, loop count, fade-in curve and output
    // selector; no fade-in time and no part volumes.
    int32_t PlayCompact(CSoundStreamResource* resource, uint32_t index,
                        const qmsl::StreamPlayParamsCompact& compact, int32_t tag);
    int32_t PlayCompactHandover(CSoundStreamResource* resource, uint32_t index,
                                const qmsl::StreamPlayParamsCompact& compact,
                                uint32_t handOverMs, int32_t tag);
    // Loops endlessly or plays once, at the running volume and pitch.
    int32_t PlaySimple(CSoundStreamResource* resource, uint32_t index, bool loop, int32_t tag);
    // Drops a pending play and stops the current one. With option bit 0 the
    // engine's stopping players (earlier hand-overs) fade out over `fadeMs`
    // too.
    bool Stop(uint32_t fadeMs, int32_t modeWord = 0, uint32_t options = 0);
    bool Pause(uint32_t fadeMs);
    bool Resume(uint32_t fadeMs);
    bool SetVolume(float level, uint32_t fadeMs);
    bool SetPitch(float octaves, uint32_t fadeMs);
    bool SetEffectSend(float level);
    bool SetLowPass(uint32_t hz);
    // With a play pending only that play's loop count changes.
    bool SetLoopCount(int32_t count);
    bool SetLoop(bool loop);
    // Straight to every player of the engine.
    bool SetFader(float level, uint32_t fadeMs);
    // Parts 0-3 change while playing; 4 and 5 only through a new play.
    bool SetPartVolume(uint32_t part, float level, uint32_t fadeMs);
    bool SetPartVolumes(uint32_t count, const qmsl::StreamPartVolume* pairs, uint32_t fadeMs);
    bool SetAllPartVolumes(const float levels[6], uint32_t fadeMs);
    int32_t GetPlayerState();
    void SetPlayTag(int32_t tag);
    int32_t GetPlayTag();
    // The status and state bits of the play: a pending play reports 3 (11
    // when it starts paused), loading 3, playing the library player's; a
    // pending pause sets bit 3, a pending resume clears it; idle false / 0.
    bool GetStatus(qmsl::StreamCoreStatus* out);
    uint32_t GetState();
    // Word 3 of the first table record whose word 0 is `id` and word 1 is 1;
    // -1 for id 0 or none. The player only reads the table.
    int32_t FindTableEntry(int32_t id);
    // Reads the 64 header bytes at the offset of the entry the player set
    // up last (0 before any) through `resource`'s stream file: true when
    // they are a segment header or cannot be read.
    bool IsSegmentStream(CSoundStreamResource* resource);
    uint32_t* Table() const { return m_table; }
    uint32_t TableCount() const { return m_tableCount; }
    // Plays that reached the library since creation (for tests).
    uint32_t PlaysStarted();
    // The library player lent for the current play, or null (for tests).
    qmsl::CQmslStreamPlayer* BorrowedPlayer();
    CSoundATStreamEngine* Engine() const { return m_engine; }

    // A value that moves linearly (curve 1) or along a curve over a fade,
    // timed by the tick count passed in.
    struct FadeRamp {
        int32_t curve = 0;  // 0 at rest, 1 linear, 2 sine, 3 square, 4 S-curve
        uint32_t durationMs = 0;
        uint32_t startTick = 0;
        float from = 0.0f;
        float to = 0.0f;
        float current = 0.0f;
        uint8_t restart = 0;

        // At rest at `value`.
        void SetAtOnce(float value);
        // A linear fade from the current value to `target` over `fadeMs`
        // (at once when 0); it starts at the next step.
        void StartFade(float target, uint32_t fadeMs);
        // Advances to `now`; true when the value changed.
        bool Step(uint32_t now);
        // While the stream is paused: the value reached so far becomes the
        // start and the rest of the time the duration, so the fade goes on
        // from there once steps resume.
        void Freeze(uint32_t now);
        bool Running() const { return durationMs != 0; }
        void SetCurveValue(float x);
    };

    // -5 when a pair names a part above 5 or the same part twice, else 1.
    static int32_t CheckPartPairs(const qmsl::StreamPlayParams& params);
    // True for a segment stream header ("ATSP" or "ATSL", any version).
    static bool IsSegmentHeader(const uint8_t* bytes, uint32_t size);
    // The file offset of entry `index` of a "_L1G" container header of
    // `size` bytes: the header size plus the entry's offset word; false
    // when the header does not hold the entry.
    static bool EntryHeaderOffset(const uint8_t* header, uint32_t size, uint32_t index,
                                  uint64_t* offset);
    // The engine's segment option bits for a public option word.
    static uint32_t MapOptions(uint32_t options);
    static void SeedRand(uint32_t seed) { s_seed = seed; }
    static int32_t Rand();

private:
    CSoundATStreamPlayer() = default;
    ~CSoundATStreamPlayer() override = default;
    static uint32_t ThreadMain(CThreadObject* thread, void* argument);
    void Pass();
    void Shutdown();
    // Settings still pending that take effect at once become part of the
    // play record `play` (parts into `parts`, room for six) and leave the
    // command bits. Lock held.
    void FoldIntoPlay(qmsl::StreamPlayParams* play, qmsl::StreamPartVolume* parts);
    bool Refused(uint32_t fadeMs) const;
    // Has the library carry out the commands of the borrowed player now.
    void ApplyAtOnce(qmsl::CQmslStreamPlayer* borrowed);
    // The state bits (and with `status` the status) GetState and GetStatus
    // report; false when idle or shut down. Lock held.
    bool Report(uint32_t* state, qmsl::StreamCoreStatus* status);

    static uint32_t s_seed;

    CSoundDeviceResource* m_device = nullptr;
    IMemoryAllocator* m_allocator = nullptr;
    CSoundATStreamEngine* m_engine = nullptr;
    CCriticalSectionObject* m_lock = nullptr;
    CThreadObject* m_thread = nullptr;
    class NativeEvent* m_event = nullptr;
    uint8_t* m_headerBuffer = nullptr;
    uint32_t m_headerBufferSize = 0;
    // File offset of the entry header the last pass read.
    uint64_t m_headerOffset = 0;
    qmsl::CQmslStreamPlayer* m_borrowed = nullptr;
    int32_t m_playTag = 0;
    int32_t m_state = kSegmentPlayerShutDown;
    uint32_t m_playsStarted = 0;
    // The command block.
    uint32_t m_commands = 0;
    CSoundStreamResource* m_pendingResource = nullptr;
    uint32_t m_pendingIndex = 0;
    qmsl::StreamPlayParams m_pendingPlay;
    qmsl::StreamPartVolume m_pendingParts[qmsl::kStreamParts];
    uint32_t m_pendingHandOver = 0;
    int32_t m_pendingTag = 0;
    uint32_t m_stopFade = 0;
    int32_t m_stopMode = 0;
    uint32_t m_stopOptions = 0;
    float m_volume = 1.0f;
    uint32_t m_volumeFade = 0;
    float m_pitch = 0.0f;
    uint32_t m_pitchFade = 0;
    float m_effectSend = 0.0f;
    uint32_t m_lowPassHz = 0;
    int32_t m_loopCount = 0;
    float m_partLevels[qmsl::kStreamParts] = {};
    uint32_t m_partFades[qmsl::kStreamParts] = {};
    uint32_t m_pauseFade = 0;
    uint32_t m_resumeFade = 0;
    FadeRamp m_volumeRamp;
    FadeRamp m_pitchRamp;
    float m_sendValue = 0.0f;
    uint32_t m_lowPassValue = 0;
    FadeRamp m_partRamps[qmsl::kStreamParts];
    FadeRamp m_pauseRamp;
    // playerCount records of five words; nothing in the player writes them.
    uint32_t* m_table = nullptr;
    uint32_t m_tableCount = 0;
};

}  // namespace qmgl
