// Mission select over its two layouts built in memory, with start points
// mapped onto mission records: which missions are listed, the remembered
// start point, the difficulty panel and a quick start, the loadout against
// the points, and costume select's purchases, choices and leaving.
#include "menu/mission_select/state_mission_select_top.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "item/equipment/costume_data.h"
#include "game/story/secret_release/secret_release_manager.h"
#include "game/story/story_manager.h"
#include "item/inventory/item_state.h"
#include "layout/mission_select/layout_costume_select.h"
#include "layout/mission_select/layout_mission_select.h"
#include "menu/menu_inside.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_data.h"
#include "prg/menu/menu_state_rig.h"
#include "support/layout/mission_select_layout_builder.h"
#include "support/game/start_point_scope.h"
#include "system/save/save_data_manager.h"

namespace {

using Menu::MenuMissionSelectTop;
using Menu::StateMissionSelectTop;

constexpr uint16_t kMissionButtonRight = host::pad::kGamepadDpadRight;
constexpr int32_t kCostumeShortcut = 13;
// Mission records: 0 waits for nothing, 1 for progress entry 9, 2 carries a
// loadout with free counts, 22 waits for entry 32.
constexpr int32_t kOpenRecord = 0;
constexpr int32_t kWaitingRecord = 1;
constexpr int32_t kLoadoutRecord = 2;
constexpr int32_t kWaitsFor32Record = 22;

void SetUnlockBits(uint32_t word)
{
    const uint8_t bytes[8] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                              static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
    Game::SecretRelease::SecretReleaseManager::GetInstance()->LoadFromGameData(bytes);
}

class StateMissionSelectTest : public menutest::MenuStateRig {
protected:
    void SetUp() override
    {
        MenuStateRig::SetUp();
        CostumeData::GetInstance()->Reset();
        saves = System::SaveDataManager::Create();
        // Every start point of the table's range waits for entry 9, but 9
        // and 12 are open and 32 waits for entry 32.
        for (int32_t s = 0; s <= 40; ++s) {
            const int32_t record = s == 9 || s == 12 ? kOpenRecord : (s == 32 ? kWaitsFor32Record : kWaitingRecord);
            Point(s, record, 0);
        }
        layouts->Build(0, testsupport::MissionSelectPanes(), testsupport::MissionSelectAnimations());
        missions = std::make_unique<Layout::LayoutMissionSelect>(layouts->Instance(0));
        const std::vector<testsupport::PaneSpec> parts = testsupport::MissionSelectPartPanes();
        for (int32_t slot = 0; slot < 5; ++slot) {
            layouts->Build(slot + 1, parts[slot],
                           slot >= 3 ? testsupport::ScrollPartAnimations() : testsupport::MissionPartAnimations());
            missions->SetPartSlot(slot, layouts->Instance(slot + 1));
        }
        missions->Setup();
        costumeRig = std::make_unique<layouttest::ScreenLayoutRig>();
        costumeRig->Build(0, testsupport::CostumeSelectPanes(), testsupport::CostumeSelectAnimations());
        costumes = std::make_unique<Layout::LayoutCostumeSelect>(costumeRig->Instance(0));
        const std::vector<testsupport::PaneSpec> costumeParts = testsupport::CostumeSelectPartPanes();
        for (int32_t slot = 0; slot < 5; ++slot) {
            costumeRig->Build(slot + 1, costumeParts[slot],
                              slot < 2 ? testsupport::ScrollPartAnimations() : testsupport::MissionPartAnimations());
            costumes->SetPartSlot(slot, costumeRig->Instance(slot + 1));
        }
        costumes->Setup();
        afterMachine = [this] {
            missions->Update();
            costumes->Update();
        };
    }
    void TearDown() override
    {
        if (state != nullptr) {
            machine.UnregisterAll();
            state.reset();
        }
        afterMachine = nullptr;
        missions.reset();
        costumes.reset();
        costumeRig.reset();
        for (int32_t entry : {9, 10, 32})
            for (int32_t d = 0; d < 3; ++d)
                if (Game::Story::ProgressRecord* record = Story()->GetProgressRecord(entry, d))
                    *record = Game::Story::ProgressRecord{};
        Story()->SetDifficulty(1);
        SetUnlockBits(0);
        Items()->ClearItemCounts();
        Items()->SetPoints(0);
        // Last in, first restored: a start point set twice gets its original back.
        while (!points.empty())
            points.pop_back();
        saves->Release();
        CostumeData::GetInstance()->Reset();
        MenuMissionSelectTop::RememberMission(MenuMissionSelectTop::kNoRemembered);
        TearDownRig();
    }
    static Game::Story::StoryManager* Story() { return Game::Story::StoryManager::GetInstance(); }
    static Item::ItemState* Items() { return Item::ItemState::GetInstance(); }
    void Point(int32_t index, int32_t record, int32_t kind)
    {
        Game::Story::StartPoint point = testsupport::MissionStartPoint(0, 0, record);
        point.missionKind = kind;
        points.push_back(std::make_unique<testsupport::ScopedStartPoint>(index, point));
    }
    void Start()
    {
        state = std::make_unique<StateMissionSelectTop>();
        state->UseLayouts(missions.get(), costumes.get(), nullptr);
        machine.RegisterState(state.get());
        ASSERT_TRUE(machine.Start(Menu::kStateMissionSelectTop));
        Settle();
        services.TakeSounds();
    }
    // Steps until two steps in a row leave both layouts idle: a reopen
    // starts its animation on the step after the close ends.
    void Settle()
    {
        int32_t idle = 0;
        for (int32_t i = 0; i < 400 && idle < 2; ++i) {
            Step();
            idle = missions->IsBusy() || costumes->IsBusy() ? 0 : idle + 1;
        }
    }
    void PressAndSettle(uint16_t button)
    {
        Press(button);
        Settle();
    }
    void PressAction(int32_t action)
    {
        HoldActions({action});
        machine.Update();
        afterMachine();
        HoldActions({});
        Settle();
    }
    bool Runs(const char* animation) const
    {
        const qmgl::scl::CAnimation* current = missions->Main().GetCurrentAnimation();
        return current != nullptr && current->IsPlaying() && current->GetResource() != nullptr &&
               current->GetResource()->HasName(animation);
    }
    static std::vector<int32_t> Items(const Menu::MenuBase& menu, int32_t inside)
    {
        std::vector<int32_t> items;
        for (int32_t i = 0; i < menu.GetInsideCount(inside); ++i)
            items.push_back(menu.GetInsideItem(inside, i));
        return items;
    }
    // Into costume select from the mission list and down to the entry.
    void OpenCostumes(int32_t entry)
    {
        PressAction(kCostumeShortcut);
        ASSERT_EQ(state->GetSubScreen(), StateMissionSelectTop::kCostume);
        for (int32_t i = 0; i < entry; ++i) {
            Press(menutest::kButtonDown);
        }
        ASSERT_EQ(state->CostumeMenu().GetCursorY(), entry);
        services.TakeSounds();
    }

