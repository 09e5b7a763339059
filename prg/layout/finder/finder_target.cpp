#include "layout/finder/finder_target.h"

#include <cmath>

#include "layout/finder/pane_search.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_manager.h"
#include "layout/object/layout_panes.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

// The mission kind whose markers have no main part and no lock marker.
constexpr int32_t kMissionWithoutLockMarker = 3;
// Engine speed of speed 1 on a handle; negative plays backwards.
constexpr float kMarkerEngineSpeed = 0.5f;
// Play-once mode of an animation instance.
constexpr int32_t kMarkerPlayOnce = 0;
// Children of a lock child that carry a lock-on zoom.
constexpr uint32_t kMarkerZoomChildren = 4;

int32_t MarkerMissionKind()
{
    const LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetMissionKind() : 0;
}

// An idle instance of `name` bound to the pane, else a new one; null
// without the pane or the animation.
qmgl::scl::CAnimation* MarkerAnimation(const LayoutInstance* instance, const char* name, const qmgl::scl::CPane* pane)
{
    if (instance == nullptr || pane == nullptr)
        return nullptr;
    return instance->FindOrCreateAnimation(name, pane->GetName());
}

void PlayMarkerOnce(qmgl::scl::CAnimation* animation, float speed)
{
    if (animation != nullptr)
        animation->Play(kMarkerPlayOnce, speed, true);
}

void HoldMarkerZoom(qmgl::scl::CAnimation* animation, float zoom)
{
    if (animation != nullptr)
        animation->SetFrame(animation->GetFirstFrame() + zoom, true);
}

qmgl::scl::CPane* MarkerChild(const qmgl::scl::CPane* pane, uint32_t index)
{
    return pane != nullptr && index < pane->GetChildCount() ? pane->GetChild(index) : nullptr;
}

bool MarkerMoved(float a, float b) { return std::fabs(a - b) > qmgl::scl::kPaneEpsilon; }

// Position (x, y; z kept) and roll, each written only when it moved by
// more than the pane change tolerance on some axis.
void PlaceMarkerRoot(qmgl::scl::CPane* pane, const Math::Vector4& position, float angle)
{
    if (pane == nullptr)
        return;
    const Math::Vector4 at = pane->GetTranslation();
    if (MarkerMoved(at.x, position.x) || MarkerMoved(at.y, position.y))
        pane->SetTranslation(position.x, position.y, at.z);
    const Math::Vector4& roll = pane->GetRotation();
    if (MarkerMoved(roll.x, 0.0f) || MarkerMoved(roll.y, 0.0f) || MarkerMoved(roll.z, angle))
        pane->SetRotation(0.0f, 0.0f, angle);
}

// Hides the root and takes its root-null out of the tree, freeing the
// pane instance.
void ReleaseMarkerRoot(qmgl::scl::CPane* root)
{
    if (root == nullptr)
        return;
    root->SetVisible(false);
    LayoutParts::DetachPane(root->GetParent());
}

FinderTargetState InitialTargetState()
{
    FinderTargetState state;
    state.visible = 1;
    state.main = 1;
    state.locked = 1;
    state.lockedHigh = 1;
    return state;
}

FinderSlowTargetState InitialSlowState()
{
    FinderSlowTargetState state;
    state.visible = 1;
    state.locked = 1;
    state.lockedHigh = 1;
    return state;
}

}  // namespace

// ---- target marker ----

FinderTarget::FinderTarget(LayoutInstance* instance, qmgl::scl::CPane* markerRoot, qmgl::scl::CPane* lockRoot)
    : LayoutParts(instance), m_markerRoot(markerRoot), m_lockRoot(lockRoot), m_state(InitialTargetState()),
      m_missionKind(MarkerMissionKind())
{
    if (m_missionKind != kMissionWithoutLockMarker) {
        m_mainPart = MarkerChild(m_markerRoot, 0);
        m_subPart = MarkerChild(m_markerRoot, 1);
    } else {
        m_subPart = MarkerChild(m_markerRoot, 0);
    }
    BindMainPart();
    BindSubPart();
    for (int32_t i : {kChanceMain, kChanceSub}) {
        qmgl::scl::CAnimation* chance = m_animations[i];
        if (chance != nullptr)
            chance->SetFrame(m_shownChance || m_shownChanceSub ? chance->GetLastFrame() : chance->GetFirstFrame(), true);
    }
    BindLockRoot();
}

