#include "effect/control/default_control_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "effect/control/default_attach_control_object.h"
#include "effect/data/effect_data_resource.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/effect_manager.h"
#include "effect/control/fade_controller.h"
#include "prg/effect/effect_test_fixture.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "support/arena_scope.h"
#include "support/effect/fake_effect_object.h"

namespace {

using Effect::DefaultControlObject;
using Effect::EffectDataResource;

class ControlObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        ASSERT_NE(m_prototype, nullptr);
    }
    template <class T>
    T* Make(Effect::ControlObject* (*creator)(int32_t, int32_t, const void*, int32_t), int32_t index = 0)
    {
        return static_cast<T*>(creator(index, 5, nullptr, 0));
    }

    testsupport::ArenaScope m_arenas;
    effecttest::PrototypePackage m_package;
    EffectDataResource& m_data = m_package.data;
    qmgl::CEffectHandle* m_prototype = m_package.prototype;
};

TEST_F(ControlObjectTest, ADelayedEffectQueuesFromTheFourthDrawJobIntoItsQueue)
{
    Graphics::RenderFrame frame;
    auto* object = Make<DefaultControlObject>(&Effect::CreateDefaultControlObject);
    Math::Matrix44 placement = Math::IdentityMatrix();
    placement.r[3] = Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    ASSERT_TRUE(object->Initialize(&m_data, &placement));
    ASSERT_NE(object->GetEffectHandle(), nullptr);
    EXPECT_NE(object->GetEffectHandle(), m_prototype) << "its own clone";
    EXPECT_EQ(object->GetEffectHandle()->GetInstance(0)->LocalMatrix().r[3].y, 2.0f);
    object->SetDelay(3);
    for (int job = 1; job <= 4; ++job) {
        object->QueueDraw(&frame);
        EXPECT_EQ(frame.effectLists[Effect::kMainEffectQueue].size(), job < 4 ? 0u : 1u) << "draw job " << job;
    }
    object->useSecondQueue = true;
    object->QueueDraw(&frame);
    EXPECT_EQ(frame.effectLists[Effect::kSecondEffectQueue].size(), 1u);
    EXPECT_EQ(frame.effectLists[Effect::kSecondEffectQueue][0], object->GetEffectHandle());
    Effect::FreeControlObject(object);

    auto* fixed = Make<Effect::DefaultFixedCameraControlObject>(&Effect::CreateDefaultFixedCameraControlObject);
    EXPECT_EQ(fixed->kind, Effect::kDefaultFixedCameraControlObject);
    ASSERT_TRUE(fixed->Initialize(&m_data, nullptr));
    fixed->SetDelay(2);
    fixed->QueueDraw(&frame);
    EXPECT_EQ(frame.effectLists[Effect::kCameraFixedEffectQueue].size(), 1u) << "no delay";
    Effect::FreeControlObject(fixed);
}

// Mended: a missing engine handle (an index past the package's effects)
// used to be initialised anyway, and every later call went through null.
TEST_F(ControlObjectTest, WithoutAnEngineHandleInitializeFailsAndTheManagerGivesMinusOne)
{
    auto* object = Make<DefaultControlObject>(&Effect::CreateDefaultControlObject, 1);
    EXPECT_FALSE(object->Initialize(&m_data, nullptr));
    Effect::FreeControlObject(object);

    Effect::Manager manager;
    manager.RegisterEffectData(4, &m_data, 0);
    EXPECT_EQ(manager.CreateEffect(4, nullptr, Effect::kDefaultControlObject, 0, 1), -1);
    EXPECT_EQ(manager.CreateEffect(4, nullptr, Effect::kDefaultControlObject, 0, -1), -1);
    EXPECT_NE(manager.CreateEffect(4, nullptr, Effect::kDefaultControlObject, 0, 0), -1);
    manager.Clear();
}

