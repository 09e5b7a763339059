#include "effect/kinds/flash_light_control_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "effect/data/effect_data_resource.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "../effect_test_fixture.h"
#include "graphics/frame/render_frame.h"
#include "character/model/model_reference.h"
#include "item/item_manager.h"
#include "item/equipment/player_items.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "rtm/object/rtm_flashlight_work.h"
#include "rtm/object/rtm_object.h"
#include "../../rtm/object/rtm_object_rig.h"
#include "support/arena_scope.h"
#include "support/effect/fake_effect_object.h"
#include "support/item/item_manager_scope.h"
#include "system/memory/arenas.h"

namespace {

using testsupport::FakeEffectObject;

const std::vector<std::string> kFlashNames = {"000_cmn_light_a00", "000_cmn_light_a01", "000_cmn_light_a02"};

FakeEffectObject* FlashFake(qmgl::CEffectHandle* handle)
{
    return static_cast<FakeEffectObject*>(handle->GetInstance(0)->GetObject(0));
}

// A cutscene flash-light object: an event object carrying the flashlight
// work, its light (effect) shown.
struct CutsceneLamp {
    CutsceneLamp()
    {
        object = Rtm::RtmObject::Create(System::get_game_allocator(), 1, 9);
        void* memory = System::get_game_allocator()->Allocate(sizeof(Rtm::RtmFlashLightWork), &qmgl::kDefaultTag);
        work = ::new (memory) Rtm::RtmFlashLightWork(1);
        object->SetWork(work, System::get_game_allocator(), &Rtm::kRtmFlashLightWorkKind);
    }
    ~CutsceneLamp() { Rtm::RtmObject::Destroy(object); }
    CutsceneLamp(const CutsceneLamp&) = delete;
    CutsceneLamp& operator=(const CutsceneLamp&) = delete;

    // What the effects are attached to: the object as a game object, as the
    // work hands it to the effect manager.
    const Game::GameObject* Attached() const { return object; }

    Rtm::RtmObject* object = nullptr;
    Rtm::RtmFlashLightWork* work = nullptr;
};

size_t FlashStops()
{
    const std::vector<std::string>& log = FakeEffectObject::Log();
    return static_cast<size_t>(std::count(log.begin(), log.end(), std::string("7:Stop")));
}

// A lamp model of one joint, the lamp joint, at the identity.
const Graphics::ModelOperationTable& LampOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t;
        t.getJointMatrix = [](qmgl::CModelObject*, int32_t joint, Math::Matrix44* out) {
            if (joint != Item::kLampJoint)
                return false;
            *out = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
            return true;
        };
        return t;
    }();
    return table;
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
        m_item = MakeFlashLightItem();
        ASSERT_NE(m_item, nullptr);
        m_light = Item::GetTypedWork<Item::FlashLight>(m_item);
        m_light->beam = 1;
    }
    void TearDown() override
    {
        Item::ReleaseAllItems();
        Character::CharacterManager::Shutdown();
        for (size_t i = 0; i < kFlashNames.size(); ++i)
            m_data.SetEffect(static_cast<int32_t>(i), nullptr);
        m_prototype->ReleaseReference();
    }

    testsupport::ArenaScope m_arenas;
    testsupport::FakeEmitterSetScope m_fakes;
    Effect::EffectDataResource m_data{"RES:/effect/fx.gepk", nullptr};
    qmgl::CEffectHandle* m_prototype = nullptr;
    // A flash light of the owner with a lamp model (a token the operations
    // never read through).
    Item::ItemObject* MakeFlashLightItem()
    {
        Item::ItemObject* item = testsupport::MakeItem<Item::FlashLight>(
            System::get_game_allocator(), Item::kItemKindFlashLight, 1, m_owner, Item::FlashLight::kTypeTag);
        if (item != nullptr)
            item->model = Item::ItemModelHolder{nullptr, reinterpret_cast<qmgl::CModelObject*>(&m_lampToken),
                                                &LampOperations()};
        return item;
    }

    testsupport::ItemManagerScope m_items;
    Character::CharacterObject* m_owner = nullptr;
    int m_lampToken = 0;
    Item::ItemObject* m_item = nullptr;
    Item::FlashLight* m_light = nullptr;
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

