// The items' effects: without an effect manager none exists (and nothing
// breaks), a manager hands itself to the items as it is made, and the
// answers go to the live manager only, so that one dropped leaves the items
// with nothing rather than with a freed manager; a script projectile is
// bound to the item it flies with.
#include "item/item_effects.h"

#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "effect/effect_manager.h"
#include "effect/effect_service_hookup.h"
#include "effect/kinds/torch_control_objects.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "support/arena_scope.h"
#include "support/item/item_manager_scope.h"
#include "system/memory/arenas.h"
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
    EXPECT_EQ(Item::CreateScriptEffect("name", nullptr), Item::kNoEffect);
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

namespace {

// What the projectile kinds were handed at creation.
Effect::ItemReference g_boundTo;
Effect::Creator g_loggingCreator = nullptr;

Effect::ControlObject* CreateRecordingBinding(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind)
{
    g_boundTo = attach != nullptr ? *static_cast<const Effect::ItemReference*>(attach) : Effect::ItemReference{};
    return g_loggingCreator(effectIndex, handle, attach, kind);
}

// A script projectile flies with its item: the projectile kinds find that
// item again by the key and owner it was made with, the way the fireball
// follows it.
TEST(ItemEffectsTest, AScriptProjectileIsBoundToItsItemAndFindsIt)
{
    constexpr int32_t kFireballKind = 56;
    testsupport::ArenaScope arenas;
    ASSERT_TRUE(arenas.IsComplete());
    Character::CharacterManager::Initialize();
    testsupport::ItemManagerScope items;
    Character::CharacterObject* owner = Character::CharacterManager::CreateCharacter(1, 1, 0);
    ASSERT_NE(owner, nullptr);
    Item::ItemObject* carried =
        testsupport::MakeItem<Item::ItemWork>(System::get_game_allocator(), 12, 4, owner, Item::kDefaultWorkTag);
    Item::ItemObject* loose =
        testsupport::MakeItem<Item::ItemWork>(System::get_game_allocator(), 12, 5, nullptr, Item::kDefaultWorkTag);
    ASSERT_TRUE(carried != nullptr && loose != nullptr);
    {
        Item::ClearEffectServices();
        DropEffectManager();
        testsupport::EffectManagerRig rig;
        g_loggingCreator = rig.Manager().SetCreator(kFireballKind, &CreateRecordingBinding);
        for (Item::ItemObject* item : {carried, loose}) {
            g_boundTo = Effect::ItemReference{};
            const int32_t handle = Item::CreateScriptEffect("COMMON.HAKAMORI_FIREBALL:FLYING", item);
            ASSERT_NE(handle, Item::kNoEffect);
            EXPECT_EQ(g_boundTo.id.Packed(), item->key.Packed());
            EXPECT_EQ(g_boundTo.owner, item->owner);
            EXPECT_EQ(Effect::FindReferencedItem(g_boundTo.id, g_boundTo.owner), item)
                << (item == carried ? "carried" : "loose");
        }
        rig.Manager().SetCreator(kFireballKind, g_loggingCreator);
    }
    Item::ReleaseAllItems();
    Character::CharacterManager::Shutdown();
}

}  // namespace
