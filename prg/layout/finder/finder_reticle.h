// Layout::FinderReticle and its two sub-parts: the cross-hairs, which show
// the search and filament cues, and the level line, which tilts while the
// Finder's roll matches the target's. There is no reticle in the hide mode
// (mission kind 3).
//
// Thread rules: the update thread.
#pragma once
#include <cstdint>

#include "layout/finder/finder_parts.h"
#include "layout/finder/finder_hud_record.h"

namespace Layout {

class FinderCrossHairs : public LayoutParts {
public:
    explicit FinderCrossHairs(LayoutInstance* instance);
    ~FinderCrossHairs() override;

    void Setup() override;
    void Draw(Graphics::RenderFrame* /*frame*/) override {}
    void Update(FinderHudState state);
    int32_t GetState() const { return m_state; }

private:
    LayoutObject m_handle;
    int32_t m_state = 0;  // 0 idle, 1 in, 2 loop, 3 effect in, 4 effect loop
};

class FinderLevelLine : public LayoutParts {
public:
    explicit FinderLevelLine(LayoutInstance* instance);
    ~FinderLevelLine() override;

    void Setup() override;
    void Draw(Graphics::RenderFrame* /*frame*/) override {}
    void Reset();
    void Update(FinderHudState state);
    bool IsTiltShown() const { return m_tiltShown; }

private:
    LayoutObject m_handle;
    bool m_tiltShown = false;
};

// The folded difference in degrees (0-45) between two roll angles given in
// radians, each converted in double precision and rounded to single.
float FinderRollDifference(float rollRadians, float targetRadians);

class FinderReticle : public LayoutParts {
public:
    FinderReticle(LayoutInstance* instance, int32_t missionKind);
    ~FinderReticle() override;

    void Setup() override;
    void Draw(Graphics::RenderFrame* /*frame*/) override {}
    void Reset();
    void Update(FinderHudState state);

    FinderCrossHairs* GetCrossHairs() const { return m_crossHairs; }
    FinderLevelLine* GetLevelLine() const { return m_levelLine; }

private:
    void ReleaseParts();

    int32_t m_missionKind;
    FinderCrossHairs* m_crossHairs = nullptr;
    FinderLevelLine* m_levelLine = nullptr;
};

}  // namespace Layout
