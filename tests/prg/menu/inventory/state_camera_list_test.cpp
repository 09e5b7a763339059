// The camera page over a camera layout and a top layout built in memory,
// driven by pad presses: the lens equip rule through the slot and lens
// lists, the level question asked only when it can be paid and the level
// bought on yes, the achievement of a fully enhanced camera on every
// close, part 0 taking the lens entries away, the equipped film ignored,
// and the second camera's function names.
#include "menu/inventory/state_camera_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/finder/customize/finder_customize_manager.h"
#include "item/inventory/item_state.h"
#include "layout/inventory/layout_inventory_camera.h"
#include "prg/menu/inventory/inventory_state_rig.h"
#include "support/app/achievement_platform_scope.h"
#include "support/milestone_lines.h"

namespace {

using Game::Baggage::BaggageManager;
using Game::Player::FinderCustomizeManager;
using Layout::LayoutInventoryCamera;
using Menu::StateCameraList;

// A format of the function question that shows both arguments.
constexpr char16_t kQuestionFormat[] = u"%d:%s";

class StateCameraListTest : public menutest::InventoryStateRig {
protected:
    void SetUp() override
    {
        InventoryStateRig::SetUp();
        finder = FinderCustomizeManager::GetInstance();
        LoadMessages({{582, kQuestionFormat}, {583, kQuestionFormat}});
    }
    void TearDown() override
    {
        machine.UnregisterAll();
        state.reset();
        camera.reset();
        InventoryStateRig::TearDown();
    }
    // Exactly these lenses, and part 0 (the lens entries) switched on.
    void OwnLenses(std::initializer_list<int32_t> lenses)
    {
        for (int32_t lens = 0; lens < 12; ++lens)
            finder->SetLensOwned(lens, false);
        for (int32_t lens : lenses)
            finder->SetLensOwned(lens, true);
        finder->SetPartOwned(0, true);
        finder->SetPartEnabled(0, true);
    }
    // Fresh layouts in the mission kind and the page started on them.
    void Open(int32_t missionKind = 0)
    {
        machine.UnregisterAll();
        state.reset();
        camera.reset();
        top.reset();
        Menu::ClearAllCursorMemory();
        Build(missionKind);
        rig.Build(0, testsupport::InventoryCameraPanes(), testsupport::InventoryCameraAnimations());
        camera = std::make_unique<LayoutInventoryCamera>(rig.Instance(0));
        const std::vector<testsupport::PaneSpec> parts = testsupport::InventoryCameraPartPanes();
        for (int32_t slot = 0; slot < kPartSlots; ++slot) {
            rig.Build(slot + 1, parts[slot],
                      slot == 1 ? testsupport::ItemTabAnimations() : testsupport::ScrollPartAnimations());
            camera->SetPartSlot(slot, rig.Instance(slot + 1));
        }
        camera->Setup();
        BuildTop();
        stepped = {camera.get()};
        busyChecks = {[this] { return camera->IsBusy(); }};
        state = std::make_unique<StateCameraList>();
        state->UseLayouts(top.get(), camera.get());
        StartPage(state.get());
    }
    // From the menu column: the level-up tab's camera functions.
    void EnterFunctions()
    {
        Press(host::pad::kGamepadDpadRight);
        Press(menutest::kButtonDecide);
        ASSERT_EQ(state->GetSubPage(), StateCameraList::kCameraFunctions);
        services.TakeSounds();
    }

    FinderCustomizeManager* finder = nullptr;
    std::unique_ptr<LayoutInventoryCamera> camera;
    std::unique_ptr<StateCameraList> state;
};

TEST_F(StateCameraListTest, TheEquipRuleRunsThroughTheSlotAndLensLists)
{
    struct Case {
        const char* name;
        int32_t before[3];
        int32_t chosenSlot;
        int32_t lensRow;  // 0 lens 3, 1 lens 5
        int32_t after[3];
        bool removed;
    };
    const Case cases[] = {
        {"the lens of the chosen slot comes out", {3, -1, -1}, 0, 0, {-1, -1, -1}, true},
        {"a lens moves to the chosen slot", {3, -1, -1}, 1, 0, {-1, 3, -1}, false},
        {"a free lens replaces the chosen slot's", {3, 7, -1}, 1, 1, {3, 5, -1}, false},
    };
    for (const Case& c : cases) {
        OwnLenses({3, 5, 7});
        finder->SetSelectedLensSlot(0);
        for (int32_t slot = 0; slot < 3; ++slot)
            finder->SetLensInSlot(slot, c.before[slot]);
        Open();
        Press(menutest::kButtonDown);  // the lens entry
        Press(menutest::kButtonDecide);
        ASSERT_EQ(state->GetSubPage(), StateCameraList::kLensSlots) << c.name;
        // Display row 0 stands for the slot after the selected one, row 1 for the selected one.
        if (c.chosenSlot == 0)
            Press(menutest::kButtonDown);
        Press(menutest::kButtonDecide);
        ASSERT_EQ(state->GetSubPage(), StateCameraList::kLensList) << c.name;
        EXPECT_EQ(state->GetChosenSlot(), c.chosenSlot) << c.name;
        EXPECT_EQ(camera->GetPage(), LayoutInventoryCamera::kLensList) << c.name << ": shown after the slot animation";
        if (c.lensRow == 1)
            Press(menutest::kButtonDown);
        services.TakeSounds();
        Step(menutest::kButtonDecide);
        EXPECT_EQ(camera->GetMode() == LayoutInventoryCamera::kLensEquipped, !c.removed) << c.name;
        EXPECT_EQ(state->GetSubPage(), StateCameraList::kLensSlots) << c.name;
        EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{385}) << c.name;
        for (int32_t slot = 0; slot < 3; ++slot)
            EXPECT_EQ(finder->GetLensInSlot(slot), c.after[slot]) << c.name << " slot " << slot;
        Step();
        Settle();
    }
}

