// The detail map state tests' rig over the menu state rig: a layout
// manager (for the map flag), a new game's map state, the page's layouts
// built in memory (back and mask frames, top, plan and icons) handed to
// the state in place of the layout manager's, and recorded layout loads
// that the rig answers as a manager would (a load makes the kind loaded,
// a release unloads it).
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/pad/pad_types.h"
#include "layout/layout_manager.h"
#include "layout/map/detail/layout_inventory_map_detail.h"
#include "layout/map/detail/layout_inventory_map_detail_frames.h"
#include "layout/map/detail/layout_inventory_map_detail_icon.h"
#include "layout/map/detail/layout_inventory_map_detail_top.h"
#include "menu/inventory_map/state_inventory_map_detail.h"
#include "prg/menu/menu_state_rig.h"
#include "support/save/map_save_fixture.h"
#include "support/input/pad_action_probe.h"

namespace detailstatetest {

constexpr uint16_t kFrameFrames = 2;

inline testsupport::PaneSpec FramePanes()
{
    return testsupport::MakeGroup("root", {testsupport::MakePane("R_m_dummy", layouttest::kNullPane)});
}

class DetailMapStateRig : public menutest::MenuStateRig {
protected:
    void SetUp() override
    {
        MenuStateRig::SetUp();
        testsupport::ResetMapForTest();
        manager = Layout::LayoutManager::Create();
        const std::vector<testsupport::AnimationSpec> frames = {layouttest::Animation("IN", kFrameFrames),
                                                                layouttest::Animation("OUT", kFrameFrames)};
        layouts->Build(0, FramePanes(), frames);
        layouts->Build(1, FramePanes(), frames);
        std::vector<testsupport::AnimationSpec> top;
        for (const char* name : {"CURSOR_IN", "CURSOR_OUT", "ARROW_IN", "ARROW_OUT", "SPOT_IN", "SPOT_OUT"})
            top.push_back(layouttest::Animation(name, kFrameFrames));
        layouts->Build(2, testsupport::MakePane("root", layouttest::kNullPane), top);
        layouts->Build(3, testsupport::MakePane("root", layouttest::kNullPane));
        layouts->Build(4, testsupport::MakePane("root", layouttest::kNullPane));
        back = std::make_unique<Layout::LayoutInventoryMapDetailBack>(layouts->Instance(0));
        mask = std::make_unique<Layout::LayoutInventoryMapDetailMask>(layouts->Instance(1));
        detailTop = std::make_unique<Layout::LayoutInventoryMapDetailTop>(layouts->Instance(2));
        detail = std::make_unique<Layout::LayoutInventoryMapDetail>(layouts->Instance(3));
        icon = std::make_unique<Layout::LayoutInventoryMapDetailIcon>(layouts->Instance(4));
        for (Layout::LayoutBase* layout :
             std::initializer_list<Layout::LayoutBase*>{back.get(), mask.get(), detailTop.get(), detail.get(),
                                                        icon.get()})
            layout->Setup();
        set.back = back.get();
        set.mask = mask.get();
        set.detailTop = detailTop.get();
        set.detail = detail.get();
        set.icon = icon.get();
        afterMachine = [this] {
            AnswerLoads();
            for (Layout::LayoutBase* layout :
                 std::initializer_list<Layout::LayoutBase*>{back.get(), mask.get(), detailTop.get(), detail.get(),
                                                            icon.get()})
                layout->Update();
        };
    }
    void TearDown() override
    {
        machine.UnregisterAll();
        states.clear();
        afterMachine = nullptr;
        icon.reset();
        detail.reset();
        detailTop.reset();
        mask.reset();
        back.reset();
        Layout::LayoutManager::Destroy();
        testsupport::ResetMapForTest();
        TearDownRig();
    }
    // A detail state with the rig's layouts, registered.
    Menu::StateInventoryMapDetail* AddState(bool subScreen, bool standalone = false, bool quick = false)
    {
        auto state = std::make_unique<Menu::StateInventoryMapDetail>();
        if (subScreen)
            state->SetSubScreen(true);
        state->SetStandalone(standalone);
        state->SetQuick(quick);
        state->UseLayouts(&set);
        machine.RegisterState(state.get());
        states.push_back(std::move(state));
        return states.back().get();
    }
    // The loads and releases the state asked for take effect.
    void AnswerLoads()
    {
        for (const std::string& line : services.TakeLog()) {
            log.push_back(line);
            const size_t space = line.rfind(' ');
            if (line.rfind("load layout ", 0) == 0)
                services.loadedKinds.insert(std::stoi(line.substr(12, line.find(' ', 12) - 12)));
            else if (line.rfind("release layout ", 0) == 0)
                services.loadedKinds.erase(std::stoi(line.substr(space + 1)));
        }
    }
    // One frame with the game action held, then one without.
    void PressAction(int32_t action)
    {
        const host::pad::GamepadState pad =
            testsupport::FindActionPadState(env.backend, action, [this] { Frame(); });
        env.backend.SetGamepadInput(0, pad);
        Frame();
        machine.Update();
        afterMachine();
        Step();
    }
    // Steps until the state's step is `step` (at most `limit` frames); the
    // frames taken, -1 when it never got there.
    int32_t StepUntil(const Menu::StateInventoryMapDetail* state, int32_t step, int32_t limit = 200)
    {
        for (int32_t i = 0; i < limit; ++i) {
            if (state->GetStep() == step)
                return i;
            Step();
        }
        return state->GetStep() == step ? limit : -1;
    }
    bool MapFlag() const { return manager->IsMapScreenShown(); }

    Layout::LayoutManager* manager = nullptr;
    std::unique_ptr<Layout::LayoutInventoryMapDetailBack> back;
    std::unique_ptr<Layout::LayoutInventoryMapDetailMask> mask;
    std::unique_ptr<Layout::LayoutInventoryMapDetailTop> detailTop;
    std::unique_ptr<Layout::LayoutInventoryMapDetail> detail;
    std::unique_ptr<Layout::LayoutInventoryMapDetailIcon> icon;
    Menu::DetailMapLayouts set;
    std::vector<std::unique_ptr<Menu::StateInventoryMapDetail>> states;
    std::vector<std::string> log;
};

}  // namespace detailstatetest
