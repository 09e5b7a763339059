// qmgl::CSoundScene: the run-time side of one sound layout. One block holds
// the scene and a state record for every sound source, zone and stream
// area of the layout, the bank slot table, the stream source table, the
// stream channels and stream players. Sources play through the voice pool,
// streamed ambience through library stream players, reverb through the
// engine.
//
// This part holds creation, shape preparation, the control operations and
// the queries; the per-step update is built on top of it.
//
// Thread rules: no lock of its own; the owner calls everything from the game
// update thread. Stream set counts change under the reference-count lock.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"
#include "qmgl/sound/sound_scene_library_output.h"
#include "qmgl/sound/sound_shape_geometry.h"
#include "qmsl/engine/engine_types.h"

namespace qmsl {
struct StreamPartVolume;
}

namespace qmgl {

class CSoundDeviceResource;
class CSoundLayoutData;
class CSoundStreamResource;
class CSoundVoicePoolResource;
class IMemoryAllocator;

// Listeners the several-listener form serves.
constexpr int32_t kSoundSceneListeners = 4;
// Part volumes of a stream channel.
constexpr int32_t kSoundChannelParts = 6;
// A bank slot byte that names no bank.
constexpr uint8_t kUnsetBankByte = 255;

// State flag bits shared by sources, zones and areas.
constexpr uint32_t kStateEnabled = 1u << 0;
constexpr uint32_t kStateIdentity = 1u << 24;
constexpr uint32_t kStateInvalid = 1u << 30;
// Source state bits.
constexpr uint32_t kSourceVoiceEnded = 1u << 17;
constexpr uint32_t kSourceNoVoice = 1u << 18;

// {current, target, remaining ms}: moves linearly to the target.
struct S_SOUND_FADER {
    float current = 1.0f;
    float target = 1.0f;
    uint32_t remainingMs = 0;

    // target = value; with 0 ms also current = value.
    void Set(float value, uint32_t ms);
};

struct S_SOUND_SOURCE_STATE {
    const S_SOUND_SOURCE_RECORD* record = nullptr;
    uint32_t flags = 0;
    uint64_t user = 0;
    uint32_t voices[kSoundSceneListeners] = {};
    uint32_t holdMs[kSoundSceneListeners] = {};
    S_SOUND_FADER enable;
    S_SOUND_FADER volume;
    soundshape::S_SOUND_SHAPE shape;
};

struct S_SOUND_ZONE_STATE {
    const S_SOUND_ZONE_RECORD* record = nullptr;
    uint32_t flags = 0;
    uint64_t user = 0;
    uint32_t voice = 0;
    uint32_t holdMs[kSoundSceneListeners] = {};
    soundshape::S_SOUND_SHAPE shape;
};

struct S_SOUND_AREA_STATE {
    const S_SOUND_AREA_RECORD* record = nullptr;
    uint32_t flags = 0;
    uint64_t user = 0;
    float distances[kSoundSceneListeners] = {-1.0f, -1.0f, -1.0f, -1.0f};
    soundshape::S_SOUND_SHAPE shape;
};

struct S_SOUND_STREAM_PLAYER;

struct S_SOUND_STREAM_CHANNEL {
    float parts[kSoundChannelParts] = {1, 1, 1, 1, 1, 1};
    int32_t defaultSource = -1;
    float defaultGain = 1.0f;
    uint32_t defaultFadeMs = 0;
    S_SOUND_AREA_STATE* area = nullptr;  // null: the default stream
    uint32_t outsideMs = 0;
    S_SOUND_STREAM_PLAYER* active = nullptr;
    S_SOUND_STREAM_PLAYER* fading = nullptr;
};

struct S_SOUND_STREAM_PLAYER {
    ISoundSceneStreamPlayer* player = nullptr;  // null: could not be made
    S_SOUND_STREAM_CHANNEL* channel = nullptr;
    S_SOUND_AREA_STATE* area = nullptr;
    CSoundStreamResource* set = nullptr;
    int32_t streamIndex = -1;  // -1: idle
};

struct S_SOUND_STREAM_SOURCE {
    CSoundStreamResource* set = nullptr;
    int32_t streamIndex = -1;
};

struct S_SOUND_AMBIENT_SLOT {
    uint32_t voice = 0;
    int32_t defaultBankSlot = -1;
    int32_t defaultSound = -1;
    int32_t bankSlot = -1;
    int32_t sound = -1;
    int32_t zone = -1;
};

class CSoundScene;
// A listener that may hear a source in the several-listener update.
struct S_SOUND_LISTENER_CANDIDATE {
    int32_t listener;
    float distance;
};
// Several-listener callbacks. The mask callback answers the listeners
// (bit j: listener j) that may hear a source; negative keeps all. The
// choice callback answers the candidates (bit k: candidates[k]) that play;
// its bit 16 asks for retrigger mode 0 in the next step, else bit 17 for
// mode 1; negative leaves the choice to the record.
using SoundListenerMaskCallback = int32_t (*)(CSoundScene* scene, int32_t source, int32_t listeners);
using SoundListenerChoiceCallback = int32_t (*)(CSoundScene* scene, int32_t source,
                                               const S_SOUND_LISTENER_CANDIDATE* candidates, int32_t count);

class CSoundScene final : public CResource {
public:
    // One reference, or null (nothing left allocated) without a device, a
    // voice pool holder or layout data, without memory, or when a stream
    // player cannot be made. A null allocator means the engine context's.
    static CSoundScene* Create(CSoundDeviceResource* device, CSoundVoicePoolResource* pool,
                               CSoundLayoutData* layout, IMemoryAllocator* allocator);
    // The same on an output of the caller's (which must outlive the scene);
    // null without an output.
    static CSoundScene* Create(ISoundSceneOutput* output, CSoundLayoutData* layout, IMemoryAllocator* allocator);
    // The block Create allocates for `layout`; 0 when it cannot be had.
    static uint64_t GetRequiredSize(const CSoundLayoutData* layout);

