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

    // Live layout data resources loaded with the counted flag: a load of
    // a counted kind adds one, the resource's destruction takes it away.
    void OnCountedResourceLoaded() { ++m_countedLayoutCount; }
    // Never below 0: a resource that outlives a cleared manager's count
    // must not make the next count read wrong.
    void OnCountedResourceDestroyed()
    {
        if (m_countedLayoutCount > 0)
            --m_countedLayoutCount;
    }
    bool HasCountedLayouts() const { return m_countedLayoutCount > 0; }

    // The draw context the frames get from now on (LayoutDrawContextKind).
    void SetDrawContextKind(int32_t kind) { m_drawContextKind = kind; }
    int32_t GetDrawContextKind() const { return m_drawContextKind; }
    // The inventory map is on screen: the map context draws the map layouts.
    void SetMapScreenShown(bool shown) { m_mapScreenShown = shown; }
    bool IsMapScreenShown() const { return m_mapScreenShown; }
    int32_t GetCountedLayoutCount() const { return m_countedLayoutCount; }

private:
    friend void BeginLayoutStep(Graphics::RenderFrame* frame);
    uint64_t m_steps = 0;
    int32_t m_countedLayoutCount = 0;
    int32_t m_drawContextKind = 0;
    bool m_mapScreenShown = false;
};

void CreateLayoutManager();
void ReleaseLayoutManager();

// Per update step, in this order: BeginLayoutStep, (the scene), EndLayoutStep
// and UpdateDrawContexts, later UpdateInputWait.
void BeginLayoutStep(Graphics::RenderFrame* frame);
void EndLayoutStep();
// Gives the frame the draw context of the manager's kind (under the lock).
void UpdateDrawContexts(Graphics::RenderFrame* frame);

// The wait on the game actions 29 and 30 that layouts may hold.
void CreateInputWaitState();
void UpdateInputWait();

}  // namespace Layout
