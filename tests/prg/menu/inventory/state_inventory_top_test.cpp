// The inventory top page over a top layout built in memory: the page list
// with and without the camera, the pages it pushes and how the top layout
// leaves for them, closing by cancel and by action 43, the companion's
// portrait around the opening, and the map location the map page opens on.
#include "menu/inventory/state_inventory_top.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "layout/inventory/inventory_menu_top_layout.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/layout_manager.h"
#include "menu/album/state_photo_list.h"
#include "menu/inventory_map/state_inventory_map_detail.h"
#include "prg/menu/menu_state_rig.h"
#include "support/layout/finder_part_panes.h"
#include "support/layout/inventory_layout_builder.h"
#include "system/save/photo_save_data_manager.h"

namespace {

using Menu::StateInventoryTop;

class StateInventoryTopTest : public menutest::MenuStateRig {
protected:
    void SetUp() override
    {
        MenuStateRig::SetUp();
        manager = Layout::LayoutManager::Create();
        afterMachine = [this] {
            if (top != nullptr)
                top->Update();
        };
    }
    void TearDown() override
    {
        if (state != nullptr)
            state->GetMenu().Clear();
        machine.UnregisterAll();
        photoList.Exit();
        // The album keeps a block of the game arena: it goes before the arenas.
        System::SingletonPtr<System::PhotoSaveDataManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        state.reset();
        mapDetail.reset();
        afterMachine = nullptr;
        top.reset();
        mission.reset();
        Map::InventoryMapManager::Release();
        Layout::LayoutManager::Destroy();
        TearDownRig();
    }
    // A fresh top layout in the mission kind and a machine started on the
    // top page with stub pages above it.
    void Open(int32_t missionKind = 0)
    {
        machine.UnregisterAll();
        if (state != nullptr)
            state->GetMenu().Clear();
        mission.reset();
        mission = std::make_unique<testsupport::ScopedFinderMissionKind>(manager, missionKind);
        top.reset();
        layouts->Build(0, testsupport::InventoryTopPanes(), testsupport::InventoryTopAnimations());
        top = std::make_unique<Layout::InventoryMenuTopLayout>(layouts->Instance(0));
        const std::vector<testsupport::PaneSpec> parts = testsupport::InventoryTopPartPanes();
        for (int32_t slot = 0; slot < 4; ++slot) {
            layouts->Build(slot + 1, parts[slot], testsupport::InventoryTopPartAnimations());
            top->SetPartSlot(slot, layouts->Instance(slot + 1));
        }
        top->Setup();
        state = std::make_unique<StateInventoryTop>();
        state->UseLayouts(top.get(), nullptr);
        machine.RegisterState(state.get());
        mapDetail = std::make_unique<Menu::StateInventoryMapDetail>();
        mapDetail->UseLayouts(&noLayouts);
        machine.RegisterState(mapDetail.get());
        for (menutest::PageStub& page : pages)
            machine.RegisterState(&page);
        machine.RegisterState(&photoList);
        ASSERT_TRUE(machine.Start(Menu::kStateInventoryTop));
        Settle();
        services.TakeSounds();
        services.TakeLog();
    }
    void Settle()
    {
        for (int32_t i = 0; i < 200 && top->IsBusy(); ++i)
            Step();
        Step();
    }
    std::vector<int32_t> Values()
    {
        std::vector<int32_t> values;
        for (int32_t i = 0; i < state->GetMenu().GetInsideCount(0); ++i)
            values.push_back(state->GetMenu().GetInsideItem(0, i));
        return values;
    }
    menutest::PageStub& Page(int32_t id)
    {
        for (menutest::PageStub& page : pages)
            if (page.GetId() == id)
                return page;
        return pages[0];
    }