FinderTarget::~FinderTarget()
{
    ReleaseAnimations(true);
    ReleaseMarkerRoot(m_markerRoot);
    ReleaseMarkerRoot(m_lockRoot);
}

void FinderTarget::BindMainPart()
{
    if (m_mainPart == nullptr)
        return;
    const LayoutInstance* instance = GetLayoutInstance();
    qmgl::scl::CPane* mask = FindPrefixedChildPane(m_mainPart, "main_target_mask");
    qmgl::scl::CPane* mark = FindPrefixedChildPane(m_mainPart, "main_target_mark");
    m_animations[kTargetInMain] = MarkerAnimation(instance, "target_in", m_mainPart);
    m_animations[kFirstZoom + 0] = MarkerAnimation(instance, "lockon_zoom", mask);
    m_animations[kFirstZoom + 1] = MarkerAnimation(instance, "lockon_zoom", mark);
    m_animations[kChanceMain] = MarkerAnimation(instance, "chance_effect", mask);
}

void FinderTarget::BindSubPart()
{
    if (m_subPart == nullptr)
        return;
    const LayoutInstance* instance = GetLayoutInstance();
    const bool kind3 = m_missionKind == kMissionWithoutLockMarker;
    qmgl::scl::CPane* mask = FindPrefixedChildPane(m_subPart, kind3 ? "target_cir_main_00_msk" : "sub_target_mask");
    qmgl::scl::CPane* mark = FindPrefixedChildPane(m_subPart, "sub_target_mark");
    qmgl::scl::CPane* chance = FindPrefixedChildPane(m_subPart, kind3 ? "target_cir_main_00" : "sub_target_mask");
    m_animations[kTargetInSub] = MarkerAnimation(instance, "target_in", m_subPart);
    m_animations[kFirstZoom + 2] = MarkerAnimation(instance, "lockon_zoom", mask);
    m_animations[kFirstZoom + 3] = MarkerAnimation(instance, "lockon_zoom", mark);
    m_animations[kChanceSub] = MarkerAnimation(instance, "chance_effect", chance);
    if (kind3) {
        for (qmgl::scl::CPane* pane : {mask, mark, chance}) {
            if (pane != nullptr)
                pane->SetScale(1.0f, 1.0f);
        }
    }
}

void FinderTarget::BindLockRoot()
{
    if (m_lockRoot == nullptr)
        return;
    for (int32_t i = 0; i < kLockChildCount; ++i)
        m_lockChildren[i] = MarkerChild(m_lockRoot, static_cast<uint32_t>(i));
    const LayoutInstance* instance = GetLayoutInstance();
    for (uint32_t i = 0; i < kMarkerZoomChildren; ++i) {
        m_animations[kFirstZoom + 4 + i] = MarkerAnimation(instance, "lockon_zoom", MarkerChild(m_lockChildren[1], i));
        m_animations[kFirstZoom + 8 + i] = MarkerAnimation(instance, "lockon_zoom", MarkerChild(m_lockChildren[2], i));
    }
}

qmgl::scl::CPane* FinderTarget::GetLockChild(int32_t index) const
{
    return index >= 0 && index < kLockChildCount ? m_lockChildren[index] : nullptr;
}

void FinderTarget::UpdateRoot()
{
    ShowPaneIfAny(m_markerRoot, m_state.visible != 0 && m_state.locked != 0);
    PlaceMarkerRoot(m_markerRoot, m_state.position, m_state.angle);
    ShowPaneIfAny(m_mainPart, m_state.visible != 0 && m_state.main != 0);
    ShowPaneIfAny(m_subPart, m_state.visible != 0);
}

void FinderTarget::UpdateLockMarker()
{
    if (m_lockRoot != nullptr) {
        ShowPaneIfAny(m_lockRoot, m_state.visible != 0 && m_state.lockedHigh != 0);
        PlaceMarkerRoot(m_lockRoot, m_state.position, m_state.angle);
    }
    ShowPaneIfAny(m_lockChildren[0], false);
    ShowPaneIfAny(m_lockChildren[1], m_state.visible != 0 && m_state.lockedMax == 0);
    ShowPaneIfAny(m_lockChildren[2], m_state.visible != 0 && m_state.lockedMax != 0);
}

