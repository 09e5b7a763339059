// Layout::FinderMorrowvaneLamp, the lamp pane group that the Finder layout
// only shows, hides and turns, and Layout::FinderTargetCounter, a row of
// five lamps (Layout::FinderTargetCountLamp) that light one by one for the
// targets in the Finder and run one common full animation from five
// targets on.
//
// Lamp states: 0 off, 1 lighting, 2 lit, 4 full entering, 5 full,
// 6 full leaving.
//
// Thread rules: the update thread.
#pragma once
#include <cstdint>

#include "layout/finder/finder_parts.h"
#include "layout/finder/finder_hud_record.h"

namespace Layout {

class FinderMorrowvaneLamp : public LayoutParts {
public:
    explicit FinderMorrowvaneLamp(LayoutInstance* instance);
    void Setup() override;
    void Draw(Graphics::RenderFrame* /*frame*/) override {}
    void Update(FinderHudState /*state*/) {}
};

class FinderTargetCountLamp : public LayoutParts {
public:
    static constexpr int32_t kOff = 0;
    static constexpr int32_t kLighting = 1;
    static constexpr int32_t kLit = 2;
    static constexpr int32_t kFullIn = 4;
    static constexpr int32_t kFull = 5;
    static constexpr int32_t kFullOut = 6;

    explicit FinderTargetCountLamp(LayoutInstance* instance);
    ~FinderTargetCountLamp() override;
    void Setup() override;

    // Lamp `number` is 1 to 5.
    void In(int32_t number);
    void Loop(int32_t number);
    void Out(int32_t number);
    void FullIn();
    void FullLoop();
    void FullOut();
    void Reset(int32_t number);
    // One step of lamp `number` for `count` targets shown.
    void Update(int32_t number, int32_t count);

    int32_t GetState() const { return m_state; }

private:
    void Play(const char* name, int32_t state);

    LayoutObject m_handle;
    int32_t m_state = kOff;
};

class FinderTargetCounter : public LayoutParts {
public:
    static constexpr int32_t kLampCount = 5;
    // From this many targets on the lamps run the full animation.
    static constexpr int32_t kFullCount = 5;

    explicit FinderTargetCounter(LayoutInstance* instance);
    ~FinderTargetCounter() override;

    void Setup() override;
    void Draw(Graphics::RenderFrame* /*frame*/) override {}
    // Count 0, every lamp off holding the last frame of its "in".
    void Reset();
    void Update(FinderHudState state);
    void AllFullIn();
    void AllFullOut();

    // Lamp 1 to 5; null outside or when its allocation failed.
    FinderTargetCountLamp* GetLamp(int32_t number) const;
    int32_t GetShownCount() const { return m_shownCount; }
    bool IsFull() const { return m_full; }

private:
    void ReleaseLamps();

    FinderTargetCountLamp* m_lamps[kLampCount] = {};
    int32_t m_shownCount = 0;
    bool m_full = false;
};

}  // namespace Layout
