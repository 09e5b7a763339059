#include "layout/finder/filament_layout.h"

#include <cmath>

#include "layout/services/layout_world_services.h"
#include "layout/services/hud_player.h"
#include "layout/finder/pane_search.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "layout/object/layout_panes.h"
#include "character/option/option_manager.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

FilamentLayout* g_installedFilamentLayout = nullptr;

constexpr const char* kPointerTemplate = "filament_pointer";
constexpr const char* kPointerList = "filament_list";
constexpr const char* kAlertLoop = "filament_alert_loop";
constexpr const char* kCentreCircle = "cmn_vexil_c_r";
constexpr const char* kFilamentLoop = "filament_soild_loop";
constexpr float kAlertSpeed = 1.0f;
constexpr float kFilamentLoopStep = 0.5f;
constexpr int32_t kFilamentLoopMode = 1;
// The small reticle option and the centre circle's scale under it.
constexpr uint8_t kSmallReticle = 1;
constexpr float kSmallReticleScale = 0.75f;
// The mission kind that keeps the full-size circle.
constexpr int32_t kFullCircleMissionKind = 3;
constexpr float kRadiansToDegrees = 180.0f / Math::kPi;
// The pointer's art points backwards.
constexpr float kPointerTurn = 180.0f;

constexpr int32_t kLookCount = 4;
enum Look : int32_t { kHintLook = 0, kSafetyLook = 1, kCautionLook = 2, kGhostLook = 3 };
constexpr const char* kLookPanes[kLookCount] = {"hint_filament", "zavuro_filament_safety", "zavuro_filament_caution",
                                                "ghost_filament"};
struct TypeLook {
    Look shown;
    Look loop;
};
// Type 4 looks like 0 and 3, but its loop runs on the hidden hint pane.
constexpr TypeLook kTypeLooks[] = {{kSafetyLook, kSafetyLook},
                                   {kCautionLook, kCautionLook},
                                   {kGhostLook, kGhostLook},
                                   {kSafetyLook, kSafetyLook},
                                   {kSafetyLook, kHintLook}};
constexpr int32_t kTypeCount = static_cast<int32_t>(sizeof(kTypeLooks) / sizeof(kTypeLooks[0]));

bool Differs(float a, float b) { return std::fabs(a - b) > kFilamentPaneEpsilon; }

}  // namespace

// ---- filament layout ----

FilamentLayout::FilamentLayout(LayoutInstance* instance) : LayoutParts(instance) { Bind(); }

FilamentLayout::~FilamentLayout()
{
    // The manager's parts point into this layout's panes and would write
    // to them once it is gone: they go first.
    Layout::ReleaseFilamentLayout(this);
    if (g_installedFilamentLayout == this)
        g_installedFilamentLayout = nullptr;
}

void FilamentLayout::Bind()
{
    LayoutInstance* instance = GetLayoutInstance();
    m_alert.Setup(instance, LayoutFrameContext(), kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    m_alert.AddPane(kCentreCircle);
    if (m_alert.FindPane(kPointerTemplate) != nullptr)
        m_alert.SetPaneVisible(kPointerTemplate, false);
}

void FilamentLayout::Update()
{
    float scale = 1.0f;
    const Layout::HudPlayer* player = Layout::GetHudPlayer();
    if (player != nullptr && player->IsFinderRaised()) {
        const LayoutManager* manager = LayoutManager::GetInstance();
        const int32_t missionKind = manager != nullptr ? manager->GetMissionKind() : 0;
        const bool small = Menu::OptionManager::GetInstance()->GetReticleSizeOption() == kSmallReticle;
        scale = small && missionKind != kFullCircleMissionKind ? kSmallReticleScale : 1.0f;
    }
    m_alert.SetPaneScale(kCentreCircle, scale, scale);
}

void FilamentLayout::SetAlert(bool on)
{
    if (on) {
        if (m_alert.IsAnimationPlaying())
            return;
        m_alert.StopAnimation();
        m_alert.PlayAnimation(kAlertLoop, kAlertSpeed, true);
        if (Layout::GetCaptionKind() != kAlertCaption)
            Layout::ShowCaption(kAlertCaption, -1, 0);
        return;
    }
    if (Layout::GetCaptionKind() == kAlertCaption)
        Layout::HideCaption();
    if (!m_alert.IsAnimationPlaying())
        return;
    m_alert.StopAnimation();
    m_alert.SetAnimationFrameByName(kAlertLoop, 0);
    m_alert.ApplyAnimation();
    m_alert.StopAnimation();
}

void FilamentLayout::ResetAlert()
{
    Layout::HideCaption();
    m_alert.StopAnimation();
    m_alert.SetAnimationFrameByName(kAlertLoop, 0);
    StepAnimations();
}

void FilamentLayout::StepAnimations()
{
    if (const LayoutInstance* instance = GetLayoutInstance())
        instance->AdvanceFrame();
}

void TV_FilamentLayout::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (!IsVisible())
        return;
    QueueWithParts(frame);
}