    // Tears the scene down, frees its block, then drops its layout reference.
    void Destroy() override;

    bool Start(uint32_t fadeMs);
    bool Stop(uint32_t fadeMs);

    bool EnableSource(int32_t index, uint32_t fadeMs);
    bool DisableSource(int32_t index, uint32_t fadeMs);
    bool EnableZone(int32_t index);
    bool DisableZone(int32_t index);
    bool EnableArea(int32_t index);
    bool DisableArea(int32_t index);

    bool SetBankSlot(int32_t slot, uint8_t first, uint8_t second);
    bool SetStreamSource(int32_t index, CSoundStreamResource* set, int32_t streamIndex);
    // Pairs {part id, level}: ids below 6 set the channel's part volume; all
    // pairs go at once to the channel's active and fading players.
    bool SetChannelPartVolumes(int32_t channel, uint32_t count, const qmsl::StreamPartVolume* pairs);
    bool SetSourceGain(float value, uint32_t ms);
    bool SetStreamGain(float value, uint32_t ms);
    bool SetStreamVolume(float value, uint32_t ms);
    bool SetPitchOffset(float value, uint32_t ms);
    bool SetSourceVolume(int32_t index, float value, uint32_t ms);
    bool SetSourceUserData(int32_t index, uint64_t value);
    bool SetZoneUserData(int32_t index, uint64_t value);
    bool SetAreaUserData(int32_t index, uint64_t value);
    uint64_t GetSourceUserData(int32_t index) const;
    uint64_t GetZoneUserData(int32_t index) const;
    uint64_t GetAreaUserData(int32_t index) const;
    void SetCallbacks(SoundListenerMaskCallback mask, SoundListenerChoiceCallback choice);
    bool StopAmbient(int32_t slot);

    // One step of `elapsedMs` (the update). False without layout data; does
    // nothing while the scene is not running.
    bool Update(uint32_t elapsedMs);
    // The step for one to four listeners besides the engine's own: voices,
    // zones, reverb and ambient loops per listener; stream areas and
    // channels are left alone. False without layout data or listeners.
    bool UpdateMulti(uint32_t elapsedMs, const qmsl::QmslListener* listeners, int32_t count);
    // Starts a voice for source `index` at gain `gain`; false when it cannot.
    bool StartSourceVoice(int32_t index, float gain, uint32_t* handle);
    // Refreshes a playing voice of source `index` with the current pitch offset.
    bool UpdateSourceVoice(int32_t index, uint32_t handle, float gain);
    // The reverb of zone `zone` (-1: the layout's default) as the new target.
    bool SetReverbTarget(int32_t zone);
    void StepReverb(uint32_t elapsedMs);
    // Ambient category `slot` plays the loop of zone `zone` (-1: its default).
    void UpdateAmbient(int32_t slot, int32_t zone);
    // The listener the last update read from the engine.
    const qmsl::QmslListener& GetListener() const { return m_listener; }

