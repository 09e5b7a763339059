// Layout::FinderLifeGauge: the player's life in the Finder, a fill whose
// height follows the life ratio, with the damage, alert (the dying
// presentation) and recover animations.
//
// Life states: 0 normal, 1 alert, 2 damage, 3 recover.
//
// Thread rules: the update thread.
#pragma once
#include <cstdint>

#include "layout/finder/finder_parts.h"
#include "layout/finder/finder_hud_record.h"

namespace Layout {

class FinderLifeGauge : public LayoutParts {
public:
    static constexpr int32_t kNormal = 0;
    static constexpr int32_t kAlert = 1;
    static constexpr int32_t kDamage = 2;
    static constexpr int32_t kRecover = 3;

    explicit FinderLifeGauge(LayoutInstance* instance);
    ~FinderLifeGauge() override;

    void Setup() override;
    void Draw(Graphics::RenderFrame* /*frame*/) override {}
    // State 0, the alert parked, the fill at the player's life.
    void Reset();
    void Recover();
    bool IsRecovering() const { return m_state == kRecover; }
    void Update(FinderHudState state);

    int32_t GetState() const { return m_state; }
    float GetShownLife() const { return m_shownLife; }

private:
    void SetHeight(float ratio);
    void EnterAlert();

    int32_t m_state = kNormal;
    qmgl::scl::CPane* m_body = nullptr;
    qmgl::scl::CPane* m_overlay = nullptr;
    float m_fullHeight = 0.0f;
    LayoutObject m_handle;
    float m_shownLife = 0.0f;
};

}  // namespace Layout