TEST_F(ControlObjectTest, EveryKindIsCreatedAndKeepsItsKind)
{
    Effect::Manager manager;
    manager.RegisterEffectData(4, &m_data, 0);
    // Kind 29 always takes effect index 29 of its package.
    m_data.SetEffect(29, m_prototype);
    // Every kind's creator makes an object of its kind (kind 29 is a flash
    // light); whether it starts depends on its own attach record and
    // effects, so only the plain placements go through the manager here.
    for (int32_t kind = 0; kind < Effect::kKindCount; ++kind) {
        ASSERT_NE(Effect::GetKindName(kind), nullptr);
        const Effect::Creator create = Effect::GetDefaultCreator(kind);
        ASSERT_NE(create, nullptr) << kind;
        Effect::ControlObject* object = create(0, 1, nullptr, kind);
        ASSERT_NE(object, nullptr) << kind;
        EXPECT_EQ(object->kind, kind == Effect::kRtmFlashLight ? Effect::kFlashLight : kind) << kind;
        Effect::FreeControlObject(object);
    }
    Math::Matrix44 matrix = Math::IdentityMatrix();
    Effect::DistReductionParam distance;
    distance.matrix = &matrix;
    EXPECT_NE(manager.CreateEffect(4, &matrix, Effect::kDefaultControlObject, 0, 0), -1);
    EXPECT_NE(manager.CreateEffect(4, &distance, Effect::kDefaultDistReduction, 0, 0), -1);
    EXPECT_NE(manager.CreateEffect(4, nullptr, Effect::kRtmFlashLight, 0, 0), -1);
    EXPECT_EQ(manager.GetLiveCount(), 3);
    EXPECT_EQ(Effect::GetKindName(87), nullptr);
    EXPECT_STREQ(Effect::GetKindName(Effect::kBossBubble2), "BossBubble2");

    manager.Clear();
    m_data.SetEffect(29, nullptr);
    // A cutscene flash light plays its effects by name (absent parts are
    // left out) and is of the flash-light kind.
    const int32_t rtm = manager.CreateEffect(4, nullptr, Effect::kRtmFlashLight, 0, 0);
    EXPECT_NE(rtm, -1);
    manager.StopEffectsOfKind(Effect::kFlashLight);
    EXPECT_TRUE(manager.FindEffect(rtm));
    manager.Clear();
}

TEST(DistReductionTest, FadeByCameraDistance)
{
    struct Row {
        float distance;
        float nearDistance;
        float farDistance;
        float fade;  // negative: hidden and not advanced
    };
    const Row rows[] = {
        {2500.0f, -1.0f, -1.0f, 0.51f}, {2000.0f, -1.0f, -1.0f, 1.0f},   {100.0f, -1.0f, -1.0f, 1.0f},
        {3000.0f, -1.0f, -1.0f, 0.01f}, {3000.5f, -1.0f, -1.0f, -1.0f},  {10000.0f, -1.0f, -1.0f, -1.0f},
        {150.0f, 100.0f, 200.0f, 0.51f}, {10000.0f, 100.0f, 20000.0f, 0.5125126f},
    };
    for (const Row& row : rows) {
        const float fade = Effect::DefaultDistReduction::FadeAt(row.distance, row.nearDistance, row.farDistance);
        if (row.fade < 0.0f)
            EXPECT_LT(fade, 0.0f) << row.distance;
        else
            EXPECT_NEAR(fade, row.fade, 1e-5f) << row.distance;
    }
    // No view counts as 10,000: beyond the default far distance.
    EXPECT_LT(Effect::DefaultDistReduction::FadeAt(Effect::DefaultDistReduction::kNoViewDistance, -1.0f, -1.0f),
              0.0f);
}

TEST_F(ControlObjectTest, ADistanceEffectWithoutAViewIsHiddenAndKeepsItsPlacement)
{
    auto* object = Make<Effect::DefaultDistReduction>(&Effect::CreateDefaultDistReduction);
    Math::Matrix44 placement = Math::IdentityMatrix();
    placement.r[3] = Math::Vector4{5.0f, 6.0f, 7.0f, 1.0f};
    Effect::DistReductionParam param;
    param.matrix = &placement;
    ASSERT_TRUE(object->Initialize(&m_data, &param));
    EXPECT_EQ(object->position.z, 7.0f);
    EXPECT_EQ(object->nearDistance, -1.0f);
    qmgl::CEffectHandle* handle = object->GetEffectHandle();
    handle->SetInstanceMode(true);
    object->Update(0.1f);
    EXPECT_FALSE(handle->IsAnyInstanceShown());
    EXPECT_EQ(handle->GetInstance(0)->LocalMatrix().r[3].x, 5.0f);
    Graphics::RenderFrame frame;
    object->QueueDraw(&frame);
    EXPECT_EQ(frame.effectLists[Effect::kSecondEffectQueue].size(), 1u);
    Effect::FreeControlObject(object);
}

TEST_F(ControlObjectTest, TheFadeControllerIgnoresItsFirstTwoSteps)
{
    qmgl::CEffectHandle* handle = Effect::CreateEffectHandle(m_prototype);
    ASSERT_NE(handle, nullptr);
    handle->SetInstanceMode(true);
    Effect::FadeController fade;
    fade.Step(nullptr, 0.0f);
    EXPECT_EQ(fade.delayFrames, 2) << "nothing without a handle";
    fade.Step(handle, 0.0f);
    fade.Step(handle, 0.0f);
    EXPECT_EQ(fade.delayFrames, 0);
    EXPECT_TRUE(handle->IsAnyInstanceShown());
    EXPECT_FLOAT_EQ(fade.value, 1.0f);
    fade.Step(handle, -3.0f);
    EXPECT_FLOAT_EQ(fade.value, 0.0f);
    EXPECT_FALSE(handle->IsAnyInstanceShown());
    fade.Step(handle, 0.5f);
    EXPECT_TRUE(handle->IsAnyInstanceShown());
    fade.visible = false;
    fade.Step(handle, 0.5f);
    EXPECT_FALSE(handle->IsAnyInstanceShown());
    Effect::ReleaseEffectHandle(handle);
    EXPECT_EQ(handle, nullptr);
}

