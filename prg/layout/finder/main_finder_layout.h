// Layout::FinderLayout and Layout::MainFinderLayout: the Finder's heads-up
// display, the one screen layout drawn over the first-person view while the
// Finder is up. It owns the Finder parts of the mission kind (capture frame,
// centre circle, reticle, lamp, gauges, target counter, lens selector,
// controller panel), binds the named panes of the Finder layout, keeps the
// HUD record the player's Finder state hands it, and every frame passes a
// copy of that record to each part, applies the show and hide rules, the
// roll of the frame panes and the lamp animations (the light state machines
// in mission kind 3), and queues the layout while the Finder is up. It also
// makes the marker panes the target circles are drawn on: instances of
// template panes placed under "target_parts" (InstantiateMarker).
//
// FinderLayout holds all data; MainFinderLayout adds the behaviour and is
// the one class that is instantiated. The mission kind is read from the
// layout manager at the moment of use.
//
// Thread rules: the update thread. The feeds call UpdateHud, Reset and
// HideHud holding the layout lock (the render thread draws the layout under
// it), so nothing in them takes that lock; the controller's texts are
// written at construction, outside it. SetHudState needs no lock.
#pragma once
#include <cstdint>

#include "layout/finder/finder_hud_record.h"
#include "layout/layout_base.h"
#include "layout/object/layout_object.h"

namespace qmgl {
class IMemoryAllocator;
}
namespace qmgl::scl {
class CPane;
}

namespace Layout {

class FinderCaptureFrame;
class FinderCenterCircle;
class FinderController;
class FinderEnemyHPGauge;
class FinderFilmGauge;
class FinderHideGauge;
class FinderLensSelecter;
class FinderLifeGauge;
class FinderMorrowvaneLamp;
class FinderReticle;
class FinderSpiritGauge;
class FinderTargetCounter;
class FinderWetStatusGauge;

// A part and the arena it came from; empty when the part does not exist for
// the mission kind or its allocation failed.
template <class T>
struct FinderPartHolder {
    T* part = nullptr;
    qmgl::IMemoryAllocator* arena = nullptr;
};

// The layout's animation handles, all whole-layout handles on the Finder
// layout.
enum FinderLayoutHandle : int32_t {
    kFinderChanceHandle = 0,     // "chance_effect"
    kFinderMorrowHandle = 1,     // special-shot start and effect; kind 3: the special lamp
    kFinderMorrowLoopHandle = 2, // "light_morrow_loop"
    kFinderChargeHandle = 3,     // "light_max_in", "CHARGE_ALL"
    kFinderMaxLoopHandle = 4,    // "light_max_loop"
    kFinderLightHandle = 5,      // the frame effect and the white light
    kFinderNormalLoopHandle = 6, // "light_normal_loop", the white light's colour
    kFinderFrameHandle = 7,      // the position of "finder_frame"
    kFinderSubFrameHandle = 8,   // "sub_finder_anim"
    kFinderHandleCount = 9,
};

class FinderLayout : public LayoutBase {
public:
    // What the layout draws: nothing, or the HUD.
    static constexpr int32_t kDrawNothing = 0;
    static constexpr int32_t kDrawHud = 2;
    // The display mode every Finder layout starts from.
    static constexpr int32_t kDefaultDisplayMode = 2;

    explicit FinderLayout(LayoutInstance* instance);
    // Destroys the parts, then clears the handles from the last down.
    ~FinderLayout() override;

    // The main instance's item into the draw list whatever the draw state.
    virtual void QueueMainDraw(Graphics::RenderFrame* /*frame*/) {}
    virtual void ApplyRoll() {}
    virtual void SyncDisplayMode() {}
    virtual void UpdateParts() {}
    virtual void ApplyVisibility(bool /*photoPhase*/) {}
    virtual void ApplyFrameOffset() {}

    // The process-wide display mode (0..3, initially 2): 0 shows every
    // frame pane and part, 1 hides "finder_frame_1280", 2 also
    // "finder_frame_1280_moya", 3 also the middle parts and, outside
    // mission kind 3, every other part. Values outside 0..3 keep the mode.
    static int32_t GetDisplayMode();
    static void SetDisplayMode(int32_t mode);

    bool IsFrameShown() const { return frameShown; }
    void SetFrameShown(bool shown) { frameShown = shown; }

    const FinderHudState& GetHudState() const { return hudState; }
    int32_t GetDrawState() const { return drawState; }
    int32_t GetLightState() const { return lightState; }
    int32_t GetChargeLampState() const { return chargeLampState; }
    int32_t GetMorrowLampState() const { return morrowLampState; }
    int32_t GetShownDisplayMode() const { return displayMode; }

