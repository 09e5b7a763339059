// Layout::FinderHideGauge: the two hide gauges of the hide mode (mission
// kind 3), with the caution when the first runs low and the discovery
// alarm. The Finder layout and the in-game layout's HP gauge control both
// build it on the same pane names.
//
// Thread rules: the update thread.
#pragma once
#include <cstdint>

#include "layout/finder/finder_parts.h"
#include "layout/finder/finder_hud_record.h"

namespace Layout {

class FinderHideGauge : public LayoutParts {
public:
    // At or below this fill of the first gauge the caution runs.
    static constexpr float kCautionLevel = 0.3f;

    explicit FinderHideGauge(LayoutInstance* instance);
    ~FinderHideGauge() override;

    void Setup() override;
    void Draw(Graphics::RenderFrame* /*frame*/) override {}
    // Nothing outside the hide mode.
    void Update(FinderHudState state);
    // The same steps without the mission kind test.
    void UpdateFrom(const FinderHudState& state);

    bool IsCautionShown() const { return m_cautionShown; }
    bool IsDiscoveredShown() const { return m_discoveredShown; }

private:
    bool m_cautionShown = false;
    bool m_discoveredShown = false;
    LayoutObject m_first;
    LayoutObject m_second;
};

}  // namespace Layout