    System::SaveDataManager* saves = nullptr;
    std::vector<std::unique_ptr<testsupport::ScopedStartPoint>> points;
    std::unique_ptr<Layout::LayoutMissionSelect> missions;
    std::unique_ptr<layouttest::ScreenLayoutRig> costumeRig;
    std::unique_ptr<Layout::LayoutCostumeSelect> costumes;
    std::unique_ptr<StateMissionSelectTop> state;
};

TEST_F(StateMissionSelectTest, OnlyMissionsWhoseProgressIsMadeAreListed)
{
    for (int32_t s = 0; s <= 40; ++s)
        EXPECT_EQ(Menu::IsListedStartPoint(s), s >= 9 && s <= 35 && s != 19 && (s < 26 || s > 31)) << s;
    Start();
    EXPECT_EQ(Items(state->MissionMenu(), 0), (std::vector<int32_t>{9, 12}));
    EXPECT_EQ(missions->GetMissionCount(), 2);
    machine.UnregisterAll();
    state.reset();

    SetUnlockBits(0x400000);
    Start();
    EXPECT_EQ(Items(state->MissionMenu(), 0), (std::vector<int32_t>{9, 12, 32}));
    machine.UnregisterAll();
    state.reset();

    // Any difficulty's record of entry 9 opens every mission waiting for it.
    Story()->GetProgressRecord(9, 2)->cleared = 1;
    SetUnlockBits(0);
    Start();
    const std::vector<int32_t> listed = Items(state->MissionMenu(), 0);
    EXPECT_EQ(listed.size(), 19u) << "9-25 without 19, and 33-35";
    EXPECT_EQ(listed.front(), 9);
    EXPECT_EQ(listed.back(), 35);
}

TEST_F(StateMissionSelectTest, TheRememberedStartPointOpensTheListOnce)
{
    MenuMissionSelectTop::RememberMission(12);
    Start();
    EXPECT_EQ(state->MissionMenu().GetSelectedValue(0), 12);
    EXPECT_EQ(state->MissionMenu().GetCursorY(), 1);
    EXPECT_EQ(MenuMissionSelectTop::GetRememberedMission(), MenuMissionSelectTop::kNoRemembered);

    MenuMissionSelectTop::RememberMissionOfProgressEntry(12);
    EXPECT_EQ(MenuMissionSelectTop::GetRememberedMission(), 9) << "no mission waits for entry 12";
    MenuMissionSelectTop::RememberMissionOfProgressEntry(32);
    EXPECT_EQ(MenuMissionSelectTop::GetRememberedMission(), 32);
}

TEST_F(StateMissionSelectTest, DifficultyTwoNeedsItsBit)
{
    Start();
    PressAndSettle(menutest::kButtonDecide);
    ASSERT_EQ(state->GetSubScreen(), StateMissionSelectTop::kDifficulty);
    EXPECT_EQ(state->GetChosenStartPoint(), 9);
    EXPECT_EQ(Items(state->DifficultyMenu(), 0), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(state->DifficultyMenu().GetSelectedValue(0), 1);
    PressAndSettle(menutest::kButtonCancel);
    EXPECT_EQ(state->GetSubScreen(), StateMissionSelectTop::kMissionList);
    EXPECT_EQ(state->GetChosenStartPoint(), -1);
    SetUnlockBits(0x200000);
    PressAndSettle(menutest::kButtonDecide);
    EXPECT_EQ(Items(state->DifficultyMenu(), 0), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(StateMissionSelectTest, AQuickStartGoesFromTheDifficultyPanelToTheStart)
{
    Point(9, kLoadoutRecord, 1);
    Story()->GetProgressRecord(10, 0)->cleared = 1;  // record 2 waits for entry 10
    Items()->SetItemCount(0, 7);
    Story()->SetDifficulty(0);
    Start();
    PressAndSettle(menutest::kButtonDecide);
    EXPECT_EQ(Items(state->DifficultyMenu(), 0), (std::vector<int32_t>{1}));
    Press(menutest::kButtonDecide);
    EXPECT_EQ(missions->GetState(), Layout::LayoutMissionSelect::kClosing);
    EXPECT_TRUE(Runs("msn_all_out2"));
    EXPECT_EQ(Story()->GetDifficulty(), 1);
    for (int32_t slot : {0, 1, 2, 3, 5})
        EXPECT_EQ(Items()->GetItemCount(slot), 0) << slot;
    EXPECT_TRUE(RunToEnd()) << "the stack empties after the out animation";
    EXPECT_EQ(state->GetChosenStartPoint(), 9);
}

TEST_F(StateMissionSelectTest, ALoadoutRaiseThePointsCannotPayGoesBackWithoutASound)
{
    Point(9, kLoadoutRecord, 0);
    Story()->GetProgressRecord(10, 0)->cleared = 1;  // record 2 waits for entry 10
    const int32_t price = Items()->GetItemValue(0, 1);
    Items()->SetPoints(price + 1);
    Start();
    PressAndSettle(menutest::kButtonDecide);
    PressAndSettle(menutest::kButtonDecide);
    ASSERT_EQ(state->GetSubScreen(), StateMissionSelectTop::kLoadout);
    EXPECT_EQ(Items()->GetItemCount(0), 10) << "counts open at the free counts";
    EXPECT_EQ(state->LoadoutMenu().GetCursorX(), 10);
    services.TakeSounds();
    Press(kMissionButtonRight);
    EXPECT_EQ(state->LoadoutMenu().GetCursorX(), 11);
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{384}));
    Press(kMissionButtonRight);
    EXPECT_EQ(state->LoadoutMenu().GetCursorX(), 11) << "back on the count the points pay";
    EXPECT_EQ(missions->GetChosenCount(0), 11);
    EXPECT_TRUE(services.TakeSounds().empty());
    // Decide moves to the start row, decide there starts with the extra unit paid.
    Press(menutest::kButtonDecide);
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{385}));
    Press(menutest::kButtonDecide);
    EXPECT_EQ(Items()->GetItemCount(0), 11);
    EXPECT_EQ(Items()->GetItemBoughtCount(0), 1);
    EXPECT_EQ(Items()->GetItemCount(1), 5);
    EXPECT_EQ(Items()->GetPoints(), 1) << "one unit at the price of difficulty 1";
    EXPECT_TRUE(Runs("msn_all_out3"));
}