void FinderTarget::PlayChance(bool on, bool stopFirst)
{
    for (int32_t i : {kChanceMain, kChanceSub}) {
        qmgl::scl::CAnimation* chance = m_animations[i];
        if (chance == nullptr)
            continue;
        if (stopFirst)
            chance->Stop();
        PlayMarkerOnce(chance, on ? kMarkerEngineSpeed : -kMarkerEngineSpeed);
    }
}

void FinderTarget::Update()
{
    UpdateRoot();
    UpdateLockMarker();
    const bool locked = m_state.locked != 0;
    if (locked != m_shownLocked) {
        m_shownLocked = locked;
        PlayMarkerOnce(m_animations[kTargetInMain], kMarkerEngineSpeed);
        PlayMarkerOnce(m_animations[kTargetInSub], kMarkerEngineSpeed);
    }
    for (int32_t i = 0; i < kZoomCount; ++i)
        HoldMarkerZoom(m_animations[kFirstZoom + i], m_state.zoom);
    const bool chance = m_state.chance != 0;
    if (chance != m_shownChance) {
        m_shownChance = chance;
        PlayChance(chance, true);
    }
    const bool chanceSub = m_state.chanceSub != 0;
    if (chanceSub != m_shownChanceSub) {
        m_shownChanceSub = chanceSub;
        PlayChance(chanceSub, false);
    }
}

void FinderTarget::ResetState() { m_state = InitialTargetState(); }

void FinderTarget::ReleaseAnimations(bool release)
{
    for (qmgl::scl::CAnimation*& animation : m_animations) {
        if (release)
            LayoutInstance::ResetAnimation(animation);
        animation = nullptr;
    }
}

// ---- slow marker ----

FinderSlowTarget::FinderSlowTarget(LayoutInstance* instance, qmgl::scl::CPane* markerRoot)
    : LayoutParts(instance), m_markerRoot(markerRoot), m_state(InitialSlowState())
{
    static constexpr const char* kSlowAnimations[kSlowInstanceCount] = {"lock_slow_zoom", "lock_slow1_in",
                                                                         "lock_slow2_in", "lock_slow3_in"};
    static constexpr const char* kSlowPanes[kSlowInstanceCount] = {nullptr, "slow1", "slow2", "slow3"};
    m_animationPanes[0] = m_markerRoot;
    for (int32_t i = 1; i < kSlowInstanceCount; ++i)
        m_animationPanes[i] = FindPrefixedChildPane(m_markerRoot, kSlowPanes[i]);
    for (int32_t i = 0; i < kSlowInstanceCount; ++i)
        m_animations[i] = MarkerAnimation(instance, kSlowAnimations[i], m_animationPanes[i]);
}

FinderSlowTarget::~FinderSlowTarget()
{
    ReleaseAnimations(true);
    ReleaseMarkerRoot(m_markerRoot);
}

void FinderSlowTarget::UpdateRoot()
{
    ShowPaneIfAny(m_markerRoot, m_state.visible != 0 && m_state.locked != 0);
    PlaceMarkerRoot(m_markerRoot, m_state.position, m_state.angle);
}

void FinderSlowTarget::Update()
{
    UpdateRoot();
    HoldMarkerZoom(m_animations[0], m_state.zoom);
    for (int32_t i = 0; i < kSlowInstanceCount; ++i) {
        if (m_animations[i] != nullptr)
            ShowPaneIfAny(m_animationPanes[i], m_state.visible != 0 && m_state.slowLevel >= static_cast<uint32_t>(i));
    }
    if (m_state.slowLevel != m_shownSlowLevel) {
        m_shownSlowLevel = m_state.slowLevel;
        // A level past the last step has no instance: it plays nothing.
        if (m_state.slowLevel < static_cast<uint32_t>(kSlowInstanceCount))
            PlayMarkerOnce(m_animations[m_state.slowLevel], kMarkerEngineSpeed);
    }
}

void FinderSlowTarget::ResetState() { m_state = InitialSlowState(); }

void FinderSlowTarget::ReleaseAnimations(bool release)
{
    for (qmgl::scl::CAnimation*& animation : m_animations) {
        if (release)
            LayoutInstance::ResetAnimation(animation);
        animation = nullptr;
    }
}

}  // namespace Layout
