// The items' view of the game above them when the game has installed
// nothing: no player, no touch, no camera, and an inventory whose partners
// hear nothing and whose missions bring no items, each without a crash.
#include "item/item_game_services.h"

#include <gtest/gtest.h>

#include "item/inventory/inventory_game_services.h"
#include "item/inventory/item_state.h"

namespace {

class ItemGameServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_game = Item::GetItemGameServices();
        m_inventory = Item::GetInventoryGameServices();
        Item::SetItemGameServices(Item::ItemGameServices{});
        Item::SetInventoryGameServices(Item::InventoryGameServices{});
        Item::ItemState::ResetTables();
    }
    void TearDown() override
    {
        Item::ItemState::ResetTables();
        Item::SetItemGameServices(m_game);
        Item::SetInventoryGameServices(m_inventory);
    }

private:
    Item::ItemGameServices m_game;
    Item::InventoryGameServices m_inventory;
};

TEST_F(ItemGameServicesTest, WithoutTheGameThereIsNoPlayerTouchOrCamera)
{
    EXPECT_EQ(Item::GetPlayerCharacter(), nullptr);
    EXPECT_EQ(Item::GetPlayerKind(), -1) << "no kind, not kind 0";
    EXPECT_EQ(Item::GetPlayerAltFinderChargeRatio(), 0.0f);
    EXPECT_EQ(Item::GetActiveView(), nullptr);
    const struct {
        const char* name;
        bool answer;
    } kQueries[] = {
        {"Finder raised", Item::IsPlayerFinderRaised()},
        {"alt-Finder charging", Item::IsPlayerAltFinderCharging()},
        {"alt-Finder charged", Item::IsPlayerAltFinderCharged()},
        {"touch active", Item::IsTouchActive()},
        {"entry enabled", Item::IsTouchEntryEnabled(0)},
        {"entry in state 3", Item::IsTouchEntryInState3(0)},
    };
    for (const auto& q : kQueries)
        EXPECT_FALSE(q.answer) << q.name;
    Item::SetPlayerWetness(1.0f);
    Item::ChangePlayerWetState(true);
    Item::FillPlayerHudGauge2();
}

TEST_F(ItemGameServicesTest, WithoutTheGameTheInventoryUsesNothingAndItsMissionsBringNoItems)
{
    Item::ItemState& items = *Item::ItemState::GetInstance();
    items.SetItemCount(0, 2);
    EXPECT_FALSE(items.UseItem(0)) << "no player to heal";
    EXPECT_FALSE(items.UseReviveItem());
    EXPECT_EQ(items.GetItemCount(0), 2) << "nothing was used up";

    Item::MissionItemCounts entry;
    EXPECT_FALSE(Item::GetMissionItem(7, 0, &entry));
    items.PrepareMissionItems(7, 1);
    EXPECT_EQ(items.GetItemCount(0), 0) << "the consumables are reset and none is given";
    EXPECT_EQ(Item::GetHealingUseCount(), 0);
    items.RegisterFilm(5);  // the Finder hears nothing
    items.EquipFilmOfItem(5);
}

}  // namespace
