#include "effect/control/tool_attach_effect_control_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/hookup/effect_game_hookup.h"
#include "character/character_manager.h"
#include "character/model/model_reference.h"
#include "effect/data/effect_data_resource.h"
#include "effect/frame/effect_frame_queues.h"
#include "graphics/frame/render_frame.h"
#include "graphics/game_graphics_services.h"
#include "graphics/postfx/ghost_update_object.h"
#include "graphics/postfx/hdr_object.h"
#include "graphics/postfx/post_effect_manager.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "graphics/postfx/post_effect_param_sets.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/effect/effect_file.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "prg/effect/effect_test_fixture.h"
#include "support/arena_scope.h"
#include "support/effect/effect_data_writer.h"
#include "support/effect/fake_effect_object.h"
#include "support/postfx/post_effect_store.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;

// A model of four joints (ids 0-3); joint i stands at x = 10 i.
const uint16_t kJointMap[] = {0, 0, 0, 4, 0, 0, 0, 1, 2, 3};
const uint16_t* JointMap(qmgl::CModelObject*, int32_t)
{
    return kJointMap;
}
bool JointMatrix(qmgl::CModelObject*, int32_t joint, Math::Matrix44* out)
{
    *out = Math::IdentityMatrix();
    out->r[3].x = 10.0f * static_cast<float>(joint);
    return true;
}
Graphics::ModelOperationTable MakeOps()
{
    Graphics::ModelOperationTable ops;
    ops.getJointMap = &JointMap;
    ops.getJointMatrix = &JointMatrix;
    return ops;
}
const Graphics::ModelOperationTable kOps = MakeOps();

bool Logged(const std::string& call)
{
    const std::vector<std::string>& log = testsupport::FakeEffectObject::Log();
    return std::find(log.begin(), log.end(), call) != log.end();
}

class ToolAttachTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_prototype = effecttest::MakePrototype(true, 7);
        ASSERT_NE(m_prototype, nullptr);
        m_data.SetEffect(0, m_prototype);
        CharacterManager::Initialize();
        m_character = CharacterManager::CreateCharacter(2, 1, 0);
        ASSERT_NE(m_character, nullptr);
        m_character->model = &m_modelStandIn;
        m_character->modelOps = &kOps;
    }
    void TearDown() override
    {
        if (m_character != nullptr)
            ReleaseCharacter();
        CharacterManager::Shutdown();
        m_data.SetEffect(0, nullptr);
        if (m_prototype != nullptr)
            m_prototype->ReleaseReference();
    }
    void ReleaseCharacter()
    {
        m_character->model = nullptr;
        m_character->modelOps = nullptr;
        CharacterManager::ReleaseCharacter(m_character);
        m_character = nullptr;
    }
    Effect::ToolAttachEffectParam Request(int32_t joint) const
    {
        Effect::ToolAttachEffectParam request;
        request.target = &m_character->GetKey();
        request.joint = joint;
        request.tool.position[1] = 2.0f;  // the offset from the joint
        return request;
    }
    template <class T>
    T* Make(Effect::ControlObject* (*create)(int32_t, int32_t, const void*, int32_t), int32_t kind)
    {
        return static_cast<T*>(create(0, 5, nullptr, kind));
    }
    qmgl::CEffectInstance* Instance(Effect::DefaultControlObject* object) const
    {
        return object->GetEffectHandle()->GetInstance(0);
    }

    testsupport::ArenaScope m_arenas;
    testsupport::FakeEmitterSetScope m_fakes;
    Effect::EffectDataResource m_data{"RES:/effect/fx.gepk", nullptr};
    qmgl::CEffectHandle* m_prototype = nullptr;
    CharacterObject* m_character = nullptr;
    int m_modelStandIn = 0;
};

