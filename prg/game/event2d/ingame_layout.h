// Game::Event2D::IngameLayout (layout kind 2): the life gauge and, while the
// Finder is down, the navigate filaments. Its update tracks the navigate
// filaments every frame and gives the life gauge attention while a soaked
// player meets encounter ghosts (90 updates) or is in the middle of a touch
// other than a door's (the touch's phase 1: moving in, waiting, moving); its
// draw places the filaments and queues the layout only while the Finder is
// down and no cutscene runs.
//
// Setup builds the life gauge control; before it the gauge operations of
// the holder act on nothing.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <memory>

#include "layout/finder/gauge/hp_gauge_ctrl.h"
#include "layout/layout_base.h"

namespace Game::Event2D {

class IngameLayout : public Layout::LayoutParts {
public:
    static constexpr int32_t kKind = 2;
    static constexpr int32_t kAttentionUpdates = 90;
    static constexpr float kSoakedWetness = 0.8f;
    static constexpr int32_t kFinderDown = 2;

    explicit IngameLayout(Layout::LayoutInstance* instance) : LayoutParts(instance) {}
    ~IngameLayout() override = default;

    // Builds the life gauge control.
    void Setup() override;
    void Update() override;
    // The layout manager's draw step.
    void QueueDraw(Graphics::RenderFrame* frame, void* /*secondList*/) override { DrawExtra(frame); }
    void DrawExtra(Graphics::RenderFrame* frame);

    int32_t GetFinderDownFlag() const { return m_finderDown; }
    // The HUD reset's step: no draw until the next Update reads the Finder.
    void ResetDrawState() { m_finderDown = 0; }
    float GetFrameStep() const { return m_frameStep; }
    void SetFrameStep(float step) { m_frameStep = step; }
    int32_t GetAttentionCountdown() const { return m_attentionCountdown; }
    // The attention the life gauge got in the last update.
    bool HasAttention() const { return m_attention; }
    // Null before Setup or when the control could not be made.
    Layout::HPGaugeCtrl* GetLifeGauge() const { return m_lifeGauge.get(); }
    // How often the layout's item went on the draw list.
    int32_t GetDrawCount() const { return m_drawCount; }

    int32_t enabled = 1;
    int32_t drawLayer = 4;

private:
    std::unique_ptr<Layout::HPGaugeCtrl> m_lifeGauge;
    int32_t m_finderDown = 0;
    float m_frameStep = 0.0f;
    int32_t m_attentionCountdown = 0;
    bool m_attention = false;
    int32_t m_drawCount = 0;
};

}  // namespace Game::Event2D
