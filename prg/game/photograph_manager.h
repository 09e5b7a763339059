// Game::Photograph::PhotographManager: takes the photographs queued on the
// frame records once their frame has been drawn. What exists so far is the
// singleton and its per-frame work on the render thread, which has no
// photograph to take yet.
//
// Thread rules: Update on the render thread after each drawn frame.
#pragma once
#include <cstdint>

namespace Graphics {
class Renderer;
}

namespace Game::Photograph {

class PhotographManager {
public:
    // The manager, or null before InitializePhotographManager and after the
    // singletons are invalidated.
    static PhotographManager* GetInstance();
    // The frame work after each draw.
    void Update(Graphics::Renderer* renderer);
    uint64_t GetFrameCount() const { return m_frames; }

private:
    uint64_t m_frames = 0;
};

}  // namespace Game::Photograph

namespace Game {

// Builds the photograph manager (start-up, render thread).
void InitializePhotographManager();

}  // namespace Game
