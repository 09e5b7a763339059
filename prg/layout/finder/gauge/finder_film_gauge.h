// Layout::FinderFilmGauge: the film of the Finder (its type picture and the
// shots left in two digits, the unlimited film with its own tens mark), the
// charge bar, the film change animations and the low-film alerts. Not
// bound in the hide mode.
//
// Film states: 0 before binding, 1 ready, 2 waiting for the layout's
// textures, 3 changing. Change requests count only in state 1.
//
// Thread rules: the update thread.
#pragma once
#include <cstdint>

#include "layout/finder/finder_parts.h"
#include "layout/finder/finder_hud_record.h"

namespace Layout {

class FinderFilmGauge : public LayoutParts {
public:
    static constexpr int32_t kStateUnbound = 0;
    static constexpr int32_t kStateReady = 1;
    static constexpr int32_t kStateWaitTextures = 2;
    static constexpr int32_t kStateChanging = 3;

    explicit FinderFilmGauge(LayoutInstance* instance);
    ~FinderFilmGauge() override;

    void Setup() override;
    void Draw(Graphics::RenderFrame* /*frame*/) override {}
    void Update(FinderHudState state);
    // True unless the gauge is ready: the Finder switches films only then.
    bool IsChanging() const { return m_filmState != kStateReady; }
    // The change step for one direction, without the state change.
    void ChangeRight();
    void ChangeLeft();

    int32_t GetFilmState() const { return m_filmState; }
    int32_t GetFilmIndex() const { return m_filmIndex; }
    int32_t GetFilmCount() const { return m_filmCount; }

private:
    void Bind();
    void Change(const char* animation);
    // Film index and count from the customisation; true when either changed.
    bool RefreshValues();
    // The film panes ("" or "next_"); state 2 for the current ones.
    void WriteFilmPanes(const char* prefix);
    void RefreshAlert();

    qmgl::scl::CPane* m_body = nullptr;
    LayoutObject m_chargeHandle;
    LayoutObject m_dataHandle;
    int32_t m_filmState = kStateUnbound;
    float m_lastCharge = 0.0f;
    int32_t m_filmIndex = 0;
    int32_t m_filmCount = 0;
    bool m_unlimited = false;
};

}  // namespace Layout