// ---- filament parts ----

FilamentParts::FilamentParts(LayoutInstance* instance, int32_t index) : LayoutParts(instance), m_index(index)
{
    Bind();
}

FilamentParts::~FilamentParts() { Cleanup(); }

void FilamentParts::Bind()
{
    const LayoutInstance* instance = GetLayoutInstance();
    if (instance == nullptr)
        return;
    qmgl::scl::CPane* root = instance->GetPartRoot(kPointerTemplate, m_index);
    if (root == nullptr) {
        instance->ClonePart(kPointerTemplate, kPointerList, m_index);
        root = instance->GetPartRoot(kPointerTemplate, m_index);
    }
    SetRootPane(root);
    if (root == nullptr)
        return;
    root->SetVisible(false);
    root->UpdateMatrixTree(nullptr, false);
}

void FilamentParts::ReleaseLoop()
{
    if (m_loop != nullptr)
        LayoutInstance::ResetAnimation(m_loop);
    m_loop = nullptr;
}

void FilamentParts::Cleanup()
{
    ReleaseLoop();
    if (GetRootPane() != nullptr)
        GetRootPane()->SetVisible(false);
}

bool FilamentParts::SetType(bool target, int32_t type)
{
    m_type = type;
    Look shown = kHintLook;
    Look loop = kHintLook;
    if (target) {
        if (type < 0 || type >= kTypeCount) {
            m_hint = !target;
            return m_hint;
        }
        shown = kTypeLooks[type].shown;
        loop = kTypeLooks[type].loop;
    }
    qmgl::scl::CPane* root = GetRootPane();
    qmgl::scl::CPane* looks[kLookCount] = {};
    for (int32_t i = 0; i < kLookCount; ++i) {
        looks[i] = FindIndexedChildPane(root, kLookPanes[i], m_index);
        if (looks[i] != nullptr)
            looks[i]->SetVisible(i == shown);
    }
    if (looks[loop] != nullptr) {
        ReleaseLoop();
        const LayoutInstance* instance = GetLayoutInstance();
        m_loop = instance->FindOrCreateAnimation(kFilamentLoop, looks[loop]->GetName());
        if (m_loop != nullptr)
            m_loop->Play(kFilamentLoopMode, kFilamentLoopStep, true);
    }
    m_hint = !target;
    return m_hint;
}

void FilamentParts::SetChildType(int32_t type)
{
    qmgl::scl::CPane* root = GetRootPane();
    if (m_hint || root == nullptr)
        return;
    const bool safety = type == 0 || type == 3 || type == 4;
    if (type != 1 && type != 2 && !safety)
        return;
    ShowPaneIfAny(root->GetChild(0), type == 2);
    ShowPaneIfAny(root->GetChild(1), false);
    ShowPaneIfAny(root->GetChild(2), type == 1);
    ShowPaneIfAny(root->GetChild(3), safety);
}

void FilamentParts::SetPosition(float x, float y)
{
    qmgl::scl::CPane* root = GetRootPane();
    if (root == nullptr)
        return;
    const Math::Vector4 at = root->GetTranslation();
    if (Differs(x, at.x) || Differs(y, at.y))
        root->SetTranslation(x, y, at.z);
}

void FilamentParts::SetAngle(float radians)
{
    qmgl::scl::CPane* root = GetRootPane();
    if (root == nullptr)
        return;
    const float degrees = radians * kRadiansToDegrees + kPointerTurn;
    const Math::Vector4& now = root->GetRotation();
    if (Differs(0.0f, now.x) || Differs(0.0f, now.y) || Differs(degrees, now.z))
        root->SetRotation(0.0f, 0.0f, degrees);
}

void FilamentParts::SetScale(float sx, float sy)
{
    qmgl::scl::CPane* root = GetRootPane();
    if (root == nullptr)
        return;
    if (Differs(sx, root->GetScaleX()) || Differs(sy, root->GetScaleY()))
        root->SetScale(sx, sy);
}

FilamentLayout* GetFilamentLayout()
{
    if (g_installedFilamentLayout != nullptr)
        return g_installedFilamentLayout;
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<TV_FilamentLayout>(FilamentLayout::kKind) : nullptr;
}

void SetFilamentLayout(FilamentLayout* layout) { g_installedFilamentLayout = layout; }

}  // namespace Layout