// A script follows the lists over the menu column by their lines, a list
// whose cursor never moves too: the lens list opens over the lens slots and
// closes back onto them, by cancel and by an equipped lens alike.
TEST_F(StateCameraListTest, EachListOverTheMenuColumnSaysWhenItOpensAndCloses)
{
    OwnLenses({3, 5});
    finder->SetSelectedLensSlot(0);
    Open();
    testsupport::MilestoneLines lines({" cursor at "});
    Press(menutest::kButtonDown);  // the lens entry
    Press(menutest::kButtonDecide);
    Press(menutest::kButtonDecide);
    Press(menutest::kButtonCancel);
    Press(menutest::kButtonDecide);
    Step(menutest::kButtonDecide);  // a lens equipped
    Step();
    Settle();
    Press(menutest::kButtonCancel);
    Press(host::pad::kGamepadDpadRight);
    Press(menutest::kButtonDecide);
    Press(menutest::kButtonCancel);
    const std::vector<std::string> expected = {
        "menu: camera: lens slots opens", "menu: camera: lenses opens",  "menu: camera: lenses closes",
        "menu: camera: lenses opens",     "menu: camera: lenses closes", "menu: camera: lens slots closes",
        "menu: camera: camera enhancement opens", "menu: camera: camera enhancement closes"};
    EXPECT_EQ(lines.Take(), expected);
    EXPECT_EQ(state->GetSubPage(), StateCameraList::kMenuColumn);
}

TEST_F(StateCameraListTest, TheLevelQuestionIsAskedOnlyWhenItCanBePaid)
{
    const uint32_t cost = finder->GetAbilityUpgradeCost(0);
    ASSERT_GT(cost, 0u);
    BaggageManager::GetInstance()->SetPoints(static_cast<int32_t>(cost));
    Open();
    EnterFunctions();
    Press(menutest::kButtonDecide);
    ASSERT_TRUE(window->IsOpen());
    EXPECT_EQ(window->GetMessageId(), 582);
    EXPECT_EQ(std::u16string(window->GetText()), Wide(std::to_string(cost) + ":533"));
    EXPECT_EQ(state->GetPendingEnhancement(), StateCameraList::kPendingFunction);
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{385});
    Step();
    EXPECT_EQ(finder->GetAbilityLevel(0), 0) << "nothing is bought while the question is open";
    Answer(true);
    EXPECT_EQ(finder->GetAbilityLevel(0), 1);
    EXPECT_EQ(BaggageManager::GetInstance()->GetPoints(), 0);
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{25610});
    EXPECT_EQ(state->GetPendingEnhancement(), StateCameraList::kPendingNone);
    Settle();

    // No buys nothing; short points, then the top level, are refused
    // without a window.
    BaggageManager::GetInstance()->SetPoints(BaggageManager::kMaxPoints);
    Press(menutest::kButtonDecide);
    ASSERT_TRUE(window->IsOpen());
    Answer(false);
    EXPECT_EQ(finder->GetAbilityLevel(0), 1);
    EXPECT_EQ(BaggageManager::GetInstance()->GetPoints(), BaggageManager::kMaxPoints);
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{385});
    Settle();
    BaggageManager::GetInstance()->SetPoints(static_cast<int32_t>(finder->GetAbilityUpgradeCost(0)) - 1);
    Press(menutest::kButtonDecide);
    finder->SetAbilityLevel(0, 3);
    BaggageManager::GetInstance()->SetPoints(BaggageManager::kMaxPoints);
    Press(menutest::kButtonDecide);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{387, 387}));
    EXPECT_EQ(state->GetPendingEnhancement(), StateCameraList::kPendingNone);
}

