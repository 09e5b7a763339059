// The wetness of the Finder: Layout::FinderWetStatusGauge owns two wet
// gauges, the normal (blue, dry) one and the dark (red, soaked) one, shows
// the one that fits the player's wet level and runs their effect while the
// wetness rises.
//
// Thread rules: the update thread.
#pragma once
#include <cstdint>

#include "layout/finder/finder_parts.h"
#include "layout/finder/finder_hud_record.h"

namespace Layout {

class FinderWetGauge : public LayoutParts {
public:
    FinderWetGauge(LayoutInstance* instance, const char* rootName, const char* gaugeAnimation,
                   const char* effectAnimation, bool dark);
    ~FinderWetGauge() override;

    void Setup() override;
    // Shows or hides the root, seeks the gauge animation, runs SetEffect.
    void Apply(bool visible, bool rising, float value);
    // The effect runs while `rising`, parked at its first frame otherwise.
    virtual void SetEffect(bool rising, float value);

    bool IsEffectShown() const { return m_effectShown; }
    bool IsDark() const { return m_dark; }

protected:
    void StartEffect(bool rising);

private:
    const char* m_rootName;
    const char* m_gaugeAnimation;
    const char* m_effectAnimation;
    LayoutObject m_gauge;
    LayoutObject m_effect;
    bool m_effectShown = false;
    bool m_dark;
};

class FinderNormalWetGauge : public FinderWetGauge {
public:
    explicit FinderNormalWetGauge(LayoutInstance* instance);
    // Also binds the layer and the full layer below the root.
    void Setup() override;
    // Also swaps the layer for the full one at a wetness of 1.
    void SetEffect(bool rising, float value) override;

private:
    void BindLayers();

    qmgl::scl::CPane* m_layer = nullptr;  // panes of the owner's layout
    qmgl::scl::CPane* m_full = nullptr;
};

class FinderDarkWetGauge : public FinderWetGauge {
public:
    explicit FinderDarkWetGauge(LayoutInstance* instance);
    void SetEffect(bool rising, float value) override;
};

class FinderWetStatusGauge : public LayoutParts {
public:
    explicit FinderWetStatusGauge(LayoutInstance* instance);
    ~FinderWetStatusGauge() override;

    void Setup() override;
    void Draw(Graphics::RenderFrame* /*frame*/) override {}
    void Update(FinderHudState state);

    FinderNormalWetGauge* GetNormalGauge() const { return m_normal; }
    FinderDarkWetGauge* GetDarkGauge() const { return m_dark; }

private:
    void ReleaseGauges();

    FinderNormalWetGauge* m_normal = nullptr;
    FinderDarkWetGauge* m_dark = nullptr;
    bool m_shownWet = false;
    bool m_rising = false;
    float m_shownWetness = 0.0f;
};

}  // namespace Layout
