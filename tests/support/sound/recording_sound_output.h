// A sound scene output that records what the scene asks of the library and
// answers from state the test sets: voices play until the test ends them,
// stream players stay busy after a stop until the test finishes their fade,
// the listener is whatever the test scripts. Nothing runs on another thread,
// so scene tests are deterministic.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "qmgl/sound/sound_scene_output.h"
#include "qmsl/engine/engine_types.h"
#include "qmsl/stream/stream_command.h"

namespace testsupport {

class RecordingStreamPlayer final : public qmgl::ISoundSceneStreamPlayer {
public:
    struct PlayCall {
        qmgl::CSoundStreamResource* set;
        uint32_t offset;
        uint32_t flags;
        uint32_t fadeInMs;
        float volume;
        uint32_t partCount;
    };
    uint32_t GetState() override { return busy ? qmgl::kSceneStreamPlayerBusy : 0; }
    int32_t Play(qmgl::CSoundStreamResource* set, uint32_t offset, const qmsl::StreamPlayParams& params) override;
    int32_t SetLoop(bool on) override;
    int32_t SetVolume(float level, uint32_t fadeMs) override;
    int32_t Stop(const qmsl::StreamStopParams& params) override;
    int32_t SetPartVolumes(uint32_t count, const qmsl::StreamPartVolume* pairs, uint32_t fadeMs) override;
    void Release() override { released = true; }

    // The fade-out (or the stream) ended: the player is no longer busy.
    void Finish() { busy = false; }

    bool busy = false;
    bool loop = false;
    bool released = false;
    bool failPlay = false;  // Play answers an error
    float volume = 0.0f;
    std::vector<PlayCall> plays;
    std::vector<qmsl::StreamStopParams> stops;
    std::vector<qmsl::StreamPartVolume> parts;
};

class RecordingSoundOutput final : public qmgl::ISoundSceneOutput {
public:
    struct Voice {
        bool is3D = false;
        uint32_t flags = 0;
        uint8_t row = 0, bank = 0, cue = 0;
        float volume = 0.0f;
        float pitch = 0.0f;
        float position[4] = {};
        float minDistance = 0.0f, maxDistance = 0.0f;
        uint32_t state = 1;  // 0: ended
        int32_t stopMode = -1;  // -1: never stopped
        bool released = false;
    };

    RecordingSoundOutput();

    bool GetListener(qmsl::QmslListener* out) override;
    void SetReverb(const qmsl::QmslReverbSettings& settings, float level) override;
    bool GetReverb(qmsl::QmslReverbSettings* settings, float* level) override;
    int32_t Play(uint32_t flags, const qmsl::QmslVoicePlayParams& params, uint32_t* handle) override;
    int32_t Play3D(uint32_t flags, const qmsl::QmslVoicePlayParams3D& params, uint32_t* handle) override;
    int32_t GetVoiceState(uint32_t handle, uint32_t* state) override;
    int32_t SetVoiceVolume(uint32_t handle, float volume) override;
    int32_t SetVoicePitch(uint32_t handle, float octaves) override;
    int32_t SetVoicePosition(uint32_t handle, const float position[4]) override;
    void StopVoice(uint32_t handle, uint32_t mode) override;
    void ReleaseVoice(uint32_t handle) override;
    qmgl::ISoundSceneStreamPlayer* CreateStreamPlayer(qmgl::IMemoryAllocator* allocator) override;

    // The scripted listener: position with the top vector up and the front
    // vector along +z.
    void MoveListener(float x, float y, float z);
    // The voice of `handle`, or null.
    Voice* Find(uint32_t handle);
    // Voices started and not yet released.
    int32_t LiveVoices() const;
    // The voice ends by itself (the next state query answers 0).
    void EndVoice(uint32_t handle);

    qmsl::QmslListener listener{};
    qmsl::QmslReverbSettings reverb{};
    float reverbLevel = 0.0f;
    int32_t reverbPushes = 0;
    bool failPlays = false;      // voice plays answer an error
    int32_t failPlayersAfter = -1;  // stream players made before creation fails (-1: never)
    std::map<uint32_t, Voice> voices;
    std::vector<std::unique_ptr<RecordingStreamPlayer>> players;

private:
    uint32_t m_nextHandle = 1;
};

}  // namespace testsupport