TEST_F(StateMissionSelectTest, AHeldItem26HasNoRowAndKeepsItsCount)
{
    Point(9, kLoadoutRecord, 0);
    Story()->GetProgressRecord(10, 0)->cleared = 1;  // record 2 waits for entry 10
    Items()->SetItemCount(26, 1);
    Start();
    PressAndSettle(menutest::kButtonDecide);
    PressAndSettle(menutest::kButtonDecide);
    EXPECT_EQ(state->LoadoutMenu().GetItemRowCount(), 7);
    EXPECT_EQ(missions->GetItemRowCount(), 7);
    state->ApplyLoadout(true);
    EXPECT_EQ(Items()->GetItemCount(26), 1);
    Items()->SetItemCount(26, 0);
    PressAndSettle(menutest::kButtonCancel);
    PressAndSettle(menutest::kButtonDecide);
    EXPECT_EQ(state->LoadoutMenu().GetItemRowCount(), 8);
}

TEST_F(StateMissionSelectTest, BuyingACostumeTakesThePriceAndEquipsIt)
{
    Items()->SetPoints(25000);
    Start();
    OpenCostumes(5);  // costume 5 of character 0, 10000 points
    Press(menutest::kButtonDecide);
    EXPECT_EQ(state->GetCostumeMode(), StateMissionSelectTop::kPurchaseAsked);
    EXPECT_EQ(Answer(true), 21029);
    Step();
    EXPECT_EQ(Items()->GetPoints(), 15000);
    EXPECT_TRUE(CostumeData::GetInstance()->IsCostumeUnlocked(0, 5));
    EXPECT_EQ(state->GetWorkRecord().choices[0][0], 5);
    EXPECT_EQ(CostumeData::GetInstance()->GetCharacterCostume(0), 0) << "equipped in the work record only";
    EXPECT_EQ(Answer(true), 846) << "character 0's costume message";
    Step();
    EXPECT_EQ(state->GetCostumeMode(), StateMissionSelectTop::kBrowsing);
}

