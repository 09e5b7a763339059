#include "effect/flash_light_control_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "effect/effect_data_resource.h"
#include "effect/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "effect_test_fixture.h"
#include "graphics/frame/render_frame.h"
#include "item/light_equipment.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "rtm/object/rtm_flashlight_object.h"
#include "support/arena_scope.h"
#include "support/fake_effect_object.h"

namespace {

using testsupport::FakeEffectObject;

const std::vector<std::string> kFlashNames = {"000_cmn_light_a00", "000_cmn_light_a01", "000_cmn_light_a02"};

FakeEffectObject* FlashFake(qmgl::CEffectHandle* handle)
{
    return static_cast<FakeEffectObject*>(handle->GetInstance(0)->GetObject(0));
}

size_t FlashStops()
{
    const std::vector<std::string>& log = FakeEffectObject::Log();
    return static_cast<size_t>(std::count(log.begin(), log.end(), std::string("7:Stop")));
}

class FlashLightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        m_prototype = effecttest::MakePrototype(true, 7);
        ASSERT_NE(m_prototype, nullptr);
        effecttest::NamePackage(m_data, kFlashNames);
        for (size_t i = 0; i < kFlashNames.size(); ++i)
            m_data.SetEffect(static_cast<int32_t>(i), m_prototype);
        Character::CharacterManager::Initialize();
        m_owner = Character::CharacterManager::CreateCharacter(1, 1, 0);
        ASSERT_NE(m_owner, nullptr);
        m_equipment.owner = m_owner;
        m_equipment.holder = &m_holder;
        m_holder.lightOn = true;
    }
    void TearDown() override
    {
        Character::CharacterManager::Shutdown();
        for (size_t i = 0; i < kFlashNames.size(); ++i)
            m_data.SetEffect(static_cast<int32_t>(i), nullptr);
        m_prototype->ReleaseReference();
    }

    testsupport::ArenaScope m_arenas;
    testsupport::FakeEmitterSetScope m_fakes;
    Effect::EffectDataResource m_data{"RES:/effect/fx.gepk", nullptr};
    qmgl::CEffectHandle* m_prototype = nullptr;
    Character::CharacterObject* m_owner = nullptr;
    Item::LightHolder m_holder;
    Item::LightEquipment m_equipment;
};

// d and v are normalised in float: each answer within 1e-5.
TEST(FlashLightGlareTest, TheGlareGrowsAsTheLampTurnsIntoTheCamera)
{
    const Math::Vector4 eye{0.0f, 0.0f, 0.0f, 1.0f};
    const Math::Vector4 target{0.0f, 0.0f, 10.0f, 1.0f};
    const struct {
        float cosine;
        float glare;
    } cases[] = {{1.0f, 1.0f}, {0.95f, 0.5f}, {0.9f, 0.0f}};
    for (const auto& c : cases) {
        const float side = std::sqrt(1.0f - c.cosine * c.cosine);
        const Math::Vector4 lampZ{-side * 3.0f, 0.0f, -c.cosine * 3.0f, 0.0f};  // the lamp points along -Z
        EXPECT_NEAR(Effect::FlashLight::Glare(lampZ, eye, target), c.glare, 1e-5f) << c.cosine;
    }
    EXPECT_LT(Effect::FlashLight::Glare(Math::Vector4{0.0f, 0.0f, 1.0f, 0.0f}, eye, target), 0.0f) << "away";
}

TEST_F(FlashLightTest, ADimSetIsHiddenButAdvancedAndAnOverrideDrivesBothSets)
{
    auto* light = static_cast<Effect::FlashLight*>(Effect::CreateFlashLight(0, 4, nullptr, 0));
    ASSERT_TRUE(light->Initialize(&m_data, &m_equipment));
    m_equipment.intensity[0] = 0.8f;
    m_equipment.intensity[1] = 0.04f;
    const int32_t before = FlashFake(light->lightA01[1])->updates;
    light->Update(1.0f / 60.0f);
    EXPECT_TRUE(light->lightA01[0]->IsAnyInstanceShown());
    EXPECT_FLOAT_EQ(FlashFake(light->lightA01[0])->lastAlpha, 0.8f);
    EXPECT_FALSE(light->lightA00[0]->IsAnyInstanceShown()) << "no glare without a view: 0.05 x 0.8";
    for (qmgl::CEffectHandle* part : {light->lightA00[1], light->lightA01[1], light->lightA02[1]}) {
        EXPECT_FALSE(part->IsAnyInstanceShown());
        EXPECT_FLOAT_EQ(FlashFake(part)->lastAlpha, 0.05f);
    }
    EXPECT_GT(FlashFake(light->lightA01[1])->updates, before) << "still advanced";

    m_owner->opacityOverride = 1;
    m_owner->overrideOpacity = 0.5f;
    light->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(FlashFake(light->lightA01[0])->lastAlpha, 0.5f);
    EXPECT_FLOAT_EQ(FlashFake(light->lightA02[1])->lastAlpha, 0.5f);
    EXPECT_TRUE(light->lightA02[1]->IsAnyInstanceShown());

    m_holder.lightOn = false;
    light->Update(1.0f / 60.0f);
    EXPECT_FALSE(light->lightA01[0]->IsAnyInstanceShown()) << "light off";
    Effect::FreeControlObject(light);
}

