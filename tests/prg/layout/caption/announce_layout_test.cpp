// The announce layout and its control: the pending value reaches the
// layout on Apply, and the draw queues the instance's item.
#include "layout/caption/announce_layout.h"

#include <gtest/gtest.h>

#include "graphics/frame/render_frame.h"
#include "prg/layout/screen_layout_rig.h"
#include "support/arena_scope.h"

namespace {

TEST(AnnounceLayout, ThePendingValueReachesTheLayoutOnApply)
{
    testsupport::ArenaScope arenas;
    layouttest::ScreenLayoutRig rig;
    Layout::LayoutInstance* instance = rig.Build(0, testsupport::MakePane("announce", layouttest::kNullPane));
    {
        Layout::AnnounceCtrl ctrl(instance);
        ASSERT_NE(ctrl.GetLayout(), nullptr);
        EXPECT_EQ(ctrl.GetLayout()->GetAnnounceValue(), -1);
        ctrl.SetPending(7);
        EXPECT_EQ(ctrl.GetLayout()->GetAnnounceValue(), -1) << "not before Apply";
        ctrl.Apply();
        EXPECT_EQ(ctrl.GetLayout()->GetAnnounceValue(), 7);
        ctrl.GetLayout()->visibleFlag = false;
        ctrl.Draw(rig.Frame());
        EXPECT_EQ(rig.TakeQueued().size(), 1u) << "drawn whatever visibleFlag says";
        ctrl.Destroy();
        EXPECT_EQ(ctrl.GetLayout(), nullptr);
        ctrl.Apply();
        ctrl.Draw(rig.Frame());
        EXPECT_TRUE(rig.TakeQueued().empty());
    }
    rig.ReleaseAll();
}

}  // namespace
