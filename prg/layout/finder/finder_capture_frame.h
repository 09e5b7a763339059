// Layout::FinderCaptureFrame: the shot charge, the capture sign and the
// special-shot start of the Finder view; Layout::FinderCenterCircle: the
// centre circle that fades in with a target in the frame and glows while a
// capture is ready. Both react only to changes of their inputs.
//
// Thread rules: the update thread.
#pragma once
#include <cstdint>

#include "layout/finder/finder_parts.h"
#include "layout/finder/finder_hud_record.h"

namespace Layout {

class FinderCaptureFrame : public LayoutParts {
public:
    explicit FinderCaptureFrame(LayoutInstance* instance);
    ~FinderCaptureFrame() override;

    void Setup() override;
    void Draw(Graphics::RenderFrame* /*frame*/) override {}
    // Level 0 and sign and special clear; the charge is kept.
    void Reset();
    void Update(FinderHudState state);

private:
    LayoutObject m_sign;
    LayoutObject m_charge;
    LayoutObject m_chargeEffect;
    LayoutObject m_special;
    int32_t m_shownLevel = 0;
    float m_lastCharge = 0.0f;
    bool m_chargeFull = false;
    bool m_signShown = false;
    bool m_specialShown = false;
};

class FinderCenterCircle : public LayoutFinderParts {
public:
    explicit FinderCenterCircle(LayoutInstance* instance);
    ~FinderCenterCircle() override;

    void Setup() override;
    void Draw(Graphics::RenderFrame* /*frame*/) override {}
    void Reset();
    void Update(FinderHudState state);

private:
    LayoutObject m_alpha;
    LayoutObject m_effect;
    bool m_effectShown = false;
    bool m_targetShown = false;
};

}  // namespace Layout
