// The Finder customisation: a new manager, the table values, film cycling,
// upgrades bought with the item state's points, burst variants, parts, and
// the save block with its clamped read.
#include "game/finder/customize/finder_customize_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "system/singleton_ptr.h"
#include "game/finder/customize/finder_customize_data.h"
#include "prg/game/player/player_rig.h"
#include "game/story/story_player_values.h"
#include "item/inventory/item_state.h"
#include "support/save/save_image_builder.h"

namespace {

using Game::Player::FinderCustomizeData;
using Game::Player::FinderCustomizeManager;
using Item::ItemState;

class FinderCustomizeTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        System::SingletonPtr<FinderCustomizeManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        System::SingletonPtr<ItemState>::Holder().Handle(System::SingletonInvalidateEvent{});
        ItemState::ResetTables();
        Game::Story::SetDifficulty(0);
    }
    // Looked up on each use: a reset makes new instances.
    static FinderCustomizeManager& Manager() { return *FinderCustomizeManager::GetInstance(); }
    static ItemState& Items() { return *ItemState::GetInstance(); }
};

TEST_F(FinderCustomizeTest, TheEdgeCases)
{
    struct Case {
        const char* name;
        std::function<float(FinderCustomizeManager&, ItemState&)> run;
        float expected;
    };
    const Case cases[] = {
        {"new: slot 1 holds lens 4",
         [](FinderCustomizeManager& m, ItemState&) { return float(m.GetLensInSlot(1)); }, 4},
        {"new: lens 4 owned", [](FinderCustomizeManager& m, ItemState&) { return float(m.IsLensOwned(4)); }, 1},
        {"new: slots 0 and 2 empty",
         [](FinderCustomizeManager& m, ItemState&) { return float(m.GetLensInSlot(0) + m.GetLensInSlot(2)); }, -2},
        {"new: no selected lens", [](FinderCustomizeManager& m, ItemState&) { return float(m.GetSelectedLens()); }, -1},
        {"new: power without a lens",
         [](FinderCustomizeManager& m, ItemState&) { return m.GetSelectedLensPower(); }, 1},
        {"new: film 0", [](FinderCustomizeManager& m, ItemState&) { return float(m.GetEquippedFilm()); }, 0},
        {"new: no part active",
         [](FinderCustomizeManager& m, ItemState&) {
             return float(m.IsPartActive(0) || m.IsPartActive(1) || m.IsPartActive(2));
         },
         0},
        {"owning part 1 makes it active",
         [](FinderCustomizeManager& m, ItemState&) {
             m.SetPartOwned(1, true);
             return float(m.IsPartActive(1));
         },
         1},
        {"a suppressed part is not active",
         [](FinderCustomizeManager& m, ItemState&) {
             m.SetPartOwned(1, true);
             m.SetPartSuppressed(1, true);
             const bool held = m.IsPartActive(1);
             m.ClearPartSuppression();
             return float(!held && m.IsPartActive(1));
         },
         1},
        {"film 3 forward skips empty 4 and takes 0",
         [](FinderCustomizeManager& m, ItemState& i) {
             i.SetItemCount(ItemState::GetItemSlotOfFilm(1), 2);
             m.SetEquippedFilm(3);
             return m.SelectNextFilm(true) ? float(m.GetEquippedFilm()) : -1.0f;
         },
         0},
        {"film 0 with every other film empty stays",
         [](FinderCustomizeManager& m, ItemState&) {
             const bool moved = m.SelectNextFilm(true) || m.SelectNextFilm(false);
             return moved ? -1.0f : float(m.GetEquippedFilm());
         },
         0},
        {"lens 2 cannot be upgraded", [](FinderCustomizeManager& m, ItemState&) { return float(m.UpgradeLens(2)); }, 0},
        {"ability 0 with exactly 70000 points",
         [](FinderCustomizeManager& m, ItemState& i) {
             i.SetPoints(70000);
             return m.UpgradeAbility(0) ? float(i.GetPoints() + m.GetAbilityLevel(0)) : -1.0f;
         },
         1},
        {"long burst below burst ability 3 level 2",
         [](FinderCustomizeManager& m, ItemState&) {
             m.SetBurstSelection(1);
             m.SetBurstAbilityLevel(3, 1);
             return float(m.GetBurstVariant());
         },
         -1},
        {"long burst at level 2",
         [](FinderCustomizeManager& m, ItemState&) {
             m.SetBurstSelection(1);
             m.SetBurstAbilityLevel(3, 2);
             return float(m.GetBurstVariant());
         },
         1},
        {"film 2 power at difficulty 3",
         [](FinderCustomizeManager& m, ItemState&) {
             Game::Story::SetDifficulty(3);
             m.SetEquippedFilm(2);
             return m.GetFilmPower();
         },
         140},
        {"film 3 charge at difficulty 3",
         [](FinderCustomizeManager& m, ItemState&) {
             Game::Story::SetDifficulty(3);
             m.SetEquippedFilm(3);
             return m.GetChargeTime();
         },
         2.0f},
        {"film 4 chain charge at difficulty 2",
         [](FinderCustomizeManager& m, ItemState&) {
             Game::Story::SetDifficulty(2);
             m.SetEquippedFilm(4);
             return m.GetChainChargeTime();
         },
         0.45f},
        {"film out of range: charge 3.0",
         [](FinderCustomizeManager& m, ItemState&) {
             m.SetEquippedFilm(9);
             return m.GetChargeTime() + m.GetFilmPower();
         },
         3.0f},
        {"lens group 12", [](FinderCustomizeManager& m, ItemState&) { return float(m.GetLensGroup(12)); }, -1},
        {"lens 2's name text",
         [](FinderCustomizeManager& m, ItemState&) { return float(m.GetLensNameTextId(2)); }, 175},
        {"slot 3", [](FinderCustomizeManager& m, ItemState&) { return float(m.GetLensInSlot(3)); }, -1},
        {"part 5", [](FinderCustomizeManager& m, ItemState&) { return float(m.IsPartActive(5)); }, 0},
        {"not fully upgraded with one lens at 2",
         [](FinderCustomizeManager& m, ItemState&) {
             for (int a = 0; a < 4; ++a) {
                 m.SetAbilityLevel(a, 3);
                 m.SetBurstAbilityLevel(a, 3);
             }
             for (int l = 0; l < 12; ++l)
                 m.SetLensLevel(l, 3);
             const bool full = m.IsFullyUpgraded();
             m.SetLensLevel(7, 2);
             return float(full && !m.IsFullyUpgraded());
         },
         1},
        {"selected lens 0 at level 3: secondary power",
         [](FinderCustomizeManager& m, ItemState&) {
             m.SetLensInSlot(0, 0);
             m.SetLensLevel(0, 3);
             return m.GetSelectedLensSecondaryPower();
         },
         0.125f},
        {"slot wraps backwards",
         [](FinderCustomizeManager& m, ItemState&) {
             m.SelectNextLensSlot(false);
             return float(m.GetSelectedLensSlot());
         },
         2},
        {"gauge gain ability at level 3", [](FinderCustomizeManager& m, ItemState&) {
             m.SetAbilityLevel(3, 3);
             return m.GetAbilityValue(FinderCustomizeManager::kAbilityPsychoGain); }, 1.2f},
        {"an ability out of range", [](FinderCustomizeManager& m, ItemState&) { return m.GetAbilityValue(4); }, 0},
    };
    for (const Case& c : cases) {
        Reset();
        EXPECT_FLOAT_EQ(c.run(*FinderCustomizeManager::GetInstance(), *ItemState::GetInstance()), c.expected) << c.name;
    }
}