    Layout::LayoutManager* manager = nullptr;
    std::unique_ptr<testsupport::ScopedFinderMissionKind> mission;
    std::unique_ptr<Layout::InventoryMenuTopLayout> top;
    std::unique_ptr<StateInventoryTop> state;
    // The map page is the real one, over no layouts.
    std::unique_ptr<Menu::StateInventoryMapDetail> mapDetail;
    Menu::DetailMapLayouts noLayouts;
    menutest::PageStub pages[3] = {menutest::PageStub{Menu::kStateItemList},
                                   menutest::PageStub{Menu::kStateCameraList},
                                   menutest::PageStub{Menu::kStateGhostList}};
    // The photograph page is the real one: entered, it asks the album for its header.
    Menu::StatePhotoList photoList;
};

TEST_F(StateInventoryTopTest, WithoutTheCameraThePhotographsSitOnRowTwo)
{
    Open(3);
    EXPECT_EQ(Values(), (std::vector<int32_t>{0, 1, 3, 4}));
    EXPECT_EQ(top->GetEntryCount(), 4);
    Press(menutest::kButtonDown);
    Press(menutest::kButtonDown);
    EXPECT_EQ(state->GetMenu().GetSelectedValue(0), 3);
    EXPECT_EQ(state->GetMenu().GetCursorY(), 2);
    EXPECT_EQ(top->GetSelectedEntry(), 2);
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{384, 384}));
    Open(0);
    EXPECT_EQ(Values(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

TEST_F(StateInventoryTopTest, EachPagePushesItsStateAndLeavesWithItsFlags)
{
    struct Case {
        int32_t row;
        int32_t page;
        bool hidden;
    };
    const Case cases[] = {{1, Menu::kStateItemList, false},
                          {2, Menu::kStateCameraList, false},
                          {3, Menu::kStatePhotoList, true},
                          {4, Menu::kStateGhostList, true}};
    for (const Case& c : cases) {
        Menu::ClearAllCursorMemory();
        Open(0);
        for (int32_t i = 0; i < c.row; ++i)
            Press(menutest::kButtonDown);
        services.TakeSounds();
        const int32_t before = Page(c.page).entered;
        Press(menutest::kButtonDecide);
        EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{385}) << c.page;
        EXPECT_EQ(top->GetState(), Layout::InventoryMenuTopLayout::kLeavingToPage) << c.page;
        EXPECT_EQ(top->IsTextMode(), c.hidden) << c.page;
        EXPECT_EQ(top->IsStatusHidden(), c.hidden) << c.page;
        Settle();
        Step();
        if (c.page == Menu::kStatePhotoList) {
            EXPECT_EQ(photoList.GetMode(), Menu::kPhotoModeBuilding);
            EXPECT_EQ(System::PhotoSaveDataManager::GetInstance()->GetOperation(),
                      System::PhotoSaveDataManager::kOpLoadHeader);
        } else {
            EXPECT_EQ(Page(c.page).entered, before + 1) << c.page;
        }
        EXPECT_EQ(machine.GetCurrentId(), c.page) << c.page;
    }
}

TEST_F(StateInventoryTopTest, CancelAndActionFortyThreeCloseTheInventory)
{
    for (int32_t way = 0; way < 2; ++way) {
        Open(0);
        if (way == 0) {
            Step(menutest::kButtonCancel);
        } else {
            HoldActions({43});
            machine.Update();
            HoldActions({});
        }
        EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{386}) << way;
        EXPECT_EQ(top->GetState(), Layout::InventoryMenuTopLayout::kClosing) << way;
        EXPECT_TRUE(RunToEnd()) << way;
        EXPECT_EQ(top->GetState(), Layout::InventoryMenuTopLayout::kClosed) << way;
        const std::vector<std::string> log = services.TakeLog();
        EXPECT_EQ(log, (std::vector<std::string>{"destroy 0", "destroy 10"})) << way;
    }
}

TEST_F(StateInventoryTopTest, TheCompanionsPortraitIsLoadedBeforeAndReleasedAfter)
{
    StateInventoryTop alone;
    EXPECT_TRUE(alone.IsReady()) << "no companion";
    alone.PrepareOpen();
    EXPECT_TRUE(services.TakeLog().empty());

    services.companionKind = 3;
    state = std::make_unique<StateInventoryTop>();
    state->PrepareOpen();
    EXPECT_EQ(services.TakeLog(), std::vector<std::string>{"load layout 181 flag 0"});
    EXPECT_FALSE(state->IsReady());
    services.loadedKinds.insert(181);
    EXPECT_TRUE(state->IsReady());
    state->Exit();
    EXPECT_EQ(services.TakeLog(), (std::vector<std::string>{"release layout 181", "destroy 0", "destroy 10"}));
    EXPECT_EQ(state->GetCompanionKind(), -1);

    // A companion kind without a portrait loads nothing and does not hold
    // the page shut.
    services.companionKind = 8;
    state = std::make_unique<StateInventoryTop>();
    state->PrepareOpen();
    EXPECT_TRUE(services.TakeLog().empty());
    EXPECT_TRUE(state->IsReady());
}

TEST_F(StateInventoryTopTest, TheMapEntryPlacesTheMapEvenWhenThePushIsRefused)
{
    Open(0);
    Map::InventoryMapManager* map = Map::InventoryMapManager::GetInstance();
    struct Case {
        const char* name;
        int32_t zone;
        int32_t location;
        int32_t stage, area, room;
    };
    const Case cases[] = {
        {"stage map zone", 24, 1302005, 24, 0, 0},
        {"room of the player", 12, 1302005, 13, 2, 5},
        {"no player character", 12, -1, 29, 0, 0},
    };
    for (const Case& c : cases) {
        services.zone = c.zone;
        services.playerLocation = c.location;
        state->OnSelectMap();
        EXPECT_EQ(map->GetMapStageId(), c.stage) << c.name;
        EXPECT_EQ(map->GetMapArea(), c.area) << c.name;
        EXPECT_EQ(map->GetRoom(), c.room) << c.name;
    }
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{385, 385, 385})) << "refused pushes still sound";
    Settle();
    Step();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateInventoryMapDetail);
    const std::vector<std::string> log = services.TakeLog();
    EXPECT_EQ(std::count(log.begin(), log.end(), "load layout 15 flag 0"), 1) << "only the first push went through";
    EXPECT_EQ(mapDetail->GetStep(), Menu::StateInventoryMapDetail::kRunning) << "stage 29 has no plan to wait for";
}

}  // namespace