TEST_F(ToolAttachTest, KindSixFollowsTheJointWithItsOffsetAndPreRollsAtTheFirstUpdate)
{
    Effect::ToolAttachEffectParam request = Request(3);
    request.tool.preRoll = 3;
    request.tool.secondQueue = 1;
    auto* object = Make<Effect::ToolAttachEffectControlObject>(&Effect::CreateToolAttachEffectControlObject, 6);
    ASSERT_TRUE(object->Initialize(&m_data, &request));
    EXPECT_EQ(object->kind, 6);
    EXPECT_TRUE(object->bound);
    EXPECT_EQ(Instance(object)->GetAttachTarget(), &object->follow);
    EXPECT_FLOAT_EQ(object->follow.matrix.r[3].x, 30.0f);
    EXPECT_FLOAT_EQ(object->follow.matrix.r[3].y, 2.0f);
    EXPECT_NEAR(Instance(object)->Timing().time, 0.1f + 1.0f / 30.0f, 1e-5f) << "three pre-roll steps and one update";

    Graphics::RenderFrame frame;
    object->QueueDraw(&frame);
    EXPECT_EQ(frame.effectLists[Effect::kSecondEffectQueue].size(), 1u);

    // A timed stop fades the particles while the emitters go on.
    testsupport::FakeEffectObject::Log().clear();
    object->Stop(0.5f);
    object->Update(0.25f);
    EXPECT_TRUE(object->fade.fading);
    EXPECT_FLOAT_EQ(object->fade.ratio, 0.5f);
    EXPECT_FALSE(Logged("7:Stop"));
    object->Stop(0.0f);
    EXPECT_TRUE(Logged("7:Stop"));
    Effect::FreeControlObject(object);
}

// Mended: a joint the model does not have, or a character without a model,
// leaves the effect where it was; only a character that is gone stops it.
TEST_F(ToolAttachTest, AMissingJointOrModelSkipsThePlacementAndAMissingCharacterStops)
{
    const Effect::ToolAttachEffectParam request = Request(2);
    auto* object = Make<Effect::ToolAttachEffectControlObject>(&Effect::CreateToolAttachEffectControlObject, 6);
    ASSERT_TRUE(object->Initialize(&m_data, &request));
    EXPECT_FLOAT_EQ(object->follow.matrix.r[3].x, 20.0f);

    object->joint = 9;
    object->Update(0.1f);
    EXPECT_FLOAT_EQ(object->follow.matrix.r[3].x, 20.0f) << "joint 9 is not in the model";
    m_character->modelOps = nullptr;
    object->joint = 1;
    object->Update(0.1f);
    EXPECT_FLOAT_EQ(object->follow.matrix.r[3].x, 20.0f) << "no model";
    m_character->modelOps = &kOps;
    object->Update(0.1f);
    EXPECT_FLOAT_EQ(object->follow.matrix.r[3].x, 10.0f);

    testsupport::FakeEffectObject::Log().clear();
    ReleaseCharacter();
    object->Update(0.1f);
    EXPECT_TRUE(Logged("7:Stop"));
    EXPECT_TRUE(object->IsFinished());
    Effect::FreeControlObject(object);
}

TEST_F(ToolAttachTest, GhostAndHeightmapKindsBindOnlyWhenTheFirstUpdateFindsTheTarget)
{
    struct Case {
        const char* what;
        bool targetAtStart;
        Effect::EffectQueue queue;
    };
    const Case cases[] = {
        {"ghost, target present", true, Effect::kGhostEffectQueue},
        {"ghost, target absent", false, Effect::kGhostEffectQueue},
        {"height map, target present", true, Effect::kHeightmapEffectQueue},
        {"height map, target absent", false, Effect::kHeightmapEffectQueue},
    };
    for (const Case& c : cases) {
        Effect::ToolAttachEffectParam request = Request(1);
        Effect::AttachTargetKey absent;
        absent.type = 99;
        absent.category = 1;
        if (!c.targetAtStart)
            request.target = &absent;
        const bool ghost = c.queue == Effect::kGhostEffectQueue;
        Effect::ToolJointEffectControlObject* object =
            ghost ? static_cast<Effect::ToolJointEffectControlObject*>(Make<Effect::ToolAttachGhostEffectControlObject>(
                        &Effect::CreateToolAttachGhostEffectControlObject, 7))
                  : Make<Effect::ToolAttachHeightmapEffectControlObject>(
                        &Effect::CreateToolAttachHeightmapEffectControlObject, 8);
        ASSERT_TRUE(object->Initialize(&m_data, &request)) << c.what;
        // The height-map kind's initialisation runs its first update; the
        // ghost kind's first update is the manager's.
        EXPECT_EQ(object->bound, !ghost) << c.what;
        if (ghost)
            object->Update(0.1f);
        EXPECT_TRUE(object->bound) << c.what;
        EXPECT_EQ(Instance(object)->GetAttachTarget() != nullptr, c.targetAtStart) << c.what;
        if (c.targetAtStart) {
            EXPECT_FLOAT_EQ(object->attachment.matrix.r[3].x, 10.0f) << c.what;
        }
        // A target found later does not bind instances that missed the first update.
        object->target = Effect::AttachTargetKey{2, 1, 1};
        object->Update(0.1f);
        EXPECT_EQ(Instance(object)->GetAttachTarget() != nullptr, c.targetAtStart) << c.what;
        Graphics::RenderFrame frame;
        object->QueueDraw(&frame);
        EXPECT_EQ(frame.effectLists[c.queue].size(), 1u) << c.what;
        Effect::FreeControlObject(object);
    }
}

