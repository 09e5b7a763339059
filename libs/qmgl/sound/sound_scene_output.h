// qmgl::ISoundSceneOutput: everything a sound scene asks of the sound
// library, and nothing more: the engine's listener and reverb, the voice
// pool's voices, and stream players. The game's scenes talk to the library
// through CSoundSceneLibraryOutput; tests drive a scene through a recording
// output, so that voice ends and stream fades happen when the test says so
// and never depend on the library's threads.
//
// Voice handles are the voice pool's (0 names no voice). Results are the
// library's: 0 is success. Stream player state bit 0 means busy (playing or
// still fading out).
//
// Thread rules: called from the scene's thread only (the game update thread).
#pragma once
#include <cstdint>

namespace qmsl {
struct QmslListener;
struct QmslReverbSettings;
struct QmslVoicePlayParams;
struct QmslVoicePlayParams3D;
struct StreamPlayParams;
struct StreamStopParams;
struct StreamPartVolume;
}  // namespace qmsl

namespace qmgl {

class CSoundStreamResource;
class IMemoryAllocator;

// Stream player state bit: playing or still fading out.
constexpr uint32_t kSceneStreamPlayerBusy = 1;

// One stream player of a scene.
class ISoundSceneStreamPlayer {
public:
    virtual uint32_t GetState() = 0;
    // Plays the stream that starts `offset` bytes into the set's container.
    virtual int32_t Play(CSoundStreamResource* set, uint32_t offset, const qmsl::StreamPlayParams& params) = 0;
    virtual int32_t SetLoop(bool loop) = 0;
    virtual int32_t SetVolume(float level, uint32_t fadeMs) = 0;
    virtual int32_t Stop(const qmsl::StreamStopParams& params) = 0;
    virtual int32_t SetPartVolumes(uint32_t count, const qmsl::StreamPartVolume* pairs, uint32_t fadeMs) = 0;
    // Lets the player go; the scene never touches it again.
    virtual void Release() = 0;

protected:
    ~ISoundSceneStreamPlayer() = default;
};

class ISoundSceneOutput {
public:
    // False when there is no engine (the listener stays as it was).
    virtual bool GetListener(qmsl::QmslListener* out) = 0;
    virtual void SetReverb(const qmsl::QmslReverbSettings& settings, float level) = 0;
    virtual bool GetReverb(qmsl::QmslReverbSettings* settings, float* level) = 0;

    virtual int32_t Play(uint32_t flags, const qmsl::QmslVoicePlayParams& params, uint32_t* handle) = 0;
    virtual int32_t Play3D(uint32_t flags, const qmsl::QmslVoicePlayParams3D& params, uint32_t* handle) = 0;
    // The voice's state (0: ended); a failed query gives non-zero.
    virtual int32_t GetVoiceState(uint32_t handle, uint32_t* state) = 0;
    virtual int32_t SetVoiceVolume(uint32_t handle, float volume) = 0;
    virtual int32_t SetVoicePitch(uint32_t handle, float octaves) = 0;
    // Moves a 3D voice (position only).
    virtual int32_t SetVoicePosition(uint32_t handle, const float position[4]) = 0;
    // Stops with the stop words (mode, 0).
    virtual void StopVoice(uint32_t handle, uint32_t mode) = 0;
    virtual void ReleaseVoice(uint32_t handle) = 0;

    // A new stream player, or null.
    virtual ISoundSceneStreamPlayer* CreateStreamPlayer(IMemoryAllocator* allocator) = 0;

protected:
    ~ISoundSceneOutput() = default;
};

}  // namespace qmgl