TEST_F(FlashLightTest, ADimSetIsHiddenButAdvancedAndAFiguresOpacityDrivesBothSets)
{
    auto* light = static_cast<Effect::FlashLight*>(Effect::CreateFlashLight(0, 4, nullptr, 0));
    ASSERT_TRUE(light->Initialize(&m_data, m_item));
    m_item->mainPassAlpha = 0.8f;  // set 0's level
    m_item->forwardPassAlpha = 0.04f;  // set 1's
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

    m_owner->figureFlag = 1;
    m_owner->figureOpacity = 0.5f;
    light->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(FlashFake(light->lightA01[0])->lastAlpha, 0.5f);
    EXPECT_FLOAT_EQ(FlashFake(light->lightA02[1])->lastAlpha, 0.5f);
    EXPECT_TRUE(light->lightA02[1]->IsAnyInstanceShown());

    m_light->beam = 0;
    light->Update(1.0f / 60.0f);
    EXPECT_FALSE(light->lightA01[0]->IsAnyInstanceShown()) << "beam off";

    m_light->beam = 1;
    m_item->model.ops = nullptr;
    light->Update(1.0f / 60.0f);
    EXPECT_FALSE(light->lightA01[0]->IsAnyInstanceShown()) << "a model without the lamp joint hides the parts";
    Effect::FreeControlObject(light);
}

