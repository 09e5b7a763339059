// Layout::FinderController: the control guide of the Finder, a part layout
// of its own (kind 143, "finder_controller.qscl", one per Finder layout
// kind) placed at the Finder layout's "swch_pad" pane when it is bound. Its
// texts are written at binding, so nothing per frame takes the layout lock.
// While kind 143 is not loaded the panel binds nothing and every operation
// leaves the panes as they are.
//
// Thread rules: the update thread.
#pragma once
#include <cstdint>

#include "layout/finder/finder_parts.h"
#include "layout/finder/finder_hud_record.h"

namespace qmgl::scl {
class CLayout;
}

namespace Layout {

class FinderController : public LayoutParts {
public:
    // The part layout kind of the panel.
    static constexpr int32_t kControllerLayoutKind = 143;

    // `instance` is the Finder layout's.
    explicit FinderController(LayoutInstance* instance);
    ~FinderController() override;

    void Setup() override;
    void Draw(Graphics::RenderFrame* /*frame*/) override {}

    // The pad icon follows the control type option; "controller_IN" plays.
    void Show();
    // Only with the control type option set: icon hidden, "controller_OUT".
    void Hide();
    // Stops the handle on frame 0 of "controller_IN".
    void Reset();
    // The pad icon shows exactly when the option is set and `shown`.
    void SetPadIconVisible(bool shown);
    void Update(FinderHudState /*state*/) {}

    // The panel's screen layout; null while kind 143 is not loaded.
    qmgl::scl::CLayout* GetControllerLayout() const { return m_layout; }

private:
    void SetPadIcon(bool visible);

    LayoutBase* m_part = nullptr;  // the layout manager's object of kind 143
    LayoutObject m_handle;
    qmgl::scl::CLayout* m_layout = nullptr;
};

}  // namespace Layout
