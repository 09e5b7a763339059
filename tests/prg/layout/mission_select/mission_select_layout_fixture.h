// The mission select layouts on layouts built in memory: the inventory
// layouts' fixture (a layout manager, message files whose every text is its
// own id, text and pane probes) with pad 0 over the game input, so that the
// held directions the costume list reads can be scripted.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "layout/layout_object.h"
#include "prg/layout/inventory/inventory_layout_fixture.h"
#include "qmgl/scl/pane/pane.h"
#include "support/game_input_rig.h"

namespace missionselecttest {

class MissionSelectLayoutFixture : public testsupport::GameInputRigOver<inventorytest::InventoryLayoutFixture> {
protected:
    using Base = testsupport::GameInputRigOver<inventorytest::InventoryLayoutFixture>;
    void SetUp() override
    {
        Base::SetUp();
        env.backend.ConnectGamepad(0);
        Frame();
    }
    // The text of a pane of a part instance.
    std::u16string PartText(const Layout::LayoutObject& part, const char* pane, int32_t index = 0) const
    {
        return Text(Layout::MakePartName(part.GetPartIndex(), pane).c_str(), index);
    }
    bool PartShown(const Layout::LayoutObject& part, const char* pane, int32_t index = 0) const
    {
        return Shown(Layout::MakePartName(part.GetPartIndex(), pane).c_str(), index);
    }
    // The first corner colour of a pane of a part instance.
    uint32_t PartColour(const Layout::LayoutObject& part, const char* pane) const
    {
        const qmgl::scl::CPane* found = rig.Pane(Layout::MakePartName(part.GetPartIndex(), pane).c_str());
        return found != nullptr ? found->GetVertexColor(0) : 0;
    }
    // What a text pane's first corner reads after SetTextColor (r, g, b):
    // the colour goes through `scratch`'s pane and is read back.
    uint32_t TextColour(Layout::LayoutObject& scratch, const char* pane, uint8_t r, uint8_t g, uint8_t b) const
    {
        scratch.SetTextColor(pane, r, g, b);
        const qmgl::scl::CPane* found = scratch.FindPane(pane);
        return found != nullptr ? found->GetVertexColor(0) : 0xdeadbeef;
    }
};

}  // namespace missionselecttest