TEST_F(FlashLightTest, OnlyTheEquipmentLightDrawsItsSecondSetInTheMirror)
{
    auto* light = static_cast<Effect::FlashLight*>(Effect::CreateFlashLight(0, 4, nullptr, 0));
    ASSERT_TRUE(light->Initialize(&m_data, m_item));
    CutsceneLamp lamp;
    auto* cutscene = static_cast<Effect::RtmFlashLight*>(Effect::CreateRtmFlashLight(0, 5, nullptr, 0));
    ASSERT_TRUE(cutscene->Initialize(&m_data, lamp.Attached()));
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

// The cutscene light sits at its object's matrix and shows while the
// flashlight work shows its effect; an object without that work (or none)
// leaves it hidden, still advanced. The work destroys the light it made.
TEST_F(FlashLightTest, TheCutsceneLightFollowsItsObjectAndItsWork)
{
    CutsceneLamp lamp;
    Math::Matrix44 matrix = Math::IdentityMatrix();
    matrix.r[3] = Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    lamp.object->SetObjectMatrix(matrix);
    auto* cutscene = static_cast<Effect::RtmFlashLight*>(Effect::CreateRtmFlashLight(0, 5, nullptr, 0));
    ASSERT_TRUE(cutscene->Initialize(&m_data, lamp.Attached()));
    cutscene->Update(1.0f / 60.0f);
    EXPECT_TRUE(cutscene->lightA02[0]->IsAnyInstanceShown());
    EXPECT_EQ(cutscene->lightA01[0]->GetInstance(0)->LocalMatrix().r[3].z, 3.0f);
    lamp.work->effectVisible = 0;
    cutscene->Update(1.0f / 60.0f);
    EXPECT_FALSE(cutscene->lightA01[0]->IsAnyInstanceShown());
    Effect::FreeControlObject(cutscene);

    Rtm::RtmObject* plain = Rtm::RtmObject::Create(System::get_game_allocator(), 1, 10);
    for (const Game::GameObject* object : {static_cast<const Game::GameObject*>(plain),
                                           static_cast<const Game::GameObject*>(nullptr)}) {
        auto* light = static_cast<Effect::RtmFlashLight*>(Effect::CreateRtmFlashLight(0, 5, nullptr, 0));
        ASSERT_TRUE(light->Initialize(&m_data, object));
        const int32_t before = FlashFake(light->lightA01[0])->updates;
        light->Update(1.0f / 60.0f);
        EXPECT_FALSE(light->lightA01[0]->IsAnyInstanceShown());
        EXPECT_GT(FlashFake(light->lightA01[0])->updates, before);
        Effect::FreeControlObject(light);
    }
    Rtm::RtmObject::Destroy(plain);

    Effect::Manager& manager = *Effect::Manager::GetInstance();
    ASSERT_TRUE(manager.RegisterEffectData(0, &m_data, 0));
    int32_t made = -1;
    {
        CutsceneLamp going;
        going.work->CreateEffect(going.object);
        made = going.work->effectHandle;
        ASSERT_TRUE(manager.FindEffect(made));
    }
    EXPECT_FALSE(manager.FindEffect(made)) << "the object's end took its light";
    manager.PostUpdate(1.0f / 60.0f);
    manager.Clear();
    manager.ReleaseEffectData(0, 0);
}

// The light the work makes through the effect manager finds the work's lamp
// from what the manager handed it: the game object inside the cutscene
// object, which does not start where the cutscene object does.
Effect::ControlObject* g_madeCutsceneLight = nullptr;

TEST_F(FlashLightTest, TheLightTheWorkMakesFollowsItsObject)
{
    Effect::Manager& manager = *Effect::Manager::GetInstance();
    ASSERT_TRUE(manager.RegisterEffectData(0, &m_data, 0));
    const Effect::Creator before =
        manager.SetCreator(Effect::kRtmFlashLight, [](int32_t index, int32_t handle, const void* attach, int32_t kind) {
            g_madeCutsceneLight = Effect::GetDefaultCreator(Effect::kRtmFlashLight)(index, handle, attach, kind);
            return g_madeCutsceneLight;
        });
    {
        CutsceneLamp lamp;
        Math::Matrix44 matrix = Math::IdentityMatrix();
        matrix.r[3] = Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
        lamp.object->SetObjectMatrix(matrix);
        lamp.work->CreateEffect(lamp.object);
        ASSERT_TRUE(manager.FindEffect(lamp.work->effectHandle));
        auto* light = static_cast<Effect::RtmFlashLight*>(g_madeCutsceneLight);
        ASSERT_NE(light, nullptr);
        light->Update(1.0f / 60.0f);
        EXPECT_TRUE(light->lightA01[0]->IsAnyInstanceShown()) << "the work shows its effect";
        EXPECT_EQ(light->lightA01[0]->GetInstance(0)->LocalMatrix().r[3].z, 3.0f) << "at the object's matrix";
    }
    manager.SetCreator(Effect::kRtmFlashLight, before);
    g_madeCutsceneLight = nullptr;
    manager.PostUpdate(1.0f / 60.0f);
    manager.Clear();
    manager.ReleaseEffectData(0, 0);
}

// With a sub-model the lamp is joint 2 of the object's first part.
TEST_F(FlashLightTest, ACutsceneLightWithASubModelSitsAtItsLampJoint)
{
    rtmtest::RtmModelPackage package({"R_LIT_A", "R_LIT_A_lamp"}, 4);
    CutsceneLamp lamp;
    lamp.object->SetModelByName(&package.resource, "R_LIT_A");
    ASSERT_EQ(lamp.object->GetPartCount(), 1u);
    const Graphics::ModelObjectHandle& part = lamp.object->GetPartHandle(0);
    ASSERT_NE(part.object, nullptr);
    Math::Matrix44* joint = part.control->getJointMatrix(part.object, Rtm::RtmFlashLightWork::kSubModelLampJoint);
    ASSERT_NE(joint, nullptr);
    joint->r[3] = Math::Vector4{7.0f, 8.0f, 9.0f, 1.0f};
    Math::Matrix44 away = Math::IdentityMatrix();
    away.r[3] = Math::Vector4{-50.0f, 0.0f, 0.0f, 1.0f};
    lamp.object->SetObjectMatrix(away);
    Math::Matrix44 found;
    bool on = false;
    ASSERT_TRUE(Effect::RtmFlashLight::FindLamp(lamp.Attached(), &found, &on));
    EXPECT_TRUE(on);
    EXPECT_EQ(found.r[3].x, 7.0f);
    EXPECT_EQ(found.r[3].z, 9.0f);
}

// Taking the flash light from its owner stops every flash light: the
// light's own is finished, the cutscene's keeps running. The light's end
// takes its beam with it.
TEST_F(FlashLightTest, ADetachStopsEquipmentLightsAndLeavesCutsceneLights)
{
    Item::ReleaseAllItems();
    Effect::Manager& manager = *Effect::Manager::GetInstance();
    ASSERT_TRUE(manager.RegisterEffectData(0, &m_data, 0));
    CutsceneLamp lamp;
    const int32_t cutscene = manager.CreateEffect(0, lamp.Attached(), Effect::kRtmFlashLight, 0, 0);
    ASSERT_GE(cutscene, 0);
    Item::ItemObject* item = MakeFlashLightItem();
    ASSERT_NE(item, nullptr);
    Item::FlashLight* flashlight = Item::GetTypedWork<Item::FlashLight>(item);
    const int32_t beam = flashlight->GetBeamHandle();
    ASSERT_GE(beam, 0) << "Attach made the beam";
    FakeEffectObject::Log().clear();
    Item::SetItemOwner(item, nullptr);
    EXPECT_EQ(FlashStops(), 6u) << "the six parts of the equipment light only";
    EXPECT_TRUE(manager.FindEffect(cutscene));
    EXPECT_FALSE(manager.FindEffect(beam)) << "filing again made a new beam and let the old one go";
    const int32_t second = flashlight->GetBeamHandle();
    EXPECT_TRUE(manager.FindEffect(second));
    Item::ReleaseAllItems();
    EXPECT_FALSE(manager.FindEffect(second)) << "the destroyed light's beam went with it";
    EXPECT_TRUE(manager.FindEffect(cutscene));
    manager.PostUpdate(1.0f / 60.0f);
    manager.Clear();
    manager.ReleaseEffectData(0, 0);
}

}  // namespace
