// The lens equip rule: a lens in at most one slot, taken out of the chosen
// slot, moved from another slot, or put into the chosen one.
#include "menu/inventory/lens_equip_rule.h"

#include <gtest/gtest.h>

#include <vector>

#include "system/singleton_ptr.h"
#include "game/finder/customize/finder_customize_manager.h"
#include "support/arena_scope.h"

namespace {

using Game::Player::FinderCustomizeManager;

class LensEquipRuleTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        System::SingletonPtr<FinderCustomizeManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    }
    testsupport::ArenaScope arenas;
};

TEST_F(LensEquipRuleTest, ALensSitsInAtMostOneSlot)
{
    struct Case {
        const char* name;
        std::vector<int32_t> before;
        int32_t chosen;
        int32_t lens;
        std::vector<int32_t> after;
        bool removed;
    };
    const Case cases[] = {
        {"the chosen slot's own lens comes out", {3, -1, -1}, 0, 3, {-1, -1, -1}, true},
        {"a lens moves from another slot", {3, -1, -1}, 1, 3, {-1, 3, -1}, false},
        {"a free lens replaces the chosen slot's", {3, 7, -1}, 1, 5, {3, 5, -1}, false},
    };
    FinderCustomizeManager* finder = FinderCustomizeManager::GetInstance();
    finder->SetSelectedLensSlot(0);
    for (const Case& c : cases) {
        for (int32_t slot = 0; slot < 3; ++slot)
            finder->SetLensInSlot(slot, c.before[slot]);
        EXPECT_EQ(Menu::ApplyLensEquipRule(finder, c.lens, c.chosen), c.removed) << c.name;
        for (int32_t slot = 0; slot < 3; ++slot)
            EXPECT_EQ(finder->GetLensInSlot(slot), c.after[slot]) << c.name << " slot " << slot;
    }
}

TEST_F(LensEquipRuleTest, TheMenuRowsStandForTheRotatedSlots)
{
    FinderCustomizeManager* finder = FinderCustomizeManager::GetInstance();
    finder->SetSelectedLensSlot(1);
    EXPECT_EQ(Menu::ChosenLensSlot(finder, 0), 2);
    EXPECT_EQ(Menu::ChosenLensSlot(finder, 1), 1);
    EXPECT_EQ(Menu::ChosenLensSlot(finder, 2), 0);
}

}  // namespace
