#include "layout/finder/finder_controller.h"

#include "layout/services/layout_world_services.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_kinds.h"
#include "layout/layout_manager.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/pane/pane.h"

namespace Layout {
namespace {

// The panel's texts: the guide line and the button caption.
constexpr int32_t kControllerGuideMessage = 21028;
constexpr int32_t kControllerCaptionMessage = 402;
// Where the panel's "root" pane sits in its own layout.
constexpr float kControllerRootX = 0.0f;
constexpr float kControllerRootY = -250.0f;
constexpr const char* kPadIconPane = "Null_controller";

}  // namespace

FinderController::FinderController(LayoutInstance* instance) : LayoutParts(instance) { FinderController::Setup(); }

FinderController::~FinderController() { m_handle.Clear(); }

void FinderController::Setup()
{
    m_part = nullptr;
    m_layout = nullptr;
    const int32_t finderKind = GetFinderLayoutKind(GetFinderMissionKind());
    LayoutManager* manager = LayoutManager::GetInstance();
    if (manager != nullptr && IsFinderLayoutKind(finderKind))
        m_part = manager->GetLayout<LayoutBase>(kControllerLayoutKind, finderKind);
    LayoutInstance* panel = m_part != nullptr ? m_part->GetLayoutInstance() : nullptr;
    m_layout = panel != nullptr ? panel->GetLayout() : nullptr;
    if (m_layout == nullptr)
        return;
    if (qmgl::scl::CPane* root = m_layout->GetRootPane())
        root->SetVisible(true);
    m_handle.Setup(panel, manager->GetFrameContext(), kHandleFollower, "swch_pad", nullptr, 0, nullptr,
                   GetLayoutInstance());
    // Written here, outside the HUD's per-frame work, which runs under the
    // layout lock that SetMessageText takes.
    m_handle.SetMessageText("controller_text", kControllerGuideMessage, true);
    m_handle.SetMessageText("TextBox", kControllerCaptionMessage, true);
    m_handle.SetPanePosition(kControllerRootX, kControllerRootY, "root");
}

void FinderController::SetPadIcon(bool visible) { m_handle.SetPaneVisible(kPadIconPane, visible); }

void FinderController::Show()
{
    if (m_layout == nullptr)
        return;
    SetPadIcon(Layout::GetControlTypeOption() != 0);
    RestartFinderAnimation(&m_handle, "controller_IN", true);
}

void FinderController::Hide()
{
    if (m_layout == nullptr || Layout::GetControlTypeOption() == 0)
        return;
    SetPadIcon(false);
    RestartFinderAnimation(&m_handle, "controller_OUT", true);
}

void FinderController::Reset()
{
    if (m_layout == nullptr)
        return;
    StopFinderHandle(&m_handle);
    m_handle.SetAnimationFrameByName("controller_IN", 0);
}

void FinderController::SetPadIconVisible(bool shown)
{
    if (m_layout != nullptr)
        SetPadIcon(Layout::GetControlTypeOption() != 0 && shown);
}

}  // namespace Layout