    FinderCaptureFrame* GetCaptureFrame() const { return captureFrame.part; }
    FinderCenterCircle* GetCenterCircle() const { return centerCircle.part; }
    FinderReticle* GetReticle() const { return reticle.part; }
    FinderMorrowvaneLamp* GetLamp() const { return lamp.part; }
    FinderLifeGauge* GetLifeGauge() const { return lifeGauge.part; }
    FinderSpiritGauge* GetSpiritGauge() const { return spiritGauge.part; }
    FinderEnemyHPGauge* GetEnemyGauge() const { return enemyGauge.part; }
    FinderTargetCounter* GetTargetCounter() const { return targetCounter.part; }
    FinderWetStatusGauge* GetWetGauge() const { return wetGauge.part; }
    FinderLensSelecter* GetLensSelector() const { return lensSelector.part; }
    FinderFilmGauge* GetFilmGauge() const { return filmGauge.part; }
    FinderHideGauge* GetHideGauge() const { return hideGauge.part; }
    FinderController* GetController() const { return controller.part; }

protected:
    // Panes of the Finder layout (null when absent).
    qmgl::scl::CPane* partsRoot = nullptr;      // "finder_parts_all"
    qmgl::scl::CPane* blackScreen = nullptr;    // "black_screen_all"
    qmgl::scl::CPane* captureFramePane = nullptr;  // "capture_frame_all"
    qmgl::scl::CPane* reticlePane = nullptr;    // "reticle_all"
    qmgl::scl::CPane* targetParts = nullptr;    // "target_parts", the markers' parent
    qmgl::scl::CPane* frameParts = nullptr;     // "finder_frame_parts"
    qmgl::scl::CPane* frame1280 = nullptr;      // "finder_frame_1280"
    qmgl::scl::CPane* frame1280Moya = nullptr;  // "finder_frame_1280_moya"
    qmgl::scl::CPane* targetTemplate = nullptr;      // "target_all"
    qmgl::scl::CPane* subTargetTemplate = nullptr;   // "sub_target_all"
    qmgl::scl::CPane* mainLockTemplate = nullptr;    // "main_lock_marker"
    qmgl::scl::CPane* subLockTemplate = nullptr;     // "sub_lock_marker"
    qmgl::scl::CPane* slowTemplate = nullptr;        // "slow_marker"
    qmgl::scl::CPane* photoFrame = nullptr;     // "photo_frame_all"
    // Panes the frame's rules set every update, found once at binding.
    qmgl::scl::CPane* frameAnim = nullptr;      // "finder_frame_anim"
    qmgl::scl::CPane* lightAll = nullptr;       // "LIGHT_ALL_prg"
    qmgl::scl::CPane* finderFrame = nullptr;    // "finder_frame"
    qmgl::scl::CPane* subFinderFrame = nullptr; // "Null_sub_finder_frame"
    qmgl::scl::CPane* whiteLight = nullptr;     // "R_light_white"
    qmgl::scl::CPane* chargeAll = nullptr;      // "CHARGE_ALL"
    qmgl::scl::CPane* morrowAll = nullptr;      // "MORROW_ALL"

    FinderPartHolder<FinderCaptureFrame> captureFrame;
    FinderPartHolder<FinderCenterCircle> centerCircle;
    FinderPartHolder<FinderReticle> reticle;
    FinderPartHolder<FinderMorrowvaneLamp> lamp;
    FinderPartHolder<FinderLifeGauge> lifeGauge;
    FinderPartHolder<FinderSpiritGauge> spiritGauge;
    FinderPartHolder<FinderEnemyHPGauge> enemyGauge;
    FinderPartHolder<FinderTargetCounter> targetCounter;
    FinderPartHolder<FinderWetStatusGauge> wetGauge;
    FinderPartHolder<FinderLensSelecter> lensSelector;
    FinderPartHolder<FinderFilmGauge> filmGauge;
    FinderPartHolder<FinderHideGauge> hideGauge;
    FinderPartHolder<FinderController> controller;

