// The revival item's life-gauge recovery as the game hooks it up: with the
// Finder raised it plays on the Finder HUD's life gauge, through the player
// object, and the player's HUD is not idle (the revive waits) until the
// gauge has left its recovery, which the revive's steps bring about as they
// hand the HUD its frames; the event layout's gauge is left alone.
#include <gtest/gtest.h>

#include <cstdint>

#include "character/character_manager.h"
#include "game/finder/finder_state.h"
#include "game/player/player_object.h"
#include "item/inventory/item_state.h"
#include "item/inventory/life_gauge_recovery.h"
#include "layout/finder/gauge/finder_life_gauge.h"
#include "layout/finder/main_finder_layout.h"
#include "prg/game/finder/finder_rig.h"
#include "prg/game/player/player_rig.h"
#include "support/app/game_services_scope.h"
#include "support/layout/finder_layout_builder.h"
#include "system/singleton_ptr.h"

namespace {

using Game::Player::PlayerObject;

constexpr int32_t kReviveSlot = 3;

void ResetHookupInventory()
{
    Item::ItemState::ResetTables();
    System::SingletonPtr<Item::ItemState>::Holder().Handle(System::SingletonInvalidateEvent{});
    Item::ClearLifeGaugeRecoverCounts();
}

class GameItemHookupTest : public ::testing::Test {
protected:
    void SetUp() override { ResetHookupInventory(); }
    void TearDown() override { ResetHookupInventory(); }

    testsupport::PlayerRig rig;
    testsupport::GameItemServicesScope services;
    findertest::ScriptedFinderIo io;
};

TEST_F(GameItemHookupTest, ARevivalWithTheFinderRaisedPlaysOnTheFinderHudsLifeGauge)
{
    for (const int32_t kind : {0, 3}) {
        SCOPED_TRACE(kind);
        ResetHookupInventory();
        PlayerObject* player = rig.Make(kind, static_cast<uint16_t>(10 + kind));
        ASSERT_NE(player, nullptr);
        player->RaiseFinder();
        ASSERT_TRUE(player->IsFinderRaised());
        testsupport::FinderLayoutRig screen;
        screen.Build(testsupport::kFinderLayoutKind);
        Layout::MainFinderLayout hud(screen.Instance());
        ASSERT_NE(hud.GetLifeGauge(), nullptr);
        if (kind == 3)
            player->GetAltFinder().hudLayout = &hud;
        else
            player->GetFinder().hudLayout = &hud;
        // The revive's every step hands the HUD its frame through this.
        player->SetHudVisible(false);
        ASSERT_TRUE(player->IsHudIdle()) << "raised, drawn and not recovering";

        rig.character->hitPoints = 0;
        Item::ItemState::GetInstance()->SetItemCount(kReviveSlot, 1);
        ASSERT_TRUE(Item::ItemState::GetInstance()->UseReviveItem());
        EXPECT_TRUE(hud.GetLifeGauge()->IsRecovering());
        EXPECT_FALSE(player->IsHudIdle()) << "the revive waits for the gauge";
        EXPECT_EQ(Item::GetLifeGaugeRecoverCount(Item::LifeGaugeDisplay::kFinderHud), 1);
        EXPECT_EQ(Item::GetLifeGaugeRecoverCount(Item::LifeGaugeDisplay::kEventLayout), 0);

        // The gauge parks its animation in the first update and leaves its
        // recovery in the second.
        player->SetHudVisible(false);
        EXPECT_FALSE(player->IsHudIdle());
        player->SetHudVisible(false);
        EXPECT_FALSE(hud.GetLifeGauge()->IsRecovering());
        EXPECT_TRUE(player->IsHudIdle());

        player->GetFinder().hudLayout = nullptr;
        player->GetAltFinder().hudLayout = nullptr;
        EXPECT_TRUE(player->IsHudIdle()) << "without a HUD";
        player->LowerFinder();
        Character::CharacterManager::ReleaseCharacter(rig.character);
        Game::Player::ClearPlayerCharacter();
        rig.character = nullptr;
    }
}

}  // namespace
