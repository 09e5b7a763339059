// Accentuate lights: the near level by distance, the three branches of the
// flare curve, the flares of the view and of the flash light's cone, the
// touch-entry gate and what Draw queues.
#include "item/accentuate_light.h"

#include <gtest/gtest.h>

#include "game/touch/touchmode_manager.h"
#include "graphics/frame/render_frame.h"
#include "item/item_manager.h"
#include "item/equipment/player_items.h"
#include "prg/game/player/player_rig.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/app/game_services_scope.h"
#include "support/effect/effect_manager_rig.h"
#include "support/item/item_manager_scope.h"
#include "support/game/touch_rig.h"
#include "system/memory/arenas.h"

namespace {

using Item::AccentuateLight;
using Math::Vector4;

Item::AccentuateLightRecord LightRecord(int32_t touchPoint = -1)
{
    Item::AccentuateLightRecord record;
    record.active = 1;
    record.touchPoint = touchPoint;
    record.color[0] = 1.0f;
    record.color[1] = 0.5f;
    record.color[2] = 0.25f;
    record.levels[0] = 90.0f;  // lit
    record.levels[1] = 30.0f;  // gone
    record.levels[2] = 70.0f;  // Finder
    record.levels[3] = 80.0f;  // near
    record.rangeStart = 100.0f;
    record.rangeEnd = 300.0f;
    record.falloff = 2;
    return record;
}

class AccentuateLightTest : public ::testing::Test {
protected:
    testsupport::GameItemServicesScope m_itemServices;  // the player, touch and inventory partners
    testsupport::PlayerRig rig;
    testsupport::ItemManagerScope items;
};

TEST_F(AccentuateLightTest, TheNearLevelIsFullTo250HalfAt375AndZeroPast500)
{
    const struct {
        float distance;
        uint8_t near;
        float level;
    } cases[] = {{0.0f, 1, 0.8f}, {250.0f, 1, 0.8f}, {375.0f, 1, 0.4f}, {500.0f, 1, 0.0f}, {501.0f, 0, 0.0f}};
    for (const auto& c : cases) {
        AccentuateLight light(LightRecord());
        light.UpdateNearness(Vector4{0.0f, 0.0f, c.distance, 1.0f});
        EXPECT_EQ(light.near, c.near) << c.distance;
        EXPECT_NEAR(light.nearLevel, c.level, 1e-6f) << c.distance;
        EXPECT_TRUE(light.Update(0.0f, nullptr));
        EXPECT_NEAR(light.intensity, c.level, 1e-6f) << "no flare: the near level";
        EXPECT_NEAR(light.outputColor.y, c.level * 0.5f, 1e-6f) << c.distance;
    }
}

TEST_F(AccentuateLightTest, TheFlareRisesHoldsAndFallsBackOverTwoThirdsOfASecond)
{
    const float start = 0.2f, target = 0.9f, nearLevel = 0.4f;
    const struct {
        float t;
        float expected;
    } cases[] = {
        {0.1f, start + (0.1f / 0.16666667f) * (target - start)},
        {0.3f, target},
        {0.5f, start + (target - nearLevel) * (1.0f - ((0.5f - 0.41666666f) * 4.0f) * ((0.5f - 0.41666666f) * 4.0f))},
    };
    for (const auto& c : cases) {
        AccentuateLight light(LightRecord());
        light.near = 1;
        light.nearLevel = nearLevel;
        light.flashing = 1;
        light.flareTime = 0.0f;
        light.flareStart = start;
        light.flareTarget = target;
        light.Update(c.t, nullptr);
        EXPECT_FLOAT_EQ(light.intensity, c.expected) << c.t;
        EXPECT_EQ(light.flashing, 1) << c.t;
    }
    AccentuateLight light(LightRecord());
    light.flashing = 1;
    light.Update(0.6666667f, nullptr);
    EXPECT_EQ(light.flashing, 0) << "over";
    EXPECT_FLOAT_EQ(light.flareTime, 0.6666667f);
    EXPECT_EQ(light.intensity, 0.0f) << "back to the near level";
}

TEST_F(AccentuateLightTest, TheFlashLightsConeLightsTheFlareAndLeavingItStartsTheGoneFlareAtItsPeak)
{
    testsupport::EffectManagerRig effects;
    ASSERT_NE(rig.Make(0), nullptr);
    Item::ItemObject* lamp =
        testsupport::MakeItem<Item::FlashLight>(System::get_game_allocator(), Item::kItemKindFlashLight, 0,
                                                rig.character, Item::FlashLight::kTypeTag);
    Item::FlashLight* flash = Item::GetTypedWork<Item::FlashLight>(lamp);
    ASSERT_NE(flash, nullptr);
    flash->lit = 1;
    flash->lights.spot[0] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    flash->lights.spot[1] = Vector4{0.0f, 0.0f, 1.0f, 0.0f};

    Item::AccentuateLightRecord record = LightRecord();
    record.position[2] = 200.0f;  // on the beam, inside its range
    AccentuateLight light(record);
    light.intensity = 0.1f;
    light.nearLevel = 0.35f;
    light.CheckFlashLight();
    EXPECT_EQ(light.litByFlashLight, 1);
    EXPECT_EQ(light.flashing, 1);
    EXPECT_EQ(light.flareTime, 0.0f);
    EXPECT_FLOAT_EQ(light.flareStart, 0.1f);
    EXPECT_FLOAT_EQ(light.flareTarget, 0.9f) << "the lit level";

    // The beam turns away: the gone flare starts at 1/6 s, from its peak.
    flash->lights.spot[1] = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    light.CheckFlashLight();
    EXPECT_EQ(light.litByFlashLight, 0);
    EXPECT_FLOAT_EQ(light.flareTime, 0.16666667f);
    EXPECT_FLOAT_EQ(light.flareStart, 0.35f) << "from the near level";
    EXPECT_FLOAT_EQ(light.flareTarget, 0.3f) << "the gone level";
    light.Update(1.0f / 60.0f, nullptr);
    EXPECT_FLOAT_EQ(light.intensity, 0.3f) << "at its peak at once";

    // Switched off over the light: it stays lit and no gone flare starts.
    flash->lights.spot[1] = Vector4{0.0f, 0.0f, 1.0f, 0.0f};
    light.CheckFlashLight();
    ASSERT_EQ(light.litByFlashLight, 1);
    light.flashing = 0;
    flash->lit = 0;
    flash->lights.spot[1] = Vector4{1.0f, 0.0f, 0.0f, 0.0f};
    light.CheckFlashLight();
    EXPECT_EQ(light.litByFlashLight, 1);
    EXPECT_EQ(light.flashing, 0);

    // Past the range end the cone does not reach it.
    flash->lit = 1;
    Item::AccentuateLightRecord far = LightRecord();
    far.position[2] = 5000.0f;
    AccentuateLight beyond(far);
    beyond.CheckFlashLight();
    EXPECT_EQ(beyond.litByFlashLight, 0);
    Item::RemoveItem(rig.character, lamp);
}

TEST_F(AccentuateLightTest, ComingIntoViewThroughTheFinderFlaresToTheFinderLevelOnce)
{
    Game::Player::PlayerObject* player = rig.Make(0);
    ASSERT_NE(player, nullptr);
    player->RaiseFinder();
    rig.RunFpsCamera();
    qmgl::CCamera& view = rig.fpsCameras[0].view;
    view.viewProjection = Math::IdentityMatrix();
    Item::AccentuateLightRecord record = LightRecord();
    record.position[0] = 0.5f;
    AccentuateLight light(record);
    light.intensity = 0.2f;
    light.CheckSeen();
    EXPECT_EQ(light.seen, 1);
    EXPECT_EQ(light.flashing, 1);
    EXPECT_FLOAT_EQ(light.flareStart, 0.2f);
    EXPECT_FLOAT_EQ(light.flareTarget, 0.7f) << "the Finder level";
    light.flareTime = 0.3f;
    light.CheckSeen();
    EXPECT_FLOAT_EQ(light.flareTime, 0.3f) << "a running flare is not restarted";

    light.position.x = 1.0f;  // on the edge: off screen
    light.CheckSeen();
    EXPECT_EQ(light.seen, 0);
}

TEST_F(AccentuateLightTest, ALightDrawsItsColourOnlyWhileItWorksAndShines)
{
    AccentuateLight light(LightRecord());
    Graphics::RenderFrame frame;
    light.Draw(&frame, nullptr);
    EXPECT_TRUE(frame.pendingPointLights.empty()) << "no intensity";
    light.UpdateNearness(Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    light.Update(1.0f / 60.0f, nullptr);
    light.Draw(&frame, nullptr);
    ASSERT_EQ(frame.pendingPointLights.size(), 1u);
    const Graphics::PointLightEntry& entry = frame.pendingPointLights.front();
    EXPECT_FLOAT_EQ(entry.record[1].x, 0.8f) << "the output colour";
    EXPECT_FLOAT_EQ(entry.record[1].y, 0.4f);
    EXPECT_FLOAT_EQ(entry.record[3].x, 1.0f / 200.0f);
    EXPECT_FLOAT_EQ(entry.record[3].w, 300.0f * 300.0f);

    light.active = 0;
    Graphics::RenderFrame off;
    light.Draw(&off, nullptr);
    EXPECT_TRUE(off.pendingPointLights.empty()) << "inactive";
}

TEST_F(AccentuateLightTest, ALightWhoseTouchEntryIsInState3NeitherDrawsNorUpdates)
{
    testsupport::TouchTableFixture tables;
    tables.Write(std::vector<testsupport::TouchTableFixture::Row>(3, {1, 99}));
    tables.Install();
    Game::Touchmode::TouchmodeManager* touch = Game::Touchmode::TouchmodeManager::GetInstance();
    ASSERT_TRUE(touch->CreateRunner(&tables));
    ASSERT_TRUE(touch->LoadStageEntries(1));
    ASSERT_TRUE(touch->SetEntryEnabled(0, true));
    ASSERT_TRUE(touch->SetEntryEnabled(1, true));
    {
        testsupport::ScriptedControlScope control;
        control.script.immediateSuccess = true;
        ASSERT_TRUE(touch->GetRunner()->StartTouch(Game::Touchmode::TouchRequest{}));
        touch->GetRunner()->SetEntry(1);
        for (int i = 0; i < 10 && touch->IsActive(); ++i)
            touch->Update(1.0f / 60.0f);
    }
    ASSERT_TRUE(touch->IsEntryState3(1));
    for (const int32_t entry : {0, 1}) {
        AccentuateLight light(LightRecord(entry));
        light.UpdateNearness(Vector4{0.0f, 0.0f, 0.0f, 1.0f});
        light.Update(1.0f / 60.0f, nullptr);
        Graphics::RenderFrame frame;
        light.Draw(&frame, nullptr);
        EXPECT_EQ(light.IsWorking(), entry == 0) << entry;
        EXPECT_EQ(light.intensity, entry == 0 ? 0.8f : 0.0f) << entry;
        EXPECT_EQ(frame.pendingPointLights.size(), entry == 0 ? 1u : 0u) << entry;
    }
    touch->DestroyRunner();
    touch->SetTableSource(nullptr);
}

}  // namespace
