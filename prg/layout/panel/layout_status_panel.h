// Layout::LayoutStatusPanel: the status panel of the inventory top screen
// and the pause screen, drawn on panes of its owner's layout: points, the
// equipped film and its shots, the lens slots with their levels, the psycho
// gauge with the selected lens's cost, the life and wetness gauges and the
// two hide gauges of the hide missions, with the entry, leave, level-up and
// recovery animations.
//
// What shows follows the layout manager's mission kind (1 two-lens
// missions, 3 hide missions) and the player object's control mode (taken as
// on without a player object). States: 0 hidden, 1 entering, 2 shown,
// 3 leaving, 4 life recovery, 5 wetness recovery, 6 hide gauge recovery;
// the level-up and points animations leave the state alone.
//
// Not a layout object: the owner keeps it as a member, calls Setup from its
// own Setup and Update from its own Update. Panes the owner's layout lacks
// are skipped.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/object/layout_object.h"

namespace Layout {

class LayoutInstance;

class LayoutStatusPanel {
public:
    enum State : int32_t {
        kHidden = 0,
        kEntering = 1,
        kShown = 2,
        kLeaving = 3,
        kLifeRecovery = 4,
        kWetRecovery = 5,
        kHideRecovery = 6,
    };

    LayoutStatusPanel() = default;
    ~LayoutStatusPanel() = default;
    LayoutStatusPanel(const LayoutStatusPanel&) = delete;
    LayoutStatusPanel& operator=(const LayoutStatusPanel&) = delete;

    // The five handles on the owner's layout.
    void Setup(LayoutInstance* owner, const void* frameContext, const char* name);

    void Show(bool withPoints);
    void Hide(bool withPoints);
    // "ALL" hidden at once.
    void HideAll();
    void ShowPoints();
    void HidePoints();
    bool IsBusy() const { return m_state != kHidden && m_state != kShown; }

    // Points, film, lens and psycho displays, then the life, wetness and
    // hide gauges.
    void Refresh();
    void RefreshPoints();
    void RefreshFilm();
    // Begins with RefreshPsycho.
    void RefreshLens();
    void RefreshPsycho();

    // A lens outside 0-11, or one in no slot, plays nothing.
    void PlayLensLevelUp(int32_t lens);
    // Only while the player character exists.
    void PlayLifeRecovery();
    void PlayWetRecovery();
    // Fills the second hide gauge to full over the animation's frame count.
    void PlayHideRecovery();
    void Update();

    // The pause and inventory screens' names.
    void PlayHideGaugeRecovery() { PlayHideRecovery(); }

    int32_t GetState() const { return m_state; }
    float GetLifeRatio() const { return m_lifeRatio; }
    float GetWetRatio() const { return m_wetRatio; }
    float GetHideRatio() const { return m_hideRatio; }

private:
    void RefreshLife();
    void RefreshWetness();
    void RefreshHideGauges();
    void ShowThreeLenses();
    void ShowTwoLenses();
    void SetPanes(const char* const* names, int32_t count, bool visible);
    template <int32_t N>
    void SetPanes(const char* const (&names)[N], bool visible)
    {
        SetPanes(names, N, visible);
    }
    // Child `child` of the pane shown, its other children hidden.
    void ShowOnlyChild(const char* name, int32_t child);
    // The layout manager's mission kind (0 without a manager).
    static int32_t MissionKind();
    // Film, lens and psycho displays: not in hide missions, and only while
    // the player object's control mode is on.
    static bool IsFinderShown();

    int32_t m_state = kHidden;
    float m_lifeRatio = 1.0f;
    float m_wetRatio = 0.0f;
    float m_hideRatio = 1.0f;
    int32_t m_hideStep = 0;
    int32_t m_hideSteps = 0;
    LayoutObject m_mainHandle;    // entry, leave, level-up and recovery animations; every pane
    LayoutObject m_markerHandle;  // the lens cost marker animations
    LayoutObject m_wetHandle;     // the wetness fill and its recovery
    LayoutObject m_psychoHandle;  // the psycho gauge fill
    LayoutObject m_stepHandle;    // the psycho step animations
};

// The pause and inventory screens' name of the panel.
using PlayerStatusParts = LayoutStatusPanel;

}  // namespace Layout
