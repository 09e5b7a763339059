#include "app/scene/staff_credit_test_scene.h"

#include "layout/cutscene/layout_staff_credit.h"
#include "layout/layout_manager.h"

namespace Game {

TransitionHolder StaffCreditTestScene::Update(Graphics::RenderFrame* /*frame*/)
{
    if (m_started)
        return {};
    Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    if (layouts == nullptr)
        return {};
    // The roll starts once, on the first update that finds the layout built;
    // the load is asked for once, as the manager keeps a pending request.
    if (Layout::LayoutStaffCredtit* credits = Layout::GetStaffCreditLayout(); credits != nullptr) {
        credits->Start(kStaffCreditTestDuration);
        m_started = true;
    } else if (!m_loadRequested) {
        layouts->RequestLoad(Layout::LayoutStaffCredtit::kKind, false);
        m_loadRequested = true;
    }
    return {};
}

TransitionHolder StaffCreditTestScene::MakeTransition(qmgl::IMemoryAllocator* allocator)
{
    return MakeTransitionTo<StaffCreditTestScene>(allocator);
}

}  // namespace Game
