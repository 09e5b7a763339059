// qmgl::CSoundSceneLibraryOutput: the sound scene's output on the sound
// library itself: the device's engine for listener and reverb, the voice
// pool holder's pool for voices, and stream player holders made through the
// device. CSoundSceneLibraryStreamPlayer wraps one holder.
//
// Thread rules: those of the scene; the library takes its own locks.
#pragma once
#include "qmgl/sound/sound_scene_output.h"

namespace qmgl {

class CSoundDeviceResource;
class CSoundStreamPlayerResource;
class CSoundVoicePoolResource;

class CSoundSceneLibraryStreamPlayer final : public ISoundSceneStreamPlayer {
public:
    CSoundSceneLibraryStreamPlayer(CSoundStreamPlayerResource* holder, IMemoryAllocator* allocator)
        : m_holder(holder), m_allocator(allocator)
    {
    }
    uint32_t GetState() override;
    int32_t Play(CSoundStreamResource* set, uint32_t offset, const qmsl::StreamPlayParams& params) override;
    int32_t SetLoop(bool loop) override;
    int32_t SetVolume(float level, uint32_t fadeMs) override;
    int32_t Stop(const qmsl::StreamStopParams& params) override;
    int32_t SetPartVolumes(uint32_t count, const qmsl::StreamPartVolume* pairs, uint32_t fadeMs) override;
    // Releases the holder and frees the wrapper.
    void Release() override;

    CSoundStreamPlayerResource* Holder() const { return m_holder; }

private:
    ~CSoundSceneLibraryStreamPlayer() = default;
    CSoundStreamPlayerResource* m_holder;
    IMemoryAllocator* m_allocator;
};

class CSoundSceneLibraryOutput final : public ISoundSceneOutput {
public:
    CSoundSceneLibraryOutput() = default;
    CSoundSceneLibraryOutput(CSoundDeviceResource* device, CSoundVoicePoolResource* pool)
        : m_device(device), m_pool(pool)
    {
    }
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
    ISoundSceneStreamPlayer* CreateStreamPlayer(IMemoryAllocator* allocator) override;

    CSoundDeviceResource* Device() const { return m_device; }
    CSoundVoicePoolResource* PoolHolder() const { return m_pool; }

private:
    CSoundDeviceResource* m_device = nullptr;
    CSoundVoicePoolResource* m_pool = nullptr;
};

}  // namespace qmgl
