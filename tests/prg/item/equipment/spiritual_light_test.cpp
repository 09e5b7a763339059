// The spiritual light's charge effects over the player's alternative Finder.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "prg/game/player/player_rig.h"
#include "item/item_manager.h"
#include "item/equipment/player_items.h"
#include "support/app/game_services_scope.h"
#include "support/effect/effect_manager_rig.h"
#include "support/item/item_manager_scope.h"
#include "system/memory/arenas.h"

namespace {

class SpiritualLightTest : public ::testing::Test {
protected:
    testsupport::GameItemServicesScope m_itemServices;  // the player, touch and inventory partners
    void SetUp() override
    {
        player = rig.Make(3);
        ASSERT_NE(player, nullptr);
        item = testsupport::MakeItem<Item::SpiritualLight>(System::get_game_allocator(), Item::kItemKindSpiritualLight,
                                                          1, rig.character, Item::SpiritualLight::kTypeTag);
        ASSERT_NE(item, nullptr);
    }
    // One item update with the charge state; the effect calls it made as
    // "c<kind>" (created) and "s<kind>" (stopped).
    std::string Step(bool charging, float level, float charge = 0.0f)
    {
        player->GetAltFinder().charging = charging;
        player->GetAltFinder().chargeRatio = level;
        player->GetAltFinder().charge = charge;
        effects.ClearCalls();
        Item::UpdateItems(1.0f / 60.0f);
        std::string out;
        for (const testsupport::EffectCall& call : effects.Calls()) {
            if (call.kind == testsupport::EffectCall::kCreate) {
                kinds[call.handle] = call.number;
                out += "c" + std::to_string(call.number);
            } else if (call.kind == testsupport::EffectCall::kStop) {
                out += "s" + std::to_string(kinds[call.handle]);
            }
        }
        return out;
    }

    testsupport::PlayerRig rig;
    testsupport::ItemManagerScope items;
    testsupport::EffectManagerRig effects;
    Game::Player::PlayerObject* player = nullptr;
    Item::ItemObject* item = nullptr;
    std::map<int32_t, int32_t> kinds;
};

TEST_F(SpiritualLightTest, TheChargeCrossingSixTenthsSwitchesTheEffectOnce)
{
    EXPECT_EQ(Step(false, 0.0f), "");
    EXPECT_EQ(Step(true, 0.1f), "c31") << "charging starts";
    EXPECT_EQ(Step(true, 0.5f), "");
    EXPECT_EQ(Step(true, 0.6f), "s31c32") << "the level reaches 0.6";
    EXPECT_EQ(Step(true, 0.9f), "") << "once";
    EXPECT_EQ(Step(true, 0.9f, 1.0f), "c30") << "the gauge fills";
    EXPECT_EQ(Step(true, 0.9f, 1.0f), "");
    // Charging ends: both kinds are stopped (the earlier 31 is stopped again).
    EXPECT_EQ(Step(false, 0.0f), "s32s31");
}

// The charge effects read the item: its end destroys them by handle.
TEST_F(SpiritualLightTest, TheLightsEndTakesItsChargeEffectsWithIt)
{
    ASSERT_EQ(Step(true, 0.7f, 1.0f), "c30c32");
    std::vector<int32_t> made;
    for (const testsupport::EffectCall& call : effects.Calls())
        if (call.kind == testsupport::EffectCall::kCreate)
            made.push_back(call.handle);
    effects.ClearCalls();
    Item::ReleaseAllItems();
    for (int32_t handle : made) {
        bool destroyed = false;
        for (const testsupport::EffectCall& call : effects.Calls())
            destroyed = destroyed || (call.kind == testsupport::EffectCall::kDestroy && call.handle == handle);
        EXPECT_TRUE(destroyed) << kinds[handle];
    }
}

TEST_F(SpiritualLightTest, ALightNotHeldByThePlayerShowsNoCharge)
{
    Item::SetItemOwner(item, nullptr);
    EXPECT_EQ(Step(true, 0.7f, 1.0f), "");
}

TEST_F(SpiritualLightTest, TheFlashLightsBeamLivesWhileItIsFiled)
{
    effects.ClearCalls();
    Item::ItemObject* flash = testsupport::MakeItem<Item::FlashLight>(
        System::get_game_allocator(), Item::kItemKindFlashLight, 2, rig.character, Item::FlashLight::kTypeTag);
    ASSERT_NE(flash, nullptr);
    ASSERT_EQ(effects.Calls().size(), 1u);
    EXPECT_EQ(effects.Calls()[0].number, 28);
    EXPECT_EQ(effects.Calls()[0].attach, flash);
    const int32_t beam = effects.Calls()[0].handle;
    effects.ClearCalls();
    Item::SetItemOwner(flash, nullptr);  // detached, then attached again
    ASSERT_GE(effects.Calls().size(), 2u);
    EXPECT_EQ(effects.Calls()[0].kind, testsupport::EffectCall::kStop);
    EXPECT_EQ(effects.Calls()[0].handle, beam);
    EXPECT_EQ(effects.Calls().back().kind, testsupport::EffectCall::kCreate);
}

}  // namespace
