// The items' effects: without an effect manager none exists (and nothing
// breaks), a manager hands itself to the items as it is made, and the
// answers go to the live manager only, so that one dropped leaves the items
// with nothing rather than with a freed manager.
#include "item/item_effects.h"

#include <gtest/gtest.h>

#include "effect/effect_manager.h"
#include "effect/effect_service_hookup.h"
#include "support/effect/effect_manager_rig.h"
#include "system/singleton_ptr.h"

namespace {

constexpr int32_t kItemEffectKind = 28;

void DropEffectManager()
{
    System::SingletonPtr<Effect::Manager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

TEST(ItemEffectsTest, WithoutServicesNoEffectExistsAndNothingBreaks)
{
    Item::ClearEffectServices();
    const int32_t attach = 0;
    EXPECT_EQ(Item::CreateEffect(0, &attach, kItemEffectKind, 0, 0), Item::kNoEffect);
    EXPECT_EQ(Item::CreateScriptEffect("name", 1, nullptr), Item::kNoEffect);
    EXPECT_FALSE(Item::EffectExists(3));
    EXPECT_TRUE(Item::IsEffectFinished(3)) << "an effect never made does not hold its owner back";
    EXPECT_EQ(Item::GetCharacterEffectSlot(1, false), -1);
    Item::StopEffect(3, 1.0f);
    Item::StopEffectsOfKind(kItemEffectKind);
    Item::DestroyEffect(3);
    Effect::InstallEffectServices();
}

TEST(ItemEffectsTest, AManagerHandsItselfToTheItemsAsItIsMade)
{
    Item::ClearEffectServices();
    DropEffectManager();
    testsupport::EffectManagerRig rig;  // makes the manager
    const int32_t attach = 0;
    const int32_t handle = Item::CreateEffect(0, &attach, kItemEffectKind, 0, 0);
    ASSERT_NE(handle, Item::kNoEffect);
    ASSERT_FALSE(rig.Calls().empty());
    EXPECT_EQ(rig.Calls().back().kind, testsupport::EffectCall::kCreate);
    EXPECT_EQ(rig.Calls().back().attach, &attach);
    EXPECT_EQ(rig.Calls().back().number, kItemEffectKind);
    EXPECT_TRUE(Item::EffectExists(handle));
    EXPECT_FALSE(Item::IsEffectFinished(handle));

    Item::StopEffect(handle, 0.5f);
    EXPECT_EQ(rig.Calls().back().kind, testsupport::EffectCall::kStop);
    EXPECT_EQ(rig.Calls().back().stopTime, 0.5f);
    EXPECT_TRUE(Item::IsEffectFinished(handle)) << "a stopped logging effect reads finished";
    Item::DestroyEffect(handle);
    EXPECT_FALSE(Item::EffectExists(handle));
}

TEST(ItemEffectsTest, ADroppedManagerLeavesTheItemsWithNothing)
{
    Effect::Manager::GetInstance();
    DropEffectManager();
    const int32_t attach = 0;
    EXPECT_EQ(Item::CreateEffect(0, &attach, kItemEffectKind, 0, 0), Item::kNoEffect);
    EXPECT_TRUE(Item::IsEffectFinished(0));
    Item::DestroyEffect(0);  // ASan: no freed manager is reached
}

}  // namespace