    uint32_t GetStatus() const;
    uint32_t GetSourceStatus(int32_t index) const;
    uint32_t GetZoneStatus(int32_t index) const;
    uint32_t GetAreaStatus(int32_t index) const;
    bool GetSourcePosition(int32_t index, Math::Vector4* point) const;
    bool GetZonePosition(int32_t index, Math::Vector4* point) const;
    bool GetAreaPosition(int32_t index, Math::Vector4* point) const;
    // Where a voice of source `index` would start for the current listener;
    // false out of range, for an invalid or non-positional record, or when
    // the position cannot be computed.
    bool GetSourceSoundPosition(int32_t index, Math::Vector4* point) const;
    bool IsInsideZone(int32_t index, const Math::Vector4& point) const;
    const void* GetSourceBlock(int32_t index, int32_t* count) const;
    const void* GetZoneBlock(int32_t index, int32_t* count) const;
    const void* GetAreaBlock(int32_t index, int32_t* count) const;
    const void* GetExtraBlock(int32_t* count) const;

    int32_t GetSourceCount() const { return m_sourceCount; }
    int32_t GetZoneCount() const { return m_zoneCount; }
    int32_t GetAreaCount() const { return m_areaCount; }
    int32_t GetChannelCount() const { return m_channelCount; }
    int32_t GetBankSlotCount() const { return m_bankSlotCount; }
    int32_t GetStreamSourceCount() const { return m_streamSourceCount; }
    bool IsRunning() const { return (m_flags & kRunning) != 0; }
    const S_SOUND_SOURCE_STATE* GetSourceState(int32_t index) const;
    const S_SOUND_ZONE_STATE* GetZoneState(int32_t index) const;
    const S_SOUND_AREA_STATE* GetAreaState(int32_t index) const;
    const S_SOUND_STREAM_CHANNEL* GetChannel(int32_t index) const;
    const S_SOUND_STREAM_SOURCE* GetStreamSource(int32_t index) const;
    const S_SOUND_AMBIENT_SLOT& GetAmbientSlot(int32_t slot) const { return m_ambient[slot]; }
    const uint8_t* GetBankSlot(int32_t slot) const;
    const S_SOUND_FADER& GetMasterFader() const { return m_master; }
    const S_SOUND_FADER& GetSourceGainFader() const { return m_sourceGain; }
    const S_SOUND_FADER& GetStreamGainFader() const { return m_streamGain; }
    const S_SOUND_FADER& GetStreamVolumeFader() const { return m_streamVolume; }
    const S_SOUND_FADER& GetPitchFader() const { return m_pitch; }
    const float* GetReverbTarget() const { return m_reverbTarget; }
    float GetReverbLevel() const { return m_reverbLevel; }
    int32_t GetReverbZone() const { return m_reverbZone; }
    uint32_t GetListenerOptionBits() const { return m_optionBits; }
    const int32_t* GetListenerList(int32_t list) const { return m_lists[list]; }

private:
    static constexpr uint32_t kRunning = 1u << 0;

    CSoundScene() = default;
    ~CSoundScene() override = default;