TEST_F(FinderCustomizeTest, AnUpgradeWithoutEnoughPointsSpendsNothing)
{
    Items().SetPoints(69999);
    EXPECT_FALSE(Manager().UpgradeAbility(0));
    EXPECT_EQ(Manager().GetAbilityLevel(0), 0);
    EXPECT_EQ(Items().GetPoints(), 69999);
    EXPECT_EQ(Manager().GetAbilityUpgradeCost(0), 70000u);
    Manager().SetAbilityLevel(0, 3);
    EXPECT_EQ(Manager().GetAbilityUpgradeCost(0), 0u);
    EXPECT_EQ(Manager().GetBurstAbilityUpgradeCost(1), 40000u);
    EXPECT_EQ(Manager().GetLensUpgradeCost(11), 20000u);
    EXPECT_FALSE(Manager().UpgradeBurstAbility(4));
}

TEST_F(FinderCustomizeTest, FilmLeftAndConsumingAskTheItemStateOnlyForRealFilms)
{
    {
        testsupport::PlayerRig rig;
        for (int32_t kind : {0, 3}) {
            ASSERT_NE(rig.Make(kind, static_cast<uint16_t>(kind + 1)), nullptr);
            EXPECT_EQ(Manager().HasFilmLeft(), kind == 3 ? 0 : 1) << kind;
            Character::CharacterManager::ReleaseCharacter(rig.character);
            Game::Player::ClearPlayerCharacter();
        }
    }
    Items().SetItemCount(ItemState::GetItemSlotOfFilm(2), 5);
    Manager().SetEquippedFilm(2);
    EXPECT_EQ(Manager().HasFilmLeft(), 5);
    Manager().ConsumeFilm();
    EXPECT_EQ(Items().GetFilmCount(2), 4);
    // A film out of range is never passed on (the item state would take it
    // from the default film's slot), and film 0 is never used up.
    Items().SetItemCount(ItemState::GetItemSlotOfFilm(0), 1);
    Manager().SetEquippedFilm(7);
    EXPECT_EQ(Manager().HasFilmLeft(), 0);
    Manager().ConsumeFilm();
    Manager().SetEquippedFilm(0);
    Manager().ConsumeFilm();
    testsupport::SaveImageBuilder image;
    Items().WriteSave(image.GameData());
    EXPECT_EQ(image.Word(ItemState::kSaveSlotsOffset + ItemState::kSaveSlotStride * 4), 1) << "slot 4 untouched";
    EXPECT_EQ(Items().GetFilmCount(2), 4);
}

