// The camera page's list models: the menu column's lens and parts entries
// by part 0, the owned lenses and the second camera's mission; the lenses
// handed to the enhancement rows; the function menu's two cameras; an
// empty list that reaches no handler but cancel.
#include "menu/inventory/camera_menus.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "game/finder/customize/finder_customize_manager.h"
#include "prg/menu/inventory/inventory_menu_rig.h"

namespace {

using Game::Player::FinderCustomizeManager;

class CameraCallLog final : public Menu::HandlerCameraList {
public:
    void OnMenuCursorMoved(int32_t row, int32_t item) override { Log("menu moved", row, item); }
    void OnTabChanged(int32_t tab, int32_t row, int32_t item) override { Log("tab", tab, row * 10 + item); }
    void OnMenuDecided(int32_t tab, int32_t item) override { Log("menu decided", tab, item); }
    void OnFilmCursorMoved(int32_t row) override { Log("film moved", row); }
    void OnFilmDecided(int32_t film, int32_t row) override { Log("film decided", film, row); }
    void OnLensSlotCursorMoved(int32_t row) override { Log("slot moved", row); }
    void OnLensSlotDecided(int32_t row) override { Log("slot decided", row); }
    void OnLensCursorMoved(int32_t column, int32_t row) override { Log("lens moved", column, row); }
    void OnLensDecided(int32_t lens) override { Log("lens decided", lens); }
    void OnPartCursorMoved(int32_t index) override { Log("part moved", index); }
    void OnPartDecided(int32_t part) override { Log("part decided", part); }
    void OnCameraFunctionCursorMoved(int32_t row) override { Log("function moved", row); }
    void OnCameraFunctionDecided(int32_t function) override { Log("function decided", function); }
    void OnCamera2FunctionDecided(int32_t function) override { Log("function2 decided", function); }
    void OnLensEnhancementCursorMoved(int32_t row, bool up, bool wrapped) override
    {
        Log("enhancement moved", row, (up ? 10 : 0) + (wrapped ? 1 : 0));
    }
    void OnLensEnhancementDecided(int32_t lens) override { Log("enhancement decided", lens); }
    void AddLensEnhancementRow(int32_t lens) override { Log("row", lens); }
    void OnCancel() override { Log("cancel"); }

    void Log(const std::string& what, int32_t a = -100, int32_t b = -100)
    {
        std::string line = what;
        if (a != -100)
            line += " " + std::to_string(a);
        if (b != -100)
            line += " " + std::to_string(b);
        calls.push_back(line);
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(calls);
        return taken;
    }
    std::vector<std::string> calls;
};

class CameraMenusTest : public menutest::InventoryMenuRig {
protected:
    void SetUp() override
    {
        InventoryMenuRig::SetUp();
        finder = FinderCustomizeManager::GetInstance();
    }
    void TearDown() override
    {
        for (Menu::CameraMenuBase* menu :
             std::initializer_list<Menu::CameraMenuBase*>{&column, &lenses, &byGroup, &functions, &parts})
            menu->Clear();
        TearDownRig();
    }
    void Open(Menu::CameraMenuBase* menu)
    {
        menu->Clear();
        menu->SetHandler(&log);
        menu->Reset();
    }
    // Lenses 1 and 6 (not the starting lens 4), parts 0 (enabled) and 3.
    void OwnLensAndParts()
    {
        for (int32_t lens = 0; lens < 12; ++lens)
            finder->SetLensOwned(lens, false);
        finder->SetLensOwned(1, true);
        finder->SetLensOwned(6, true);
        finder->SetPartOwned(0, true);
        finder->SetPartOwned(3, true);
        finder->SetPartEnabled(0, true);
    }

    FinderCustomizeManager* finder = nullptr;
    CameraCallLog log;
    Menu::MenuCameraList column;
    Menu::MenuCameraEnhancementLens lenses;
    Menu::MenuCameraEquipLens byGroup;
    Menu::MenuCameraEnhancementCamera functions;
    Menu::MenuCameraEquipDevice parts;
};

TEST_F(CameraMenusTest, PartZeroAndTheSecondCameraDecideTheLensEntries)
{
    OwnLensAndParts();
    Open(&column);
    EXPECT_EQ(Items(column, 0), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(Items(column, 1), (std::vector<int32_t>{0, 1}));

    finder->SetPartEnabled(0, false);
    Open(&column);
    EXPECT_EQ(Items(column, 0), (std::vector<int32_t>{0, 2})) << "parts move to row 1";
    EXPECT_EQ(Items(column, 1), (std::vector<int32_t>{0}));

    finder->SetPartEnabled(0, true);
    Mission(1);
    Open(&column);
    EXPECT_EQ(Items(column, 0), (std::vector<int32_t>{0, 2})) << "never in the second camera's mission";
    EXPECT_FALSE(Menu::IsLensMenuAvailable());
}

TEST_F(CameraMenusTest, TheColumnReportsMovesTabsAndDecides)
{
    OwnLensAndParts();
    Open(&column);
    Press(&column, host::pad::kGamepadDpadDown);
    Press(&column, host::pad::kGamepadDpadRight);
    Press(&column, host::pad::kGamepadA);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"menu moved 1 1", "tab 1 0", "menu decided 1 0"}));
    Press(&column, host::pad::kGamepadB);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"cancel"});
}

TEST_F(CameraMenusTest, OwnedLensesBecomeEnhancementRowsInIdOrder)
{
    OwnLensAndParts();
    finder->SetLensOwned(0, true);
    Open(&lenses);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"row 0", "row 1", "row 6"}));
    EXPECT_EQ(Items(lenses, 0), (std::vector<int32_t>{0, 1, 6}));
    Press(&lenses, host::pad::kGamepadDpadUp);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"enhancement moved 2 11"}) << "up wraps to the last";

    Open(&byGroup);
    EXPECT_EQ(byGroup.GetInsideTotal(), 2) << "groups 0 and 1 hold owned lenses";
    EXPECT_EQ(Items(byGroup, 0), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(Items(byGroup, 1), (std::vector<int32_t>{6}));
}

TEST_F(CameraMenusTest, TheFunctionMenuRaisesTheCameraOfTheMission)
{
    Open(&functions);
    Press(&functions, host::pad::kGamepadA);
    Mission(1);
    Open(&functions);
    Press(&functions, host::pad::kGamepadA);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"function decided 0", "function2 decided 0"}));
}

TEST_F(CameraMenusTest, AnEmptyListReachesOnlyCancel)
{
    Open(&parts);
    EXPECT_EQ(Items(parts, 0), std::vector<int32_t>{Menu::CameraMenuBase::kEmptyList});
    Press(&parts, host::pad::kGamepadDpadRight);
    Press(&parts, host::pad::kGamepadA);
    EXPECT_TRUE(log.Take().empty());
    Press(&parts, host::pad::kGamepadB);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"cancel"});
}

}  // namespace
