// Layout::HPGaugeCtrl: the player's life, spirit and wetness gauges on the
// in-game layout while the Finder is down. It follows the life with a
// falling damage bar and show timers, decides each frame which gauges show
// and hands the values to the gauge parts. The in-game layout makes it on
// its own instance in Setup, updates it once per frame and draws that
// instance itself.
//
// In mission kind 3 it also drives the Finder's hide gauge on the same
// pane names; outside that kind the hide gauge's pane stays hidden.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

class FinderHideGauge;
class LifeGaugeParts;
class SpiritGaugeParts;
class WetGaugeParts;

class HPGaugeCtrl : public LayoutBase {
public:
    // Seconds the life gauge shows after a life change, and the gauges
    // after the Finder went down.
    static constexpr float kLifeShowSeconds = 2.0f;
    static constexpr float kLowerShowSeconds = 1.0f;
    // Below this life ratio the life gauge always shows.
    static constexpr float kLowLifeRatio = 0.34f;
    // Above this wetness the wet gauge shows.
    static constexpr float kShownWetness = 0.3f;
    // The damage bar's first step is this share of the drop; each later
    // step is kDamageStepGrowth times the last.
    static constexpr double kDamageStepDivisor = 20.0;
    static constexpr float kDamageStepGrowth = 1.2f;

    explicit HPGaugeCtrl(LayoutInstance* instance);
    ~HPGaugeCtrl() override;
    void Setup() override;
    // Pushes the instance's item without part slots (the in-game layout
    // queues the shared instance itself and does not call it).
    void Draw(Graphics::RenderFrame* frame) override;

    // Once per frame: dt the frame time, alert the in-game layout's alert.
    void Update(float dt, bool alert);
    void Update() override {}
    void SetEnabled(bool on) { m_enabled = on; }
    bool IsEnabled() const { return m_enabled; }
    // False while the life gauge plays its recover animation.
    bool IsLifeRecoverFinished() const;
    void PlayLifeRecover();
    void UpdateSpiritGauge(bool visible);

    float GetLifeRatio() const { return m_lifeRatio; }
    float GetDamageRatio() const { return m_damageRatio; }
    float GetDamageStep() const { return m_damageStep; }
    float GetLifeTimer() const { return m_lifeTimer; }
    float GetLowerTimer() const { return m_lowerTimer; }
    LifeGaugeParts* GetLifeGauge() const { return m_lifeGauge; }
    SpiritGaugeParts* GetSpiritGauge() const { return m_spiritGauge; }
    WetGaugeParts* GetWetGauge() const { return m_wetGauge; }
    FinderHideGauge* GetHideGauge() const { return m_hideGauge; }

private:
    void DestroyParts();
    void UpdateHideGauge(bool visible);

    LifeGaugeParts* m_lifeGauge = nullptr;
    SpiritGaugeParts* m_spiritGauge = nullptr;
    WetGaugeParts* m_wetGauge = nullptr;
    FinderHideGauge* m_hideGauge = nullptr;
    bool m_enabled = true;
    float m_lifeRatio = 0.0f;
    float m_damageRatio = 0.0f;
    float m_damageStep = 0.0f;
    float m_lifeTimer = 0.0f;
    float m_lowerTimer = 0.0f;
    float m_wetness = 0.0f;
    bool m_finderRaised = false;
    LayoutObject m_handle;
};

}  // namespace Layout
