// Sound::BgmChannel: one of the two music channels of the BGM stream
// control. It plays one BGM file at a time on its own library stream
// player: a request (Play) waits until the previous BGM has stopped, loads
// the BGM's stream set, starts the player once the set is ready, and then
// moves gain, trim gain, an auxiliary value, six part volumes and pitch
// along linear ramps from the update step.
//
// States, as the flags combine: idle; pending (an id waits to start);
// starting (play issued, waiting for state bit 0); playing; stopping (stop
// issued, waiting for state 0: a new request stays pending until then).
// Paused is a flag beside playing. Old and new BGM never overlap within one
// channel.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <map>

#include "sound/bgm/bgm_play_param.h"
#include "sound/bgm/bgm_stream_player.h"

namespace Sound {

class BgmStreamControl;
class StreamsetDataResource;

// Ids a channel accepts: 0 .. 3403.
constexpr uint32_t kBgmMaxChannelId = 3403;
// The ramp time from a start's first values to the requested ones.
constexpr uint32_t kBgmStartRampMs = 33;
// Ids whose stream length is remembered, so that a start position beyond
// the end starts just before it.
constexpr int32_t kBgmLengthFirstId = 1201;
constexpr int32_t kBgmLengthLastId = 1565;
// Start flags: volume and pitch given, position in milliseconds.
constexpr uint32_t kBgmPlayFlags = 0x4018;
// Output selector of every BGM start.
constexpr uint8_t kBgmOutputSelector = 3;

// Whole milliseconds of an update step (truncated; 0 for a step that is
// not positive).
uint32_t BgmStepMs(float dtSeconds);

// The ramps of a channel.
enum BgmRampIndex : int32_t {
    kBgmRampGain = 0,
    kBgmRampTrimGain = 1,
    kBgmRampAux = 2,
    kBgmRampPart0 = 3,  // parts 0-5: 3-8
    kBgmRampPitch = kBgmRampPart0 + kBgmParts,
    kBgmRampCount,
};

class BgmChannel {
public:
    BgmChannel();
    ~BgmChannel();
    BgmChannel(const BgmChannel&) = delete;
    BgmChannel& operator=(const BgmChannel&) = delete;

    // Requests a BGM; ids above 3403 (and negative ones) are ignored.
    void Play(int32_t id, const BgmPlayParam& param);
    void Stop(uint32_t fadeMs);
    void Pause(uint32_t fadeMs);
    void Resume(uint32_t fadeMs);
    void SetGain(float value, uint32_t timeMs);
    void SetTrimGain(float value, uint32_t timeMs);
    // Parts 0-5; others change nothing.
    void SetPartVolume(int32_t part, float value, uint32_t timeMs);
    void SetPitch(float octaves, uint32_t timeMs);
    void SetAuxValue(float value, uint32_t timeMs);
    // The art book's name for a part volume (a layer of the stream).
    void SetLayerGain(int32_t layer, float gain, uint32_t fadeMs) { SetPartVolume(layer, gain, fadeMs); }
    // The part volume's value in force (moving along its ramp); 0 outside
    // parts 0-5.
    float GetLayerGain(int32_t layer) const
    {
        return layer >= 0 && layer < kBgmParts ? m_ramps[kBgmRampPart0 + layer].current : 0.0f;
    }
    // The top-left n x n block of a matrix stored as rows of six floats.
    void SetOutputMatrix(const float* matrix, uint32_t n);
    void SetGainNow(float value);
    void SetTrimGainNow(float value);
    void SetPartVolumeNow(int32_t part, float value);
    void SetPitchNow(float octaves);
    // One stop with a fade, the channel's state untouched.
    void StopStream(uint32_t fadeMs);

    bool IsBusy() const;
    bool IsPlaying() const;
    bool IsActive() const;
    void Reset();
    void ClearPending();
    // Starts the pending request when its data is there; true when nothing
    // is left to do.
    bool StartPending();
    void Update(float dtSeconds);

    // The control, and the player its library calls go to.
    void Attach(BgmStreamControl* owner) { m_owner = owner; }
    BgmStreamControl* GetOwner() const { return m_owner; }
    LibraryBgmStreamPlayer& LibraryPlayer() { return m_library; }
    // Null puts the library player back (tests put a scripted one in).
    void UsePlayer(BgmStreamPlayer* player) { m_player = player != nullptr ? player : &m_library; }
    BgmStreamPlayer* GetPlayer() const { return m_player; }
    // Releases the stream set held.
    void ReleaseStreamData();

    int32_t GetLoadedId() const { return m_loadedId; }
    int32_t GetPendingId() const { return m_pendingId; }
    const BgmPlayParam& GetPendingParam() const { return m_pending; }
    bool IsStarting() const { return m_starting != 0; }
    bool IsStopping() const { return m_stopping != 0; }
    bool IsPaused() const { return m_paused != 0; }
    uint8_t GetLoop() const { return m_loop; }
    const BgmRamp& GetRamp(int32_t index) const { return m_ramps[index]; }
    StreamsetDataResource* GetStreamData() const { return m_streamData; }
    // The remembered length of an id in milliseconds, or a negative value.
    float GetRememberedLength(int32_t id) const;

private:
    float VolumeScale() const;
    void SendGain(float value);
    // The channel's pause is taken back silently before a new play or stop.
    void UnpauseSilently();
    void RememberLength();
    void AdvanceRamps(uint32_t dtMs);

    BgmStreamControl* m_owner = nullptr;
    StreamsetDataResource* m_streamData = nullptr;  // counted
    LibraryBgmStreamPlayer m_library;
    BgmStreamPlayer* m_player = &m_library;
    int32_t m_loadedId = -1;
    uint8_t m_stopIssued = 0;
    uint8_t m_loop = 0;
    int32_t m_pendingId = -1;
    BgmPlayParam m_pending;
    uint8_t m_starting = 0;
    uint8_t m_stopping = 0;
    uint8_t m_paused = 0;
    BgmRamp m_ramps[kBgmRampCount];
    std::map<int32_t, float> m_lengthMap;
};

}  // namespace Sound
