#include "effect/kinds/spirit_stone_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../game/player/player_rig.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "../effect_test_fixture.h"
#include "graphics/frame/render_frame.h"
#include "item/item_manager.h"
#include "item/equipment/player_items.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "support/app/game_services_scope.h"
#include "support/effect/fake_effect_object.h"
#include "support/item/item_manager_scope.h"
#include "system/memory/arenas.h"

namespace {

using testsupport::FakeEffectObject;

constexpr float kStoneStep = 1.0f / 60.0f;
const std::vector<std::string> kStoneNames = {"002_cmn_reiseki_b00", "002_cmn_reiseki_b01", "002_cmn_reiseki_b02"};

FakeEffectObject* StoneFake(qmgl::CEffectHandle* handle)
{
    return static_cast<FakeEffectObject*>(handle->GetInstance(0)->GetObject(0));
}

class SpiritStoneTest : public ::testing::Test {
protected:
    testsupport::GameItemServicesScope m_itemServices;  // the player, touch and inventory partners
    void SetUp() override
    {
        m_prototype = effecttest::MakePrototype(true, 7);
        ASSERT_NE(m_prototype, nullptr);
        effecttest::NamePackage(m_data, kStoneNames);
        for (size_t i = 0; i < kStoneNames.size(); ++i)
            m_data.SetEffect(static_cast<int32_t>(i), m_prototype);
        m_player = m_rig.Make(3);
        ASSERT_NE(m_player, nullptr);
        m_light = testsupport::MakeItem<Item::SpiritualLight>(System::get_game_allocator(),
                                                              Item::kItemKindSpiritualLight, 1, m_rig.character,
                                                              Item::SpiritualLight::kTypeTag);
        ASSERT_NE(m_light, nullptr);
        m_light->world = Math::IdentityMatrix();
        m_light->world.r[3] = Math::Vector4{4.0f, 5.0f, 6.0f, 1.0f};
    }
    void TearDown() override
    {
        for (size_t i = 0; i < kStoneNames.size(); ++i)
            m_data.SetEffect(static_cast<int32_t>(i), nullptr);
        m_prototype->ReleaseReference();
    }
    Effect::ReisekiEffect* MakeStone(Effect::Creator creator = &Effect::CreateReisekiB01)
    {
        return static_cast<Effect::ReisekiEffect*>(creator(0, 6, nullptr, 0));
    }

    testsupport::PlayerRig m_rig;
    testsupport::FakeEmitterSetScope m_fakes;
    testsupport::ItemManagerScope m_items;
    Effect::EffectDataResource m_data{"RES:/effect/fx.gepk", nullptr};
    qmgl::CEffectHandle* m_prototype = nullptr;
    Game::Player::PlayerObject* m_player = nullptr;
    Item::ItemObject* m_light = nullptr;
};

TEST_F(SpiritStoneTest, AStoneIsRefusedWhileThePlayerHasNoControl)
{
    m_player->SetControlMode(false);
    Effect::ReisekiEffect* stone = MakeStone();
    EXPECT_FALSE(stone->Initialize(&m_data, m_light));
    Effect::FreeControlObject(stone);
    m_player->SetControlMode(true);
    for (Effect::Creator creator : {&Effect::CreateReisekiB00, &Effect::CreateReisekiB01, &Effect::CreateReisekiB02}) {
        stone = MakeStone(creator);
        EXPECT_TRUE(stone->Initialize(&m_data, m_light));
        Effect::FreeControlObject(stone);
    }
    Effect::EffectDataResource empty{"RES:/effect/none.gepk", nullptr};
    stone = MakeStone();
    EXPECT_FALSE(stone->Initialize(&empty, m_light)) << "no such effect";
    Effect::FreeControlObject(stone);
}

// At the lamp while held and shown; a hidden holder hides the stone but it
// keeps running; an unheld or switched-off light ends it at once.
TEST_F(SpiritStoneTest, TheStoneFollowsTheHeldLightAndEndsWhenItIsLetGo)
{
    Effect::ReisekiEffect* stone = MakeStone();
    ASSERT_TRUE(stone->Initialize(&m_data, m_light));
    Effect::StartEffectHandle(stone->GetEffectHandle());
    stone->Update(kStoneStep);
    EXPECT_TRUE(stone->GetEffectHandle()->IsAnyInstanceShown());
    EXPECT_EQ(stone->GetEffectHandle()->GetInstance(0)->LocalMatrix().r[3].y, 5.0f) << "the item has no model";

    m_rig.character->flags &= ~1u;
    const int32_t updates = StoneFake(stone->GetEffectHandle())->updates;
    stone->Update(kStoneStep);
    EXPECT_FALSE(stone->GetEffectHandle()->IsAnyInstanceShown());
    EXPECT_GT(StoneFake(stone->GetEffectHandle())->updates, updates) << "hidden but stepped";
    m_rig.character->flags |= 1u;

    Graphics::RenderFrame frame;
    stone->QueueDraw(&frame);
    EXPECT_EQ(frame.effectLists[Effect::kMainEffectQueue].size(), 1u);
    EXPECT_EQ(frame.effectLists[Effect::kMirrorEffectQueue].size(), 1u);

    stone->Stop(1.0f);
    EXPECT_EQ(StoneFake(stone->GetEffectHandle())->lastAlpha, 0.0f) << "a stop mutes";

    Item::GetTypedWork<Item::SpiritualLight>(m_light)->SetEnabled(false);
    EXPECT_TRUE(stone->IsFinished()) << "switched off";
    Item::GetTypedWork<Item::SpiritualLight>(m_light)->SetEnabled(true);
    Item::SetItemOwner(m_light, nullptr);
    EXPECT_TRUE(stone->IsFinished()) << "no longer held";
    const int32_t before = StoneFake(stone->GetEffectHandle())->updates;
    stone->Update(kStoneStep);
    EXPECT_EQ(StoneFake(stone->GetEffectHandle())->updates, before) << "not even stepped";
    Effect::FreeControlObject(stone);
}

// Mended: the stone read its light's item every step through a pointer that
// outlived the item. The spiritual light destroys its stones by handle when
// its item goes, before the item is freed.
TEST_F(SpiritStoneTest, FreeingTheLightTakesItsStonesWithIt)
{
    Effect::Manager& manager = *Effect::Manager::GetInstance();
    ASSERT_TRUE(manager.RegisterEffectData(0, &m_data, 0));
    m_player->GetAltFinder().charging = true;
    m_player->GetAltFinder().chargeRatio = 0.7f;
    m_player->GetAltFinder().charge = 1.0f;
    Item::UpdateItems(kStoneStep);
    ASSERT_EQ(manager.GetLiveCount(), 2) << "the full and the high charge stones";

    Item::RemoveItem(m_rig.character, m_light);
    m_light = nullptr;
    EXPECT_EQ(manager.GetLiveCount(), 0);
    manager.PostUpdate(kStoneStep);
    Graphics::RenderFrame frame;
    manager.PostQueueDraw(&frame);
    manager.Clear();
    manager.ReleaseEffectData(0, 0);
}

}  // namespace