// Leaving the costume screen stores the costume data and the points word
// into the live save data, where the next save takes them: a costume bought
// there stays bought, its price paid. The rest of the item state (the total
// points, the slots) is not the screen's to store: it never changes there.
TEST_F(StateMissionSelectTest, ACostumeBoughtReachesTheLiveSaveDataWithItsPricePaid)
{
    Items()->SetPoints(25000);
    Items()->SetTotalPoints(40000);
    uint8_t* live = saves->GetGameData();
    constexpr size_t kPointsWord = 2384;
    constexpr size_t kTotalPointsWord = 2388;
    constexpr size_t kFirstItemSlot = 584;
    live[kTotalPointsWord] = 0x5A;
    live[kFirstItemSlot] = 0x5B;
    Start();
    OpenCostumes(5);  // costume 5 of character 0, 10000 points
    Press(menutest::kButtonDecide);
    EXPECT_EQ(Answer(true), 21029);
    Step();
    EXPECT_EQ(Answer(true), 846);
    Step();
    Press(menutest::kButtonCancel);
    EXPECT_EQ(Answer(true), 844) << "the bought costume is a change to keep";
    Step();
    ASSERT_EQ(state->GetSubScreen(), StateMissionSelectTop::kMissionList);
    const uint32_t points = static_cast<uint32_t>(live[kPointsWord]) | static_cast<uint32_t>(live[kPointsWord + 1]) << 8 |
                            static_cast<uint32_t>(live[kPointsWord + 2]) << 16 |
                            static_cast<uint32_t>(live[kPointsWord + 3]) << 24;
    EXPECT_EQ(points, 15000u);
    CostumeData stored;
    stored.ReadSave(live);
    EXPECT_TRUE(stored.IsCostumeUnlocked(0, 5));
    EXPECT_EQ(live[kTotalPointsWord], 0x5A);
    EXPECT_EQ(live[kFirstItemSlot], 0x5B);
}

