// Sound::VoiceSystem: spoken lines. It reads the index of the two voice
// packs at boot (first the counts, then the full indexes), loads single
// lines on demand into one of three voice channels, hands each loaded line
// to the stream voice pool (channel c is library channel mask 1 << c) and
// runs the channels' state machines every update step.
//
// Channel states: 0 idle, 1 loading, 2 loading and cancelled (the line is
// dropped on arrival), 3 loaded, 4 playing, 5 stopping (fading out: the
// line's bytes stay held until the library reports the channel idle; the
// channel counts as free, and a new line on it cuts the fade). Pause states: 0 running, 1
// pause requested, 2 paused, 3 resume requested; requests are carried out
// by the update while the channel plays. A line is dropped 60 s of
// unpaused time after it was requested.
//
// The library carries out a stop at its next update and its stream reader
// may read the line until then. A line stopped at once (Stop without fade,
// the 60-s cut, a new line on a playing channel) therefore leaves its
// channel idle and reusable at once, but its bytes move to a retiring list
// that the update (and Shutdown) releases once the library reports that
// channel idle.
//
// Ids and channel numbers are compared unsigned: a negative id is refused
// like one above 2030. The play operations replace the id through the
// voice-language table first (sound/language_tables.h).
//
// Thread rules: update thread only; the library pool locks its own calls.
#pragma once
#include <cstdint>
#include <vector>

#include "sound/voice/voice_pack.h"

namespace qmgl {
class CSoundDeviceResource;
class CSoundStreamVoicePoolResource;
}  // namespace qmgl
namespace qmsl {
class CQmslStreamVoicePool;
}

namespace Sound {

constexpr int32_t kVoiceChannelCount = 3;
// Seconds after its request at which a line is cut.
constexpr float kVoiceMaxAge = 60.0f;

// Channel states.
constexpr int32_t kVoiceIdle = 0;
constexpr int32_t kVoiceLoading = 1;
constexpr int32_t kVoiceCancelled = 2;
constexpr int32_t kVoiceLoaded = 3;
constexpr int32_t kVoicePlaying = 4;
constexpr int32_t kVoiceStopping = 5;
// Pause states.
constexpr int32_t kVoiceRunning = 0;
constexpr int32_t kVoicePauseRequested = 1;
constexpr int32_t kVoicePaused = 2;
constexpr int32_t kVoiceResumeRequested = 3;
// Channel flags.
constexpr uint32_t kVoiceFlag3D = 1u << 0;
constexpr uint32_t kVoiceFlagMode = 1u << 1;
constexpr uint32_t kVoiceFlagOption = 1u << 2;
constexpr uint32_t kVoiceFlagStartPending = 1u << 3;

struct VoicePlayParam {
    float volume;
    float pitch;     // octaves
    bool modeFlag;   // output selector 2 instead of 1
    bool optionFlag; // adds play flag 2
    int32_t word;    // kept with the channel
    float pan;

    void Init();
    // Only the first five fields.
    void InitBase();
};

struct VoicePlayParam3D {
    float volume;
    float pitch;
    bool modeFlag;    // output selector 2 instead of 3
    bool optionFlag;
    int32_t word;
    float position[4];
    float second[4];  // sent in the velocity place
    float nearDistance;
    float farDistance;

    void Init();
};

struct VoiceChannel {
    VoiceStreamResource* line;
    int32_t state;
    int32_t voiceId;
    float volume;
    float pitch;
    int32_t pauseState;
    int32_t word;
    uint32_t flags;
    float position[4];  // the pan in the first for a 2D line
    float second[4];
    float nearDistance;
    float farDistance;
    float age;
};

class VoiceSystem {
public:
    VoiceSystem();
    ~VoiceSystem();
    VoiceSystem(const VoiceSystem&) = delete;
    VoiceSystem& operator=(const VoiceSystem&) = delete;

    // Only while no device is held: references both, resets the channels.
    void Initialize(qmgl::CSoundDeviceResource* device, qmgl::CSoundStreamVoicePoolResource* pool);
    void Update(float stepSeconds);
    void Shutdown();

    // Boot: queues the 4-byte count reads of both packs.
    void LoadPackIndexes();
    // Step 1 of the update alone.
    void UpdatePackIndexes();
    // True once both full indexes were read (or failed).
    bool PackIndexesReady() const { return m_indexPhase == 0 && m_packIndex[1] != nullptr; }
    // Lets both indexes go, read or still loading: no line is found until
    // the next LoadPackIndexes. Lines already loaded play on.
    void ReleasePackIndexes();

