// Layout::FinderTarget and Layout::FinderSlowTarget: the markers drawn over
// a target circle in the Finder. Each sits on a pane instance that the main
// Finder layout cloned for it under "target_parts" (a "%02d_name" copy of a
// template below its "%02d_name_RootNull"); each frame the circle copies its
// state in (SetState) and lets the marker apply it (Update, also Apply).
//
// Markers drive their own animation instances, bound to the cloned panes,
// at engine speed (0.5 is the rate of speed 1 on a handle). A play request
// on an instance that is running does nothing.
//
// Made from the layout arena by the target circles, which own them; the
// render side reads the panes, so they are destroyed under the layout lock.
// Destroying a marker hides its roots and detaches their root-nulls, which
// frees the pane instances for the next marker.
#pragma once
#include <cstdint>

#include "layout/finder/finder_target_state.h"
#include "layout/layout_base.h"

namespace qmgl::scl {
class CAnimation;
class CPane;
}  // namespace qmgl::scl

namespace Layout {

class LayoutInstance;

class FinderTarget : public LayoutParts {
public:
    // Lock-on zoom instances: mask and mark of the main and sub parts, then
    // four on the children of lock child 2 and four on those of lock child 3.
    static constexpr int32_t kZoomCount = 12;
    static constexpr int32_t kLockChildCount = 3;

    // The lock root is null in mission kind 3 (no main lock marker there).
    FinderTarget(LayoutInstance* instance, qmgl::scl::CPane* markerRoot, qmgl::scl::CPane* lockRoot);
    ~FinderTarget() override;

    void SetState(const FinderTargetState& state) { m_state = state; }
    void Update() override;
    void Apply() { Update(); }
    // Visibility, position and roll of the marker root only.
    void UpdateRoot();
    void UpdateLockMarker();
    void ResetState();
    // Forgets every animation instance, rewinding each first when `release`.
    void ReleaseAnimations(bool release);
    void Draw(Graphics::RenderFrame* /*frame*/) override {}

    qmgl::scl::CPane* GetMarkerRoot() const { return m_markerRoot; }
    qmgl::scl::CPane* GetLockRoot() const { return m_lockRoot; }
    qmgl::scl::CPane* GetMainPart() const { return m_mainPart; }
    qmgl::scl::CPane* GetSubPart() const { return m_subPart; }
    qmgl::scl::CPane* GetLockChild(int32_t index) const;
    const FinderTargetState& GetState() const { return m_state; }

private:
    enum Instance {
        kChanceMain,
        kChanceSub,
        kTargetInMain,
        kTargetInSub,
        kFirstZoom,
        kInstanceCount = kFirstZoom + kZoomCount
    };
    void BindMainPart();
    void BindSubPart();
    void BindLockRoot();
    void PlayChance(bool on, bool stopFirst);

    qmgl::scl::CPane* m_markerRoot;
    qmgl::scl::CPane* m_lockRoot;
    qmgl::scl::CPane* m_mainPart = nullptr;
    qmgl::scl::CPane* m_subPart = nullptr;
    qmgl::scl::CPane* m_lockChildren[kLockChildCount] = {};
    qmgl::scl::CAnimation* m_animations[kInstanceCount] = {};
    FinderTargetState m_state;
    bool m_shownLocked = false;
    bool m_shownChance = false;
    bool m_shownChanceSub = false;
    int32_t m_missionKind = 0;
};

class FinderSlowTarget : public LayoutParts {
public:
    // "lock_slow_zoom" and the three slow steps.
    static constexpr int32_t kSlowInstanceCount = 4;

    FinderSlowTarget(LayoutInstance* instance, qmgl::scl::CPane* markerRoot);
    ~FinderSlowTarget() override;

    void SetState(const FinderSlowTargetState& state) { m_state = state; }
    void Update() override;
    void Apply() { Update(); }
    void UpdateRoot();
    void ResetState();
    void ReleaseAnimations(bool release);
    void Draw(Graphics::RenderFrame* /*frame*/) override {}

    qmgl::scl::CPane* GetMarkerRoot() const { return m_markerRoot; }
    const FinderSlowTargetState& GetState() const { return m_state; }
    uint32_t GetShownSlowLevel() const { return m_shownSlowLevel; }

private:
    qmgl::scl::CPane* m_markerRoot;
    qmgl::scl::CAnimation* m_animations[kSlowInstanceCount] = {};
    qmgl::scl::CPane* m_animationPanes[kSlowInstanceCount] = {};
    FinderSlowTargetState m_state;
    uint32_t m_shownSlowLevel = 0;
};

}  // namespace Layout