TEST_F(ToolAttachTest, TheGhostMaskIdComesFromTheSlotTableAndZeroWithoutASlot)
{
    const Effect::ToolAttachEffectParam request = Request(1);
    auto* object =
        Make<Effect::ToolAttachGhostEffectControlObject>(&Effect::CreateToolAttachGhostEffectControlObject, 7);
    ASSERT_TRUE(object->Initialize(&m_data, &request));
    EXPECT_FLOAT_EQ(object->opacity, 1.0f) << "until the first update";
    object->Update(0.1f);
    EXPECT_EQ(object->maskId, 0) << "no slot table";
    EXPECT_FLOAT_EQ(object->opacity, m_character->GetOpacity());
    Effect::SetGhostSlotFinder([](const Effect::AttachTargetKey& key) { return key.type == 2 ? 7 : 0; });
    object->Update(0.1f);
    EXPECT_EQ(object->maskId, 7);
    Effect::SetGhostSlotFinder([](const Effect::AttachTargetKey&) { return 33; });
    object->Update(0.1f);
    EXPECT_EQ(object->maskId, 0) << "outside 1-32";
    Effect::SetGhostSlotFinder(nullptr);
    ReleaseCharacter();
    object->Update(0.1f);
    EXPECT_FLOAT_EQ(object->opacity, 0.0f) << "no target";
    Effect::FreeControlObject(object);
}

}  // namespace

namespace {

qmgl::CCamera g_toolCameraView;
const qmgl::CCamera* ToolCameraView()
{
    return &g_toolCameraView;
}

TEST_F(ToolAttachTest, KindNineFollowsTheCameraAndWarmsUpAgainAfterACut)
{
    Effect::SetCameraViewSource(&ToolCameraView);
    g_toolCameraView.eye = Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    Effect::ToolAttachEffectParam request = Request(0);
    request.tool.secondQueue = 1;
    auto* object =
        Make<Effect::ToolAttachCameraEffectControlObject>(&Effect::CreateToolAttachCameraEffectControlObject, 9);
    ASSERT_TRUE(object->Initialize(&m_data, &request));
    EXPECT_TRUE(object->useSecondQueue);
    EXPECT_FLOAT_EQ(Instance(object)->LocalMatrix().r[3].y, 2.0f);
    EXPECT_FLOAT_EQ(object->camera.eye.w, 1.0f);
    EXPECT_NEAR(Instance(object)->Timing().time, 1.0f / 30.0f, 1e-5f) << "no warm-up at the first update";

    struct Step {
        float eyeX;
        bool rewarmed;
    };
    // From 0: exactly 100 is no cut, 200.1 (100.1 on) is.
    const Step steps[] = {{100.0f, false}, {200.1f, true}};
    for (const Step& step : steps) {
        const float before = Instance(object)->Timing().time;
        g_toolCameraView.eye.x = step.eyeX;
        object->Update(0.1f);
        const float expected = step.rewarmed ? 120.0f / 30.0f + 0.1f : before + 0.1f;
        EXPECT_NEAR(Instance(object)->Timing().time, expected, 1e-3f) << step.eyeX;
    }
    // Drawn after its draw delay, in the second queue.
    object->SetDelay(1);
    Graphics::RenderFrame frame;
    object->QueueDraw(&frame);
    EXPECT_TRUE(frame.effectLists[Effect::kSecondEffectQueue].empty());
    object->QueueDraw(&frame);
    EXPECT_EQ(frame.effectLists[Effect::kSecondEffectQueue].size(), 1u);
    Effect::FreeControlObject(object);
    Effect::SetCameraViewSource(nullptr);
}

}  // namespace