    int32_t FindFreeChannel() const;
    int32_t FindChannel(int32_t voiceId) const;
    bool Prepare(int32_t c, int32_t id);
    bool Request(int32_t c, int32_t id);
    void Play(int32_t c, int32_t id, const VoicePlayParam& param);
    void Play3D(int32_t c, int32_t id, const VoicePlayParam3D& param);
    int32_t PlayOnFreeChannel(int32_t id, const VoicePlayParam& param);
    int32_t Play3DOnFreeChannel(int32_t id, const VoicePlayParam3D& param);
    void SetPlayParams(int32_t c, const VoicePlayParam& param);
    void SetPlayParams3D(int32_t c, const VoicePlayParam3D& param);
    void Stop(int32_t c, uint32_t fadeMs);
    void SetPaused(int32_t c, bool paused);
    void SetPosition(int32_t c, const float position[4]);
    void RefreshPositions();
    bool IsLoading(int32_t c) const;
    bool IsPlaying(int32_t c) const;
    bool IsPaused(int32_t c) const;
    void CancelLoad(int32_t c);
    void CancelAllLoads();

    void SetVolume(float volume);
    void SetVolumeScale(float scale);
    void SetPan(int32_t c, float pan);
    void SetPitch(int32_t c, float octaves);
    void SetLineVolume(int32_t c, float volume);

    bool HasLine(int32_t id) const;
    bool IdToPackEntry(int32_t id, int32_t* pack, uint32_t* entry) const;
    int32_t PackEntryToId(int32_t pack, uint32_t entry) const;
    uint32_t GetPackCount(int32_t pack) const;
    uint32_t GetEntryOffset(int32_t pack, uint32_t entry) const;
    uint32_t GetEntrySize(int32_t pack, uint32_t entry) const;
    const VoiceChannel* GetChannel(int32_t c) const;
    int32_t GetChannelVoiceId(int32_t c) const;
    void WaitWhilePlaying();

    float GetVolume() const { return m_volume; }
    float GetVolumeScale() const { return m_volumeScale; }
    int32_t GetIndexPhase() const { return m_indexPhase; }
    // Lines stopped at once whose bytes the library may still read.
    uint32_t GetRetiringCount() const { return static_cast<uint32_t>(m_retiring.size()); }
    qmgl::CSoundStreamVoicePoolResource* GetStreamPool() const { return m_pool; }

private:
    qmsl::CQmslStreamVoicePool* Pool() const;
    // The library status word of channel c; false when it cannot be had.
    bool LibraryStatus(int32_t c, uint32_t* state) const;
    bool LibraryPlaying(int32_t c) const;
    void ResetChannel(int32_t c);
    // Resets channel c after a stop without fade; its line waits in the
    // retiring list while a library is there to read it.
    void RetireLine(int32_t c);
    // Releases the retiring lines whose library channel reads idle (all of
    // them when `all`).
    void ReleaseRetired(bool all);
    void StartPending(int32_t c);
    // The channel a play call stores its parameters in: the remapped id's
    // line requested unless the channel already has it; null when refused.
    VoiceChannel* ClaimForPlay(int32_t c, int32_t id);
    void RefreshVolumes();
    void StoreParams(VoiceChannel& channel, const VoicePlayParam& param);
    void StoreParams3D(VoiceChannel& channel, const VoicePlayParam3D& param);
    VoicePackIndexResource* QueueIndex(int32_t pack, uint64_t length);
    bool EntryOf(int32_t pack, uint32_t entry, uint32_t* offset, uint32_t* size) const;

    qmgl::CSoundDeviceResource* m_device = nullptr;
    qmgl::CSoundStreamVoicePoolResource* m_pool = nullptr;
    VoicePackIndexResource* m_packIndex[kVoicePackCount] = {};
    // Entries of each full index; 0 until it is in.
    uint32_t m_packCount[kVoicePackCount] = {};
    VoiceChannel m_channels[kVoiceChannelCount];
    float m_volume = 1.0f;
    float m_volumeScale = 0.8f;
    int32_t m_indexPhase = 0;
    struct RetiringLine {
        VoiceStreamResource* line;
        int32_t channel;
    };
    std::vector<RetiringLine> m_retiring;
};

}  // namespace Sound
