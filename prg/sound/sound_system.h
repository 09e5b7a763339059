// Sound::SoundSystem: the game's sound system, a singleton made on the main
// thread at launch (so that it is the last singleton the invalidate event
// destroys), set up with the application and shut down with it. What exists
// so far is its life cycle, the per-step update and the audio engine
// reference handed to the movie manager. Set-up starts the sound library's
// engine (two output channels, no submixes) in memory from the sound arena;
// without that arena or an audio device the game runs silent.
//
// Thread rules: set-up and shutdown on the render thread while the
// application is built and torn down; UpdateSoundSystem on the update thread.
#pragma once
#include <cstdint>

namespace qmsl {
class CQmslEngine;
}

namespace Sound {

class SoundSystem {
public:
    static SoundSystem* GetInstance();
    SoundSystem() = default;
    ~SoundSystem();

    bool IsInitialized() const { return m_initialized; }
    // The sound library's engine, or null.
    void* GetAudioEngine() const { return m_engine; }
    qmsl::CQmslEngine* GetEngine() const { return m_engine; }
    uint64_t GetUpdateCount() const { return m_updates; }

private:
    friend void InitializeSoundSystem();
    friend void UpdateSoundSystem(float dt);
    friend void ShutdownSoundSystem();
    void CreateEngine();
    void DestroyEngine();

    bool m_initialized = false;
    uint64_t m_updates = 0;
    qmsl::CQmslEngine* m_engine = nullptr;
    void* m_engineMemory = nullptr;  // from the sound arena
};

void InitializeSoundSystem();
// Once per update step with the step's time.
void UpdateSoundSystem(float dt);
void ShutdownSoundSystem();

}  // namespace Sound
