// The three small gauges of the in-game layout that the HP gauge control
// drives while the Finder is down:
//   Layout::LifeGaugeParts    "life_gauge_all": the life fill, its alert
//                             overlay and the damage, alert and recover
//                             animations (state 0 idle, 1 alert, 2 damage,
//                             3 recover)
//   Layout::SpiritGaugeParts  "psycho_gauge_all": the spirit fill and its
//                             level animations
//   Layout::WetGaugeParts     "wet_gauge_all": the blue (dry) or red (soaked)
//                             wetness fill, blinking on alert
// and Layout::HPGaugeState, the record the control hands the life and wet
// gauges each frame.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace Layout {

struct HPGaugeState {
    bool lifeVisible = false;
    uint8_t unused = 0;  // always 0
    bool wetVisible = false;
    bool hideVisible = false;
    float lifeRatio = 0.0f;
    float damageRatio = 0.0f;
    uint8_t wetLevel = 0;  // 0 dry, else soaked
    float wetness = 0.0f;
    bool alert = false;
    bool discovered = false;
};

class LifeGaugeParts : public LayoutParts {
public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kAlert = 1;
    static constexpr int32_t kDamage = 2;
    static constexpr int32_t kRecover = 3;

    explicit LifeGaugeParts(LayoutInstance* instance);
    ~LifeGaugeParts() override { m_handle.Clear(); }
    void Setup() override;

    void Update(const HPGaugeState& state);
    bool IsRecovering() const { return m_state == kRecover; }
    void PlayRecover();
    int32_t GetState() const { return m_state; }

private:
    int32_t m_state = kIdle;
    qmgl::scl::CPane* m_base = nullptr;
    qmgl::scl::CPane* m_fill = nullptr;
    qmgl::scl::CPane* m_overlay = nullptr;
    float m_fullHeight = 0.0f;
    LayoutObject m_handle;
    bool m_keepOpaque = false;
    float m_lastRatio = 0.0f;
};

class SpiritGaugeParts : public LayoutParts {
public:
    static constexpr int32_t kBodyHandles = 3;

    explicit SpiritGaugeParts(LayoutInstance* instance);
    ~SpiritGaugeParts() override;
    void Setup() override;

    // The control's spirit step: the fill follows the gauge and the level
    // animations follow its fifths.
    void Update(bool visible, float ratio, bool charging);
    float GetShown() const { return m_shown; }
    int32_t GetLevelIndex() const { return m_levelIndex; }

private:
    LayoutObject m_main;
    LayoutObject m_level;
    qmgl::scl::CPane* m_base = nullptr;
    qmgl::scl::CPane* m_body = nullptr;
    LayoutObject m_bodies[kBodyHandles];
    int32_t m_levelState = -1;
    float m_shown = 0.0f;
    int32_t m_levelIndex = 0;
};

class WetGaugeParts : public LayoutParts {
public:
    explicit WetGaugeParts(LayoutInstance* instance);
    ~WetGaugeParts() override;
    void Setup() override;

    void Update(const HPGaugeState& state);

private:
    qmgl::scl::CPane* m_dry = nullptr;
    qmgl::scl::CPane* m_dryBody = nullptr;
    qmgl::scl::CPane* m_wet = nullptr;
    qmgl::scl::CPane* m_wetBody = nullptr;
    LayoutObject m_blue;
    LayoutObject m_red;
    bool m_wetShown = false;
};

// The player's life / maximum life; `fallback` without a player character
// and 0 for a maximum of 0.
float ReadPlayerLifeRatio(float fallback);

// The player's dying presentation is active (false without the manager).
bool IsPlayerDying();

// The spirit level index of a ratio: its fifths, 0 to 5.
int32_t SpiritLevelIndex(float ratio);
constexpr int32_t kSpiritLevelCount = 6;
// The level animations of the psycho gauges, by level index.
inline constexpr const char* kPsychoLevelAnimations[kSpiritLevelCount] = {
    "psycho_ing_0", "psycho_ing_20", "psycho_ing_40", "psycho_ing_60", "psycho_ing_80", "psycho_ing_100"};

// The level step of a spirit gauge: a change of level shows the old level's
// first frame for one update, then plays the new level's animation.
// `levelState` is -1 or 0; `levelNames` has kSpiritLevelCount entries.
void StepSpiritLevel(LayoutObject* handle, const char* const* levelNames, float shown, int32_t* levelState,
                     int32_t* levelIndex);

// The height of a life fill at `ratio` of `fullHeight`, the ratio kept
// within 0 to 1.
int16_t LifeFillHeight(float ratio, float fullHeight);

}  // namespace Layout