    int32_t drawState = kDrawNothing;
    int32_t lightState = 0;       // 0..4, mission kind 3
    int32_t chargeLampState = 0;  // 0..2, mission kind 3
    int32_t morrowLampState = 0;  // 0..3, mission kind 3
    bool frameShown = true;
    bool enemyShown = false;
    float rollAngle = 0.0f;   // radians
    float rollOffset = 0.0f;  // radians
    int32_t lastCaptureLevel = 0;
    int32_t displayMode = kDefaultDisplayMode;
    FinderHudState hudState = InitialFinderHudState();
    LayoutObject handles[kFinderHandleCount];
    // The directions "chance_effect" and "morrowvane_start" last played in.
    bool chanceShown = false;
    bool morrowShown = false;
};

class MainFinderLayout : public FinderLayout {
public:
    // Builds the parts of the mission kind, sets the handles up, binds the
    // panes and, with a screen layout, shows the first frame.
    explicit MainFinderLayout(LayoutInstance* instance);
    ~MainFinderLayout() override = default;

    // The layout of the current mission kind, built on first demand once
    // its kind is loaded; null while it is not, or for a mission kind
    // outside 0..3.
    static MainFinderLayout* GetForCurrentMission();

    // ---- the player's Finder state ----
    // Copies the whole record; once per frame after the Finder's update.
    void SetHudState(const FinderHudState& state) { hudState = state; }
    // The per-frame update; photoPhase while the photo phase of a shot runs.
    void UpdateHud(bool photoPhase);
    // The Finder was raised.
    void Reset();
    // The Finder was lowered, or its state reset: nothing is drawn.
    void HideHud() { drawState = kDrawNothing; }
    void OnLowered() {}
    void ShowController();
    void RebuildLensSelector();
    bool IsLifeGaugeRecovering() const;
    void PlayLifeRecover();
    // The Finder switches films and lenses only while these are false.
    bool IsFilmGaugeBusy() const;
    bool IsLensSelectorBusy() const;
    LayoutDrawItem* CreateDrawItem(Graphics::RenderFrame* frame) const { return LayoutBase::CreateDrawItem(frame); }

    // ---- marker panes (main_finder_markers.cpp) ----
    // The root of a free instance of "target_all", "main_lock_marker",
    // "slow_marker", "sub_target_all" or "sub_lock_marker" under
    // "target_parts"; null when none could be made.
    qmgl::scl::CPane* CreateTargetMarker() { return CreateMarker("target_all", 0); }
    qmgl::scl::CPane* CreateMainLockMarker() { return CreateMarker("main_lock_marker", 0); }
    qmgl::scl::CPane* CreateSlowMarker() { return CreateMarker("slow_marker", 0); }
    qmgl::scl::CPane* CreateSubTargetMarker() { return CreateMarker("sub_target_all", 0); }
    qmgl::scl::CPane* CreateSubLockMarker() { return CreateMarker("sub_lock_marker", 0); }
    qmgl::scl::CPane* CreateMarker(const char* templateName, int32_t firstIndex);
    // Instance n of the template for the lowest n from `firstIndex`: a
    // released one (its root-null has no parent) is put back under the
    // parent, else the first missing index is cloned.
    qmgl::scl::CPane* InstantiateMarker(const char* parentName, const char* templateName, int32_t firstIndex);

    // ---- the layout framework ----
    // Advances the part-slot instances, then the main instance.
    void Update() override;
    // Nothing while the draw state is 0; else the main instance's item,
    // then each part slot's in slot order.
    void QueueDraw(Graphics::RenderFrame* frame, void* secondScreen) override;
    void Draw(Graphics::RenderFrame* /*frame*/) override {}
    void BindPanes() override;
    void QueueMainDraw(Graphics::RenderFrame* frame) override;
    void ApplyRoll() override;
    void SyncDisplayMode() override { displayMode = GetDisplayMode(); }
    void UpdateParts() override;
    void ApplyVisibility(bool photoPhase) override;
    void ApplyFrameOffset() override;

    // "Null_sub_finder_frame" follows the reticle-size option (not in
    // mission kind 3).
    void ApplyFrameOption();
    void ApplyPartVisibility();
    // The three light machines of mission kind 3.
    void UpdateLights();

private:
    void CreateParts(int32_t missionKind);
    void SetUpHandles();
    // The chance and special-shot animations outside mission kind 3.
    void UpdateCaptureLevel();
    void HideAllParts();
    // Roll, one frame, visibility, frame option and offset.
    void ShowFrame(bool photoPhase);
};

// The process-wide display mode under the names the player module uses.
inline void SetFinderDisplayMode(int32_t mode) { FinderLayout::SetDisplayMode(mode); }
inline int32_t GetFinderDisplayMode() { return FinderLayout::GetDisplayMode(); }

}  // namespace Layout