TEST_F(StateMissionSelectTest, BuyingWithoutThePointsChangesNothing)
{
    Items()->SetPoints(9999);
    Start();
    OpenCostumes(5);
    Press(menutest::kButtonDecide);
    EXPECT_EQ(Answer(true), 21029);
    Step();
    EXPECT_EQ(Answer(true), 21030);
    Step();
    EXPECT_EQ(Items()->GetPoints(), 9999);
    EXPECT_FALSE(CostumeData::GetInstance()->IsCostumeUnlocked(0, 5));
    EXPECT_EQ(state->GetWorkRecord().choices[0][0], 0);
    EXPECT_EQ(state->GetCostumeMode(), StateMissionSelectTop::kBrowsing);
    // Declining the question leaves everything too.
    Press(menutest::kButtonDecide);
    EXPECT_EQ(Answer(false), 21029);
    Step();
    EXPECT_EQ(state->GetCostumeMode(), StateMissionSelectTop::kBrowsing);
    EXPECT_EQ(Items()->GetPoints(), 9999);
}

TEST_F(StateMissionSelectTest, LeavingWithoutChangesIsImmediate)
{
    Start();
    OpenCostumes(0);
    Press(menutest::kButtonCancel);
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{386}));
    EXPECT_EQ(state->GetSubScreen(), StateMissionSelectTop::kMissionList);
    EXPECT_EQ(costumes->GetState(), Layout::LayoutCostumeSelect::kClosing);
    Settle();
    EXPECT_EQ(missions->GetState(), Layout::LayoutMissionSelect::kShown) << "the list opens again";
}

TEST_F(StateMissionSelectTest, LeavingWithChangesAsksAndOnlyYesKeepsThem)
{
    CostumeData::GetInstance()->SetAccessoryUnlocked(0, 1, true);
    for (bool yes : {false, true}) {
        Start();
        OpenCostumes(10);  // glasses id 1
        Press(menutest::kButtonDecide);
        ASSERT_EQ(state->GetWorkRecord().choices[0][1], 1);
        Press(menutest::kButtonCancel);
        EXPECT_EQ(state->GetCostumeMode(), StateMissionSelectTop::kMessageOpen);
        EXPECT_EQ(Answer(yes), 844);
        Step();
        EXPECT_EQ(state->GetSubScreen(), StateMissionSelectTop::kMissionList) << yes;
        EXPECT_EQ(CostumeData::GetInstance()->GetAccessorySelection(0, 0), yes ? 1 : 0) << yes;
        // What was stored into the live save data on the way out.
        CostumeData stored;
        stored.ReadSave(saves->GetGameData());
        EXPECT_EQ(stored.GetAccessorySelection(0, 0), yes ? 1 : 0) << yes;
        Settle();
        machine.UnregisterAll();
        state.reset();
    }
}

TEST_F(StateMissionSelectTest, DecidingOnAWornAccessoryRemovesItButTheWornCostumeStays)
{
    CostumeData::GetInstance()->SetAccessoryUnlocked(1, 1, true);
    Start();
    OpenCostumes(0);
    state->OnCostumeEntryDecided(0, 12, false);  // headwear id 1
    EXPECT_EQ(state->GetWorkRecord().choices[0][2], 1);
    state->OnCostumeEntryDecided(0, 12, false);
    EXPECT_EQ(state->GetWorkRecord().choices[0][2], 0);
    state->OnCostumeEntryDecided(0, 0, false);
    state->OnCostumeEntryDecided(0, 0, false);
    EXPECT_EQ(state->GetWorkRecord().choices[0][0], 0);
    state->OnCostumeEntryDecided(0, 1, false);  // neither owned nor for sale
    EXPECT_EQ(state->GetWorkRecord().choices[0][0], 0);
    EXPECT_EQ(state->GetCostumeMode(), StateMissionSelectTop::kBrowsing);
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{384, 384, 384, 384}));
}

TEST_F(StateMissionSelectTest, TheCostumeShortcutIsIgnoredOnTheExtraStartPoints)
{
    SetUnlockBits(0x400000);
    MenuMissionSelectTop::RememberMission(32);
    Start();
    ASSERT_EQ(state->MissionMenu().GetSelectedValue(0), 32);
    PressAction(kCostumeShortcut);
    EXPECT_EQ(state->GetSubScreen(), StateMissionSelectTop::kMissionList);
}

}  // namespace
