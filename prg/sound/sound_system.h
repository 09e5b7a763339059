// Sound::SoundSystem: the game's sound system, a singleton made on the main
// thread at launch (so that it is the last singleton the invalidate event
// destroys), set up with the application and shut down with it. What exists
// so far is its life cycle, the per-step update and the audio engine
// reference handed to the movie manager (none until the sound library exists).
//
// Thread rules: set-up and shutdown on the render thread while the
// application is built and torn down; UpdateSoundSystem on the update thread.
#pragma once
#include <cstdint>

namespace Sound {

class SoundSystem {
public:
    static SoundSystem* GetInstance();

    bool IsInitialized() const { return m_initialized; }
    // The sound library's audio engine, or null.
    void* GetAudioEngine() const { return nullptr; }
    uint64_t GetUpdateCount() const { return m_updates; }

private:
    friend void InitializeSoundSystem();
    friend void UpdateSoundSystem(float dt);
    friend void ShutdownSoundSystem();
    bool m_initialized = false;
    uint64_t m_updates = 0;
};

void InitializeSoundSystem();
// Once per update step with the step's time.
void UpdateSoundSystem(float dt);
void ShutdownSoundSystem();

}  // namespace Sound