    static CSoundScene* CreateOn(ISoundSceneOutput* output, CSoundDeviceResource* device,
                                 CSoundVoicePoolResource* pool, CSoundLayoutData* layout,
                                 IMemoryAllocator* allocator);
    bool Prepare();
    void LayOut(uint8_t* block);
    void StopNow();
    void Teardown();
    void StopVoice(uint32_t* handle, uint32_t mode);
    void StopStreamPlayer(S_SOUND_STREAM_PLAYER* player);
    bool Position(const soundshape::S_SOUND_SHAPE& shape, uint32_t flags, Math::Vector4* point) const;
    // Voice start and refresh against `listener`; `frame` (null: none) then
    // carries the position into the engine listener's frame.
    bool StartVoice(S_SOUND_SOURCE_STATE* source, uint32_t* handle, float gain, float pitch,
                    const qmsl::QmslListener& listener, const Math::Matrix44* frame);
    bool UpdateVoice(S_SOUND_SOURCE_STATE* source, uint32_t handle, float gain, float pitch, bool* beyond,
                     const qmsl::QmslListener& listener, const Math::Matrix44* frame);
    bool SoundPosition(const S_SOUND_SOURCE_STATE& source, const qmsl::QmslListener& listener,
                       Math::Vector4* position, bool* beyond) const;
    void CheckVoices(S_SOUND_SOURCE_STATE& source);
    bool StepEnableFade(S_SOUND_SOURCE_STATE& source, uint32_t dt);
    void UpdateSources(uint32_t dt, float gain, float pitch);
    void UpdateSourcesMulti(uint32_t dt, float gain, float pitch, const qmsl::QmslListener* listeners,
                            int32_t count, const Math::Matrix44* frames);
    void EvaluateSourceMulti(int32_t index, float gain, float pitch,
                             const qmsl::QmslListener* listeners, int32_t count, const Math::Matrix44* frames);
    void UpdateZones(uint32_t dt, int32_t* reverbZone, int32_t ambientZones[kSoundAmbientCategories]);
    void UpdateZonesMulti(uint32_t dt, const qmsl::QmslListener* listeners, int32_t count,
                          int32_t reverbZones[kSoundSceneListeners],
                          int32_t ambientZones[kSoundSceneListeners][kSoundAmbientCategories]);
    int32_t ChooseAmongListeners(const int32_t* perListener, int32_t count, uint32_t firstBit, bool allMustHave,
                                 const int32_t* order) const;
    // Master fade and the other faders; false when the fade-out ended the scene.
    bool StepFaders(uint32_t elapsedMs);
    void StepReverbAndAmbient(uint32_t elapsedMs, int32_t reverbZone, const int32_t* ambientZones);
    void UpdateAreas(uint32_t dt, float streamGain);
    void PushReverb(const float* settings, float level);
    float EntryGain(const S_SOUND_STREAM_PLAYER* player, int32_t channel) const;
    void HousekeepPlayers();
    void UpdateChannel(int32_t c, S_SOUND_AREA_STATE* chosen, float gain);
    void FadeOut(S_SOUND_STREAM_CHANNEL& channel, S_SOUND_STREAM_PLAYER* old, int32_t c,
                 const S_SOUND_CHANNEL_ENTRY* next, float gain);
    bool PlayLoop(int32_t bankSlot, int32_t sound, float gain, float pitch, uint32_t* handle);

    IMemoryAllocator* m_allocator = nullptr;
    // The library output of a scene made on a device; m_output names it
    // or the caller's output.
    CSoundSceneLibraryOutput m_library;
    ISoundSceneOutput* m_output = nullptr;
    CSoundLayoutData* m_layout = nullptr;
    uint32_t m_flags = 0;
    qmsl::QmslListener m_listener{};
    float m_reverbCurrent[kSoundReverbSettingCount] = {};
    float m_reverbTarget[kSoundReverbSettingCount] = {};
    float m_reverbLevel = 0.0f;
    float m_reverbTargetLevel = 0.0f;
    uint32_t m_reverbLengthMs = 0;
    uint32_t m_reverbElapsedMs = 0;
    int32_t m_defaultPreset = -1;
    float m_defaultLevel = 0.0f;
    int32_t m_defaultTimeMs = 1000;
    int32_t m_reverbZone = -1;
    S_SOUND_AMBIENT_SLOT m_ambient[kSoundAmbientCategories];
    S_SOUND_STREAM_CHANNEL* m_channels = nullptr;
    int32_t m_channelCount = 0;
    S_SOUND_STREAM_PLAYER* m_players = nullptr;
    int32_t m_playerCount = 0;
    S_SOUND_FADER m_master;
    S_SOUND_FADER m_sourceGain;
    S_SOUND_FADER m_streamGain;
    S_SOUND_FADER m_streamVolume;
    S_SOUND_FADER m_pitch{0.0f, 0.0f, 0};
    uint8_t* m_bankSlots = nullptr;
    int32_t m_bankSlotCount = 0;
    S_SOUND_STREAM_SOURCE* m_streamSources = nullptr;
    int32_t m_streamSourceCount = 0;
    S_SOUND_SOURCE_STATE* m_sources = nullptr;
    int32_t m_sourceCount = 0;
    S_SOUND_ZONE_STATE* m_zones = nullptr;
    int32_t m_zoneCount = 0;
    S_SOUND_AREA_STATE* m_areas = nullptr;
    int32_t m_areaCount = 0;
    SoundListenerMaskCallback m_maskCallback = nullptr;
    SoundListenerChoiceCallback m_choiceCallback = nullptr;
    uint32_t m_optionBits = 0x1110;
    int32_t m_lists[3][kSoundListenerListLength] = {{0, -1, -1, -1}, {0, -1, -1, -1}, {-1, -1, -1, -1}};
};

}  // namespace qmgl
