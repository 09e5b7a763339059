// Effect::Manager: the game's effects on characters, stages and tools. What
// exists so far is the singleton, the loading of the stage effect data at
// start-up, the end of each update step (which waits for the manager's
// posted jobs; none are posted yet) and the shutdown.
//
// Thread rules: LoadStageEffectData and Shutdown on the render thread while
// the application is built and torn down; EndFrame on the update thread.
#pragma once
#include <cstdint>

namespace Effect {

class Manager {
public:
    static Manager* GetInstance();

    void LoadStageEffectData() { m_loaded = true; }
    // End of every update step: waits for the posted update and draw jobs.
    void EndFrame() { ++m_frames; }
    void Shutdown() { m_loaded = false; }

    bool IsStageEffectDataLoaded() const { return m_loaded; }
    uint64_t GetFrameCount() const { return m_frames; }

private:
    bool m_loaded = false;
    uint64_t m_frames = 0;
};

}  // namespace Effect