TEST_F(StateCameraListTest, ClosingAFullyEnhancedCameraUnlocksTheAchievementEveryTime)
{
    testsupport::AchievementPlatformScope platform;
    ASSERT_TRUE(platform.Start());
    OwnLenses({0});
    for (int32_t function = 0; function < 4; ++function) {
        finder->SetAbilityLevel(function, 3);
        finder->SetBurstAbilityLevel(function, 3);
    }
    for (int32_t lens = 0; lens < 11; ++lens)
        finder->SetLensLevel(lens, 3);
    Open();
    Press(menutest::kButtonCancel);
    Step();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateInventoryTop);
    EXPECT_EQ(testsupport::AchievementPlatformScope::UnlockCount(1), 0) << "one lens short of the top level";
    finder->SetLensLevel(11, 3);
    for (int32_t round = 0; round < 2; ++round) {
        Open();
        services.TakeLog();
        Press(menutest::kButtonCancel);
        Step();
        EXPECT_EQ(machine.GetCurrentId(), Menu::kStateInventoryTop) << round;
        EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{386}) << round;
        EXPECT_EQ(testsupport::AchievementPlatformScope::UnlockCount(1), 1) << round;
        EXPECT_EQ(services.TakeLog(), std::vector<std::string>{"destroy 17"}) << round;
    }
}

TEST_F(StateCameraListTest, SwitchingPartZeroOffTakesTheLensEntriesAway)
{
    OwnLenses({0});
    finder->SetPartOwned(1, true);
    Open();
    EXPECT_EQ(camera->GetMenuEntryCount(), 3);
    Press(menutest::kButtonDown);
    Press(menutest::kButtonDown);
    Press(menutest::kButtonDecide);
    ASSERT_EQ(state->GetSubPage(), StateCameraList::kParts);
    services.TakeSounds();
    Press(menutest::kButtonDecide);  // part 0
    EXPECT_FALSE(finder->IsPartActive(0));
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{385});
    Menu::MenuCameraList& column = state->GetMenuColumn();
    EXPECT_EQ(column.GetInsideCount(0), 2);
    EXPECT_EQ(column.GetInsideItem(0, 1), 2) << "the parts sit on row 1";
    EXPECT_EQ(column.GetInsideCount(1), 1) << "no lens enhancement either";
    EXPECT_EQ(camera->GetMenuEntryCount(), 2);
    EXPECT_EQ(camera->GetMenuEntry(1), 2);
    Press(menutest::kButtonCancel);
    EXPECT_EQ(state->GetSubPage(), StateCameraList::kMenuColumn);
}

TEST_F(StateCameraListTest, TheEquippedFilmIsIgnoredSilently)
{
    finder->SetFilmAvailable(0, true);
    finder->SetFilmAvailable(1, true);
    finder->SetEquippedFilm(0);
    Open();
    Press(menutest::kButtonDecide);
    ASSERT_EQ(state->GetSubPage(), StateCameraList::kFilm);
    services.TakeSounds();
    Press(menutest::kButtonDecide);
    EXPECT_TRUE(services.TakeSounds().empty());
    EXPECT_EQ(camera->GetMode(), LayoutInventoryCamera::kIdle);
    Press(menutest::kButtonDown);
    Press(menutest::kButtonDecide);
    EXPECT_EQ(finder->GetEquippedFilm(), 1);
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{384, 385}));
}

TEST_F(StateCameraListTest, TheSecondCameraRaisesItsOwnFunctionsWithItsOwnNames)
{
    OwnLenses({0});
    const uint32_t cost = finder->GetBurstAbilityUpgradeCost(3);
    BaggageManager::GetInstance()->SetPoints(static_cast<int32_t>(cost));
    Open(1);
    EXPECT_EQ(state->GetMenuColumn().GetInsideItem(0, 1), 2) << "no lens entry in the second camera";
    EnterFunctions();
    for (int32_t i = 0; i < 3; ++i)
        Press(menutest::kButtonDown);
    services.TakeSounds();
    Press(menutest::kButtonDecide);
    ASSERT_TRUE(window->IsOpen());
    EXPECT_EQ(std::u16string(window->GetText()), Wide(std::to_string(cost) + ":541"));
    EXPECT_EQ(state->GetPendingEnhancement(), StateCameraList::kPendingFunction2);
    Answer(true);
    EXPECT_EQ(finder->GetBurstAbilityLevel(3), 1);
    EXPECT_EQ(finder->GetAbilityLevel(3), 0);
}

}  // namespace
