// Layout::LayoutManager: loads, steps and draws the game's 2D layouts. What
// exists so far is its creation and release, the per-step calls of the
// update (start and end of the layout step, the draw contexts) and the
// input-wait state; none of them has a layout to work on yet.
//
// Thread rules: created and released on the render thread while the
// application is built and torn down; the steps run on the update thread.
#pragma once
#include <cstdint>

namespace Graphics {
class RenderFrame;
}

namespace Layout {

class LayoutManager {
public:
    // Null before CreateLayoutManager and after ReleaseLayoutManager.
    static LayoutManager* GetInstance();
    uint64_t GetStepCount() const { return m_steps; }

private:
    friend void BeginLayoutStep(Graphics::RenderFrame* frame);
    uint64_t m_steps = 0;
};

void CreateLayoutManager();
void ReleaseLayoutManager();

// Per update step, in this order: BeginLayoutStep, (the scene), EndLayoutStep
// and UpdateDrawContexts, later UpdateInputWait.
void BeginLayoutStep(Graphics::RenderFrame* frame);
void EndLayoutStep();
void UpdateDrawContexts(Graphics::RenderFrame* frame);

// The wait on the game actions 29 and 30 that layouts may hold.
void CreateInputWaitState();
void UpdateInputWait();

}  // namespace Layout
