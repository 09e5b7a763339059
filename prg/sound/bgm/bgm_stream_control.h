// Sound::BgmStreamControl: the music player of the sound system. It holds
// two identical channels (Sound::BgmChannel), each with its own library
// stream player; channel 0 is the one the game's BGM control drives, and
// the soundtrack screen cross-fades between both. It turns BGM ids into
// stream-set loads, applies the player's BGM volume option to both
// players, and stops all music (waiting for it) before a scene is torn
// down.
//
// BGM ids name files by rows of 400: 0-399 "BRV", 400-799 "OLT", 800-1199
// "QEP", 1200-1599 "JSA", 1600-1999 "CHR_ULM", 2000-2399 "DAB_VOLK",
// 2400-2799 "DAB_SUL", 2800-3199 "DAB_GRANWY", 3200-3599 "DAB_PELLIMARTO";
// the file number is the id less the row's base ("RES:/sound/bgm/
// %s_STR%03d.g1l"), after the voice-language remap.
//
// Thread rules: update thread only. StopAllAndWait blocks the caller for
// up to about a second.
#pragma once
#include <cstddef>
#include <cstdint>

#include "sound/bgm/bgm_channel.h"

namespace qmgl {
class CCriticalSectionObject;
class CSoundDeviceResource;
class IMemoryAllocator;
}  // namespace qmgl

namespace Sound {

class StreamsetDataResource;

constexpr int32_t kBgmChannels = 2;
// Every gain reaches the library as gain x 0.5 x the volume scale.
constexpr float kBgmGainHalf = 0.5f;
constexpr float kBgmDefaultVolumeScale = 0.8f;
constexpr float kBgmDefaultAuxScale = 0.8f;
// Ids that name a file: 0 .. 3599.
constexpr int32_t kBgmFileIds = 3600;
// Stop-all polls the players this often, this far apart.
constexpr int32_t kBgmStopAllPolls = 101;
constexpr uint32_t kBgmStopAllPollMs = 10;

// The stream file of a BGM id as it stands (no remap): false for an id
// outside 0-3599 or a buffer too small.
bool FormatBgmPath(int32_t id, char* out, size_t size);

class BgmStreamControl {
public:
    BgmStreamControl();
    ~BgmStreamControl();
    BgmStreamControl(const BgmStreamControl&) = delete;
    BgmStreamControl& operator=(const BgmStreamControl&) = delete;

    // Once, with the sound device (nothing while one is held): a library
    // stream player per channel, the defaults and the locks.
    void Initialize(qmgl::CSoundDeviceResource* device);
    void Update(float dtSeconds);
    // A new stream set of the (remapped) id, its header queued on loader 1,
    // with one reference for the caller; null for an id without a file or
    // when it cannot be made or queued.
    StreamsetDataResource* LoadStream(int32_t id);
    void SetBgmVolume(float volume, uint32_t fadeMs);
    void StopAllAndWait();
    void Shutdown();
    // BGM has nothing to load in advance.
    void LoadIndexes() {}
    bool IsLoaded() const { return true; }

    bool StartChannel(BgmChannel* channel);
    void SetVolumeScale(float scale, uint32_t fadeMs);
    void SetAuxScale(float scale, uint32_t fadeMs);
    void StopStreamsAndWait(bool keepFlag);
    int32_t GetUseCount();
    void IncrementUseCount();
    void DecrementUseCount();

    BgmChannel* GetChannel(int32_t index)
    {
        return index >= 0 && index < kBgmChannels ? &m_channels[index] : nullptr;
    }
    qmgl::CSoundDeviceResource* GetDevice() const { return m_device; }
    float GetBgmVolume() const { return m_bgmVolume; }
    float GetVolumeScale() const { return m_volumeScale; }
    float GetAuxScale() const { return m_auxScale; }
    bool IsMuted() const { return m_muted != 0; }
    void SetMuted(bool muted) { m_muted = muted ? 1 : 0; }
    bool IsStopAllRunning() const { return m_stopAllRunning != 0; }
    BgmChannel* GetStartingChannel() const { return m_startingChannel; }
    void SetStartingChannel(BgmChannel* channel) { m_startingChannel = channel; }
    // Polls the last stop-all made.
    int32_t GetLastStopPolls() const { return m_lastStopPolls; }

private:
    void WaitForPlayersToStop();

    qmgl::IMemoryAllocator* m_allocator = nullptr;
    qmgl::CSoundDeviceResource* m_device = nullptr;  // counted
    qmgl::CCriticalSectionObject* m_useLock = nullptr;   // guards m_useCount
    qmgl::CCriticalSectionObject* m_loadLock = nullptr;  // one LoadStream at a time
    BgmChannel m_channels[kBgmChannels];
    uint8_t m_stopAllRunning = 0;
    uint8_t m_muted = 0;
    float m_bgmVolume = 1.0f;
    float m_volumeScale = kBgmDefaultVolumeScale;
    float m_auxScale = kBgmDefaultAuxScale;
    int32_t m_useCount = 0;
    BgmChannel* m_startingChannel = nullptr;
    int32_t m_lastStopPolls = 0;
};

}  // namespace Sound
