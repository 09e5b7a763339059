// Sound::SoundSystem: the game's sound root, a singleton made on the main
// thread at launch (so that it is the last singleton the invalidate event
// destroys). Initialize makes the sound device (its engine: two output
// channels, no submixes) from the sound arena, sets the listener defaults,
// and makes the three players (music streams, sound effects, voices) and
// the stream voice pool of the voices; Update runs the players each step;
// Shutdown takes it all down again.
//
// Without an output device the game runs silent: Initialize stops after the
// failed device creation, no player is made, every later call is a no-op
// and the effect layer is absent (plays are refused by their callers).
//
// Thread rules: Initialize and Shutdown on the render thread while the
// application is built and torn down; everything else on the update thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmsl/engine/engine_types.h"

namespace qmgl {
class CSoundDeviceResource;
class CSoundStreamVoicePoolResource;
class IMemoryAllocator;
}  // namespace qmgl
namespace qmsl {
class CQmslEngine;
}

namespace Sound {

class BgmStreamControl;
class SeManager;
class VoiceSystem;

// The listener fields start-up sends (position to factor 2).
constexpr uint32_t kListenerStartMask = 0x7F;
// Points nearer than this along the listener's back axis count as "in depth".
constexpr float kListenerDepthLimit = 300.0f;

class SoundSystem {
public:
    static SoundSystem* GetInstance();
    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    // Once at start-up; nothing when the device already exists.
    void Initialize();
    void Update(float dt);
    // Nothing when there is no device.
    void Shutdown();

    // The voice information (the voice packs' indexes) goes with the scene
    // that loaded it; nothing without a voice player.
    void ReleaseStreamSet();

    // Each argument may be null; the mask sent names the given ones.
    void SetListener(const Math::Vector4* position, const Math::Vector4* front,
                     const Math::Vector4* top, const Math::Vector4* velocity);
    void SetListenerDistanceScale(float value);
    void SetListenerFactor1(float value);
    void SetListenerFactor2(float value);
    // True when the point lies less than 300 units behind the listener (or
    // anywhere in front of it).
    bool TestListenerDepth(const Math::Vector4& point) const;

    // Master gains (0..1) of the music streams, the sound effects and the
    // voices; each is kept here, handed to its player when there is one and
    // to the players Initialize creates later (a fade of 0 reaches the
    // stream players as 1 ms; a muted stream player sends 0).
    void SetStreamMasterGain(float gain, uint32_t fadeMs);
    void SetSeMasterGain(float gain, uint32_t fadeMs);
    void SetVoiceMasterGain(float gain, uint32_t fadeMs);
    float GetStreamMasterGain() const { return m_streamMasterGain; }
    float GetSeMasterGain() const { return m_seMasterGain; }
    float GetVoiceMasterGain() const { return m_voiceMasterGain; }

    bool IsInitialized() const { return m_device != nullptr; }
    qmgl::CSoundDeviceResource* GetDevice() const { return m_device; }
    // The sound library's engine, or null.
    qmsl::CQmslEngine* GetEngine() const;
    void* GetAudioEngine() const { return GetEngine(); }
    BgmStreamControl* GetBgmStreamControl() const { return m_bgm; }
    SeManager* GetSeManager() const { return m_se; }
    VoiceSystem* GetVoiceSystem() const { return m_voice; }
    qmgl::CSoundStreamVoicePoolResource* GetStreamVoicePool() const { return m_streamPool; }
    const qmsl::QmslListener& GetListener() const { return m_listener; }
    uint64_t GetUpdateCount() const { return m_updates; }

private:
    void SendListener(uint32_t mask);
    void ReleaseAll();

    qmgl::IMemoryAllocator* m_allocator = nullptr;
    qmgl::CSoundDeviceResource* m_device = nullptr;
    // Two reserved blocks nothing reads yet, kept for the players to come.
    void* m_blockA = nullptr;
    qmgl::IMemoryAllocator* m_blockAAllocator = nullptr;
    void* m_blockB = nullptr;
    qmgl::IMemoryAllocator* m_blockBAllocator = nullptr;
    qmsl::QmslListener m_listener;
    BgmStreamControl* m_bgm = nullptr;
    VoiceSystem* m_voice = nullptr;
    SeManager* m_se = nullptr;
    qmgl::CSoundStreamVoicePoolResource* m_streamPool = nullptr;
    uint64_t m_updates = 0;
    float m_streamMasterGain = 1.0f;
    float m_seMasterGain = 1.0f;
    float m_voiceMasterGain = 1.0f;
};

void InitializeSoundSystem();
// Once per update step with the step's time.
void UpdateSoundSystem(float dt);
void ShutdownSoundSystem();

}  // namespace Sound