namespace {

TEST_F(ToolAttachTest, ATargetIsAvailableWhileItExistsAndIsShown)
{
    const Effect::AttachTargetKey character{2, 1, 1};
    EXPECT_TRUE(Effect::IsTargetAvailable(character));
    m_character->flags &= ~1u;
    EXPECT_FALSE(Effect::IsTargetAvailable(character)) << "state bit 0 clear";
    m_character->flags |= 1u;
    EXPECT_FALSE(Effect::IsTargetAvailable(Effect::AttachTargetKey{2, 1, 9})) << "no such character";

    const Effect::AttachTargetKey cutsceneObject{40, 5, 2};
    EXPECT_FALSE(Effect::IsTargetAvailable(cutsceneObject)) << "no running cutscene";
    Effect::SetCutsceneJointFinder([](const Effect::AttachTargetKey& key, int32_t, Math::Matrix44* out) {
        *out = Math::IdentityMatrix();
        return key.id == 2;
    });
    EXPECT_TRUE(Effect::IsTargetAvailable(cutsceneObject));
    EXPECT_FALSE(Effect::IsTargetAvailable(Effect::AttachTargetKey{40, 5, 3}));
    Effect::SetCutsceneJointFinder(nullptr);
    ReleaseCharacter();
    EXPECT_FALSE(Effect::IsTargetAvailable(character));
}

// With the services the start-up installs, a ghost mask effect takes its
// target's slot in the post effects' ghost table (the table the "Ghost
// Mask 2nd" pass reads), and 0 again once they are removed.
TEST_F(ToolAttachTest, WithTheGamesServicesTheMaskIdIsTheGhostTablesSlot)
{
    namespace PE = Graphics::PostEffect;
    testsupport::PostEffectScope postEffects;
    Graphics::PostEffectParamContainer::GetInstance()->Release();
    PE::ResetAll();
    // The ghosts' objects are there (their slots stay); their models are
    // not the ghost table's business here.
    Graphics::GameGraphicsServices services;
    services.characterModels = [](uint64_t, Graphics::ModelVisitor, void*) { return true; };
    Graphics::SetGameGraphicsServices(services);
    // A second ghost first, so that the target's slot is not the first one.
    Character::CharacterObject* other = CharacterManager::CreateCharacter(2, 2, 0);
    ASSERT_NE(other, nullptr);
    for (const CharacterObject* ghost : {other, m_character}) {
        uint64_t key = 0;
        std::memcpy(&key, &ghost->GetKey(), sizeof key);
        Graphics::GhostParams set = Graphics::kDefaultGhostParams;
        std::vector<uint8_t> block(PE::kParamBlockBytes, 0);
        std::memcpy(block.data(), &set, sizeof set);
        std::memcpy(block.data() + 128, &key, sizeof key);
        PE::RequestParams(PE::kCategoryGhost, block.data(), 6, 0.0f);
    }
    Graphics::HDRObject hdr{nullptr};
    PE::Update(1.0f / 60.0f);
    PE::WriteParameters(nullptr, &hdr);
    uint64_t targetKey = 0;
    std::memcpy(&targetKey, &m_character->GetKey(), sizeof targetKey);
    ASSERT_EQ(PE::GhostSlotNumber(&targetKey), 2);

    const Effect::ToolAttachEffectParam request = Request(1);
    auto* object =
        Make<Effect::ToolAttachGhostEffectControlObject>(&Effect::CreateToolAttachGhostEffectControlObject, 7);
    ASSERT_TRUE(object->Initialize(&m_data, &request));
    Game::InstallEffectGameServices();
    object->Update(0.1f);
    EXPECT_EQ(object->maskId, 2);
    Game::RemoveEffectGameServices();
    object->Update(0.1f);
    EXPECT_EQ(object->maskId, 0) << "no finder";
    Effect::FreeControlObject(object);

    CharacterManager::ReleaseCharacter(other);
    PE::ResetAll();
    Graphics::SetGameGraphicsServices(Graphics::GameGraphicsServices{});
    Graphics::PostEffectParamContainer::GetInstance()->Release();
}

}  // namespace