TEST(EffectBudgetTest, AHandleNeedsItsClassReserveFree)
{
    System::ArenaSizing sizing;
    sizing.arenaBytes[System::kArenaEffect] = 640 * 1024;
    testsupport::ArenaScope arenas(sizing);
    qmgl::CEffectHandle* prototype = effecttest::MakePrototype();
    ASSERT_NE(prototype, nullptr);
    qmgl::IMemoryAllocator* arena = System::get_effect_allocator();
    ASSERT_NE(arena, nullptr);
    qmgl::S_ALLOCATION_TAG tag;
    void* taken = arena->Allocate(200 * 1024, &tag);
    ASSERT_NE(taken, nullptr);
    ASSERT_LT(arena->GetMaxFreeBlockSize(), 524288);
    ASSERT_GE(arena->GetMaxFreeBlockSize(), 262144 + 4096);
    EXPECT_EQ(Effect::CreateEffectHandleIfMemory(prototype, 3), nullptr);
    EXPECT_EQ(Effect::CreateEffectHandleIfMemory(prototype, 4), nullptr);
    qmgl::CEffectHandle* made = Effect::CreateEffectHandleIfMemory(prototype, 2);
    EXPECT_NE(made, nullptr);
    Effect::ReleaseEffectHandle(made);
    made = Effect::CreateEffectHandleIfMemory(prototype, 7);
    EXPECT_NE(made, nullptr) << "no reserve";
    Effect::ReleaseEffectHandle(made);
    EXPECT_EQ(Effect::GetEffectBudgetReserve(1), 131072);
    arena->Free(taken);
    prototype->ReleaseReference();
}

}  // namespace

namespace {

// An attached effect follows its character's joint from the first update,
// and stops its emitters once the character is gone.
TEST(AttachControlObjectTest, AReleasedTargetStopsTheEffectOnTheNextUpdate)
{
    testsupport::ArenaScope arenas;
    testsupport::FakeEmitterSetScope fakes;
    testsupport::EffectFileSpec spec;
    spec.instances.resize(1);
    spec.instances[0].objects.resize(1);
    spec.instances[0].objects[0].tag = 7;
    const std::vector<uint8_t> bytes = testsupport::BuildEffectFile(spec);
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    qmgl::CEffectFile* file = qmgl::LoadEffectFile(&stream, nullptr);
    ASSERT_NE(file, nullptr);
    qmgl::CEffectHandle* prototype = qmgl::CEffectHandle::Build(file, nullptr, nullptr);
    file->ReleaseReference();
    ASSERT_NE(prototype, nullptr);
    EffectDataResource data{"RES:/effect/fx.gepk", nullptr};
    data.SetEffect(0, prototype);

    Character::CharacterManager::Initialize();
    Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(2, 1, 0);
    ASSERT_NE(character, nullptr);
    Effect::AttachTargetKey key;
    key.type = 2;
    key.category = 1;
    key.id = 1;
    auto* object = static_cast<Effect::DefaultAttachControlObject*>(
        Effect::CreateDefaultAttachControlObject(0, 9, nullptr, 1));
    ASSERT_TRUE(object->Initialize(&data, &key));
    qmgl::CEffectInstance* instance = object->GetEffectHandle()->GetInstance(0);
    EXPECT_EQ(instance->GetAttachTarget(), nullptr);
    testsupport::FakeEffectObject::Log().clear();
    object->Update(0.1f);
    EXPECT_TRUE(object->bound);
    EXPECT_EQ(instance->GetAttachTarget(), &object->attachment);
    for (const std::string& call : testsupport::FakeEffectObject::Log())
        EXPECT_NE(call, "7:Stop");

    Character::CharacterManager::ReleaseCharacter(character);
    testsupport::FakeEffectObject::Log().clear();
    object->Update(0.1f);
    const std::vector<std::string>& log = testsupport::FakeEffectObject::Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "7:Stop"), log.end());
    // It ends once nothing of it lives (the fake reports no particles).
    EXPECT_TRUE(object->IsFinished());
    Effect::FreeControlObject(object);
    Character::CharacterManager::Shutdown();
    data.SetEffect(0, nullptr);
    prototype->ReleaseReference();
}

}  // namespace
