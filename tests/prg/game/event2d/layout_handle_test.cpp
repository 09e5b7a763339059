#include "game/event2d/layout_handle.h"

#include <gtest/gtest.h>

namespace {

using Game::Event2D::LayoutHandle;
using Game::Event2D::PanelCall;

TEST(LayoutHandleTest, ThePanelShellKeepsItsStateAndTheLastCalls)
{
    LayoutHandle panel;
    EXPECT_EQ(panel.GetUnderWordPanelState(), 0) << "no layout";
    EXPECT_EQ(panel.GetLastCall().kind, PanelCall::kHide);
    panel.ShowUnderWordPanel(3, -1, 0);
    EXPECT_EQ(panel.GetCallCount(), 1);
    EXPECT_EQ(panel.GetLastCall().kind, PanelCall::kShow);
    EXPECT_EQ(panel.GetLastCall().caption, 3);
    EXPECT_EQ(panel.GetLastCall().text, -1);
    // Past the ring's capacity the oldest calls go, in order.
    for (int32_t i = 0; i < LayoutHandle::kLogCapacity + 4; ++i)
        panel.ShowUnderWordPanel(i, 0, 0);
    panel.HideUnderWordPanel();
    EXPECT_EQ(panel.GetCallCount(), LayoutHandle::kLogCapacity + 6);
    EXPECT_EQ(panel.GetCall(0).caption, 5);
    EXPECT_EQ(panel.GetCall(LayoutHandle::kLogCapacity - 2).caption, LayoutHandle::kLogCapacity + 3);
    EXPECT_EQ(panel.GetCall(LayoutHandle::kLogCapacity - 1).kind, PanelCall::kHide);
    panel.SetUnderWordPanelState(11);
    EXPECT_EQ(panel.GetUnderWordPanelState(), 11);
}

}  // namespace