TEST_F(FinderCustomizeTest, TheSaveBlockLayoutAndRoundTrip)
{
    Manager().SetLensInSlot(0, 11);
    Manager().SetSelectedLensSlot(2);
    Manager().SetBurstSelection(1);
    Manager().SetEquippedFilm(3);
    Manager().SetAbilityLevel(1, 2);
    Manager().SetBurstAbilityLevel(3, 1);
    Manager().SetFilmAvailable(4, true);
    Manager().SetLensOwned(10, true);
    Manager().SetLensLevel(9, 2);
    Manager().SetPartOwned(4, true);
    Manager().SetPartEnabled(1, false);
    Manager().SetPartSuppressed(0, true);
    testsupport::SaveImageBuilder image;
    Manager().WriteSave(image.GameData());
    const uint8_t* bytes = image.GameData();
    EXPECT_EQ(image.Word(448), 11);
    EXPECT_EQ(image.Word(452), 4);
    EXPECT_EQ(image.Word(456), -1);
    EXPECT_EQ(image.Word(460), 2);
    EXPECT_EQ(image.Word(464), 1);
    EXPECT_EQ(image.Word(468), 3);
    EXPECT_EQ(image.Word(472 + 4), 2);
    EXPECT_EQ(image.Word(488 + 12), 1);
    EXPECT_EQ(bytes[504], 1);
    EXPECT_EQ(bytes[508], 1);
    EXPECT_EQ(bytes[509 + 10], 1);
    EXPECT_EQ(bytes[509 + 4], 1);
    EXPECT_EQ(image.Word(524 + 4 * 9), 2);
    EXPECT_EQ(image.Word(524 + 4 * 2), 3);
    EXPECT_EQ(bytes[572 + 4], 1);
    EXPECT_EQ(bytes[577 + 1], 0);
    EXPECT_EQ(bytes[577 + 0], 1);
    for (size_t at : {447u, 521u, 522u, 523u, 582u})
        EXPECT_EQ(bytes[at], testsupport::SaveImageBuilder::kCanary) << at;
    EXPECT_TRUE(image.OnlyRegionsChanged({"finder customisation"}));

    System::SingletonPtr<FinderCustomizeManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    FinderCustomizeManager& loaded = *FinderCustomizeManager::GetInstance();
    loaded.ReadSave(image.GameData());
    testsupport::SaveImageBuilder again;
    loaded.WriteSave(again.GameData());
    EXPECT_EQ(std::vector<uint8_t>(again.GameData(), again.GameData() + again.Size()),
              std::vector<uint8_t>(image.GameData(), image.GameData() + image.Size()));
    EXPECT_FALSE(loaded.IsPartActive(0) && !loaded.IsPartOwned(0)) << "suppression is not saved";
}

TEST_F(FinderCustomizeTest, AForgedSaveBlockIsBroughtIntoRange)
{
    testsupport::SaveImageBuilder image;
    Manager().WriteSave(image.GameData());
    uint8_t* block = image.GameData() + FinderCustomizeManager::kSaveOffset;
    auto put = [&](size_t at, int32_t value) {
        for (int b = 0; b < 4; ++b)
            block[at + b] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * b));
    };
    put(20, 7);    // film
    put(24, 5);    // ability 0 level
    put(44, -2);   // burst ability 1 level
    put(76, 9);    // lens 0 level
    put(0, 12);    // slot 0 lens
    put(8, -5);    // slot 2 lens
    put(12, 3);    // selected slot
    put(16, 2);    // burst selection
    Manager().ReadSave(image.GameData());
    EXPECT_EQ(Manager().GetEquippedFilm(), 0);
    EXPECT_EQ(Manager().GetAbilityLevel(0), 3);
    EXPECT_EQ(Manager().GetBurstAbilityLevel(1), 0);
    EXPECT_EQ(Manager().GetLensLevel(0), 3);
    EXPECT_EQ(Manager().GetLensInSlot(0), -1);
    EXPECT_EQ(Manager().GetLensInSlot(1), 4);
    EXPECT_EQ(Manager().GetLensInSlot(2), -1);
    EXPECT_EQ(Manager().GetSelectedLensSlot(), 0);
    EXPECT_EQ(Manager().GetBurstSelection(), 0);
    EXPECT_EQ(Manager().GetAbilityUpgradeCost(0), 0u);
}

}  // namespace
