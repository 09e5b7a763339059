// Layout::HPGaugeCtrl: the player's life gauge on the event layouts. Until
// the gauge's panes exist it keeps and counts what it is told: the steps
// with their attention flag, whether it is shown, and the recover animation
// ("life_gauge_recover"), which runs until StopRecover.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Layout {

class HPGaugeCtrl {
public:
    static constexpr const char* kRecoverAnimation = "life_gauge_recover";

    void Update(float frameStep, bool attention)
    {
        lastStep = frameStep;
        lastAttention = attention;
        ++updates;
    }
    // 0 hides the gauge.
    void SetEnabled(bool on) { enabled = on; }
    bool IsEnabled() const { return enabled; }
    void PlayRecover()
    {
        recovering = true;
        ++recoverPlays;
    }
    void StopRecover() { recovering = false; }
    bool IsRecovering() const { return recovering; }

    float lastStep = 0.0f;
    bool lastAttention = false;
    int32_t updates = 0;
    bool enabled = true;
    bool recovering = false;
    int32_t recoverPlays = 0;
};

}  // namespace Layout