TEST_F(FlashLightTest, OnlyTheEquipmentLightDrawsItsSecondSetInTheMirror)
{
    auto* light = static_cast<Effect::FlashLight*>(Effect::CreateFlashLight(0, 4, nullptr, 0));
    ASSERT_TRUE(light->Initialize(&m_data, &m_equipment));
    Rtm::RtmFlashLightObject object;
    object.holder = &m_holder;
    auto* cutscene = static_cast<Effect::RtmFlashLight*>(Effect::CreateRtmFlashLight(0, 5, nullptr, 0));
    ASSERT_TRUE(cutscene->Initialize(&m_data, &object));
    EXPECT_EQ(cutscene->kind, Effect::kFlashLight);
    EXPECT_EQ(cutscene->effectIndex, Effect::kRtmFlashLight);
    cutscene->Update(1.0f / 60.0f);
    EXPECT_TRUE(cutscene->lightA01[0]->IsAnyInstanceShown());
    EXPECT_EQ(cutscene->lightA01[1], nullptr) << "one set";

    Graphics::RenderFrame frame;
    light->QueueDraw(&frame);
    EXPECT_EQ(frame.effectLists[Effect::kMainEffectQueue].size(), 2u);
    EXPECT_EQ(frame.effectLists[Effect::kSecondEffectQueue].size(), 1u);
    ASSERT_EQ(frame.effectLists[Effect::kMirrorEffectQueue].size(), 3u);
    EXPECT_EQ(frame.effectLists[Effect::kMirrorEffectQueue][0], light->lightA01[1]);
    Graphics::RenderFrame cutsceneFrame;
    cutscene->QueueDraw(&cutsceneFrame);
    EXPECT_EQ(cutsceneFrame.effectLists[Effect::kMainEffectQueue].size(), 2u);
    EXPECT_TRUE(cutsceneFrame.effectLists[Effect::kMirrorEffectQueue].empty());
    Effect::FreeControlObject(light);
    Effect::FreeControlObject(cutscene);
}

// Switching the equipment off stops every flash light: the equipment's is
// finished, the cutscene's keeps running. Freeing the equipment takes its
// light with it.
TEST_F(FlashLightTest, SwitchingOffStopsEquipmentLightsAndLeavesCutsceneLights)
{
    Effect::Manager& manager = *Effect::Manager::GetInstance();
    ASSERT_TRUE(manager.RegisterEffectData(0, &m_data, 0));
    Rtm::RtmFlashLightObject object;
    object.holder = &m_holder;
    manager.SetCreator(Effect::kRtmFlashLight, &Effect::CreateRtmFlashLight);
    const int32_t cutscene = manager.CreateEffect(0, &object, Effect::kRtmFlashLight, 0, 0);
    ASSERT_GE(cutscene, 0);
    int32_t handle = -1;
    {
        Item::LightEquipment equipment;
        equipment.owner = m_owner;
        equipment.holder = &m_holder;
        equipment.SwitchOn();
        handle = equipment.GetEffectHandle();
        ASSERT_GE(handle, 0);
        FakeEffectObject::Log().clear();
        equipment.SwitchOff();
        EXPECT_EQ(FlashStops(), 6u) << "the six parts of the equipment light only";
        EXPECT_TRUE(manager.IsEffectFinished(handle));
        EXPECT_TRUE(manager.FindEffect(cutscene));
        equipment.SwitchOn();
        handle = equipment.GetEffectHandle();
        EXPECT_TRUE(manager.FindEffect(handle));
    }
    EXPECT_FALSE(manager.FindEffect(handle)) << "the freed equipment's light went with it";
    EXPECT_TRUE(manager.FindEffect(cutscene));
    manager.PostUpdate(1.0f / 60.0f);
    manager.Clear();
    manager.SetCreator(Effect::kRtmFlashLight, Effect::GetDefaultCreator(Effect::kRtmFlashLight));
    manager.ReleaseEffectData(0, 0);
}

}  // namespace
