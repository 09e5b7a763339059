#include "character/character_draw.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "character/character_manager.h"
#include "character/character_types.h"
#include "character/model/model_reference.h"
#include "game/environment/light/light_area_object.h"
#include "graphics/frame/render_frame.h"
#include "graphics/model/game_model_object.h"
#include "graphics/shader/shader_parameter_setters.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/light_set.h"
#include "qmgl/model/light_view.h"
#include "support/arena_scope.h"
#include "support/model/g1m_model_fixture.h"
#include "system/memory/arenas.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;

// Each model's frame record, handed out by the draw-record operation.
std::map<qmgl::CModelObject*, Graphics::ModelFrameRecord> g_drawRecords;
int32_t g_ghostSetterRuns = 0;

const Graphics::ModelOperationTable& DrawRecordOperations()
{
    static const Graphics::ModelOperationTable table = [] {
        Graphics::ModelOperationTable t;
        t.getDrawRecord = [](qmgl::CModelObject* model, Graphics::RenderFrame*) {
            Graphics::ModelFrameRecord& record = g_drawRecords[model];
            record.shaderKind = 3;
            return &record;
        };
        return t;
    }();
    return table;
}

// A character of a type with a main model and two attached models, all
// factory-made over a three-joint skeleton.
class CharacterDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        m_data = testsupport::LoadModelImage(testsupport::JointModelFile(3), System::get_character_allocator());
        ASSERT_NE(m_data, nullptr);
        for (Graphics::ModelObjectHandle& handle : m_models) {
            handle = Graphics::CreateModelObject(System::get_character_allocator(), m_data, nullptr, nullptr, nullptr);
            ASSERT_NE(handle.object, nullptr);
        }
        g_ghostSetterRuns = 0;
        Graphics::ShaderParameterSetterTable::SetGhostSetter(
            3, [](Graphics::ModelFrameRecord*, const void*) { ++g_ghostSetterRuns; });
    }
    void TearDown() override
    {
        Graphics::ShaderParameterSetterTable::SetGhostSetter(3, nullptr);
        CharacterManager::Shutdown();
        for (Graphics::ModelObjectHandle& handle : m_models)
            Graphics::DestroyModelObject(&handle);
        if (m_data != nullptr)
            m_data->ReleaseReference();
        g_drawRecords.clear();
    }
    CharacterObject* Make(int32_t type, uint16_t id)
    {
        CharacterObject* c = CharacterManager::CreateCharacter(type, id, 0);
        EXPECT_NE(c, nullptr);
        c->model = m_models[0].object;
        c->modelOps = &DrawRecordOperations();
        for (int i = 1; i < 3; ++i)
            c->attachedModels.push_back({nullptr, m_models[i].object, &DrawRecordOperations()});
        c->partVisible.assign(2, 1);
        return c;
    }
    // Which of the three models a queue holds, as a string of 'm', 'a', 'b'.
    std::string Held(const std::vector<qmgl::CModelObject*>& queue) const
    {
        std::string out;
        for (qmgl::CModelObject* model : queue)
            out += model == m_models[0].object ? 'm' : model == m_models[1].object ? 'a' : 'b';
        return out;
    }

    testsupport::ArenaScope m_arenas;
    qmgl::CG1MModel* m_data = nullptr;
    Graphics::ModelObjectHandle m_models[3];
};

TEST_F(CharacterDrawTest, TheQueuesFollowFlagsTypeFadesAndParts)
{
    uint32_t spectral = 0;
    uint32_t plain = 0;
    for (uint32_t type = 0; type < 80; ++type) {
        const uint32_t traits = Character::GetCharacterTraits(type);
        ((traits & Character::kTraitSpectral) != 0 ? spectral : plain) = type;
    }
    struct Case {
        const char* name;
        bool ghostType;
        uint32_t flags;
        float transparency;
        bool hidePartA;
        uint8_t figure;
        float figureOpacity;
        const char* deferred;
        const char* forward;
        const char* ghost;
        const char* shadow;
        const char* contactShadow;
    };
    const Case cases[] = {
        {"all lists", false, 0x1 | 0x1000000 | 0x2000000 | 0x40000000, 1.0f, false, 0, 1.0f, "mab", "mab", "", "mab",
         "mab"},
        {"transparency 0: nothing, not even shadows", false, 0x1 | 0x2000000 | 0x40000000, 0.0f, false, 0, 1.0f, "",
         "", "", "", ""},
        {"a hidden part is neither drawn nor shadowed", false, 0x1 | 0x2000000, 1.0f, true, 0, 1.0f, "mb", "", "",
         "mb", ""},
        {"one shadow list without 0x40000000", false, 0x2000000, 1.0f, false, 0, 1.0f, "", "", "", "mab", ""},
        {"a spectral type only as a ghost", true, 0x1 | 0x1000000 | 0x2000000 | 0x40000000, 1.0f, false, 0, 1.0f, "",
         "", "mab", "", ""},
        {"a figure at opacity 0: shadows, no main pass", false, 0x1 | 0x2000000, 1.0f, false, 1, 0.0f, "", "", "",
         "mab", ""},
        {"a ghost figure at opacity 0", true, 0x1, 1.0f, false, 1, 0.0f, "", "", "", "", ""},
    };
    uint16_t id = 1;
    for (const Case& k : cases) {
        CharacterObject* c = Make(static_cast<int32_t>(k.ghostType ? spectral : plain), id++);
        c->flags = k.flags;
        c->transparency = k.transparency;
        c->partVisible[0] = k.hidePartA ? 0 : 1;
        c->figureFlag = k.figure;
        c->figureOpacity = k.figureOpacity;
        Graphics::RenderFrame frame;
        Character::DrawCharacter(c, &frame);
        EXPECT_EQ(Held(frame.modelQueues[Graphics::kDeferredQueue]), k.deferred) << k.name;
        EXPECT_EQ(Held(frame.modelQueues[Graphics::kForwardQueue]), k.forward) << k.name;
        EXPECT_EQ(Held(frame.modelQueues[Graphics::kGhostQueue]), k.ghost) << k.name;
        EXPECT_EQ(Held(frame.modelQueues[Graphics::kExtraShadowQueue]), k.shadow) << k.name;
        EXPECT_EQ(Held(frame.modelQueues[Graphics::kContactShadowQueue]), k.contactShadow) << k.name;
        c->model = nullptr;
        c->attachedModels.clear();
    }
}

TEST_F(CharacterDrawTest, FrameRecordsCarryTheLightSetOpacityAndTheirMainRecord)
{
    CharacterObject* c = Make(0, 1);
    c->flags = 0x1;
    c->fade1.StartFadeOut(1.0f, 0.5f);  // halfway down: the main pass at half
    Graphics::RenderFrame frame;
    Character::DefaultDraw(c, &frame);
    const Graphics::ModelFrameRecord& main = g_drawRecords[m_models[0].object];
    const Graphics::ModelFrameRecord& attached = g_drawRecords[m_models[1].object];
    ASSERT_NE(main.lightSet, nullptr);
    EXPECT_EQ(attached.lightSet, main.lightSet) << "one light set for the character";
    EXPECT_EQ(attached.parentLink, &main);
    EXPECT_FLOAT_EQ(main.opacity, c->fade1.GetWeight());
    EXPECT_EQ(g_ghostSetterRuns, 0);
    // The records reach the frame with their models: the half-faded
    // character goes to the transparent queue though its models' own
    // transparency is 1, and the draw finds each model's record.
    EXPECT_EQ(Held(frame.modelQueues[Graphics::kTransparentQueue]), "mab");
    EXPECT_EQ(Held(frame.modelQueues[Graphics::kDeferredQueue]), "");
    EXPECT_EQ(frame.GetFrameRecord(m_models[0].object), &main);
    EXPECT_EQ(frame.GetFrameRecord(m_models[1].object), &attached);

    // A ghost's records get the ghost parameters too.
    CharacterObject* ghost = Make(30, 2);
    ghost->flags = 0x1;
    Character::DefaultDraw(ghost, &frame);
    EXPECT_EQ(g_ghostSetterRuns, 3);
    for (CharacterObject* x : {c, ghost}) {
        x->model = nullptr;
        x->attachedModels.clear();
    }
}

TEST_F(CharacterDrawTest, TheLightSetHoldsTheLocalLightAtJointTwo)
{
    // Joint 2 turned a quarter about y: the rig's directions turn with it.
    static Math::Matrix44 s_joint{};
    s_joint.r[0] = {0.0f, 0.0f, -1.0f, 0.0f};
    s_joint.r[1] = {0.0f, 1.0f, 0.0f, 0.0f};
    s_joint.r[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    s_joint.r[3] = {5.0f, 6.0f, 7.0f, 1.0f};
    struct Case {
        const char* name;
        bool hasJoint;
    };
    for (const Case& k : {Case{"model joint 2", true}, Case{"no joint 2: the world matrix", false}}) {
        Graphics::ModelOperationTable ops = DrawRecordOperations();
        ops.getJointMatrix = k.hasJoint ? [](qmgl::CModelObject*, int32_t joint, Math::Matrix44* out) {
            if (joint != 2)
                return false;
            *out = s_joint;
            return true;
        } : [](qmgl::CModelObject*, int32_t, Math::Matrix44*) { return false; };
        CharacterObject* c = Make(0, k.hasJoint ? 1 : 2);
        c->modelOps = &ops;
        c->flags = 0x1;
        Graphics::RenderFrame frame;
        Character::DefaultDraw(c, &frame);
        const qmgl::CLightSet* lights = g_drawRecords[m_models[0].object].lightSet;
        ASSERT_NE(lights, nullptr) << k.name;
        EXPECT_EQ(lights->GetCount(0), 2u) << k.name << ": two parallel lights";
        EXPECT_EQ(lights->GetCount(3), 1u) << k.name << ": one hemisphere light";

        Game::Light::LocalLightDirectional expected[2];
        Game::Light::LocalLightHemisphere hemisphere;
        c->localLight.BuildRecords(k.hasJoint ? s_joint : c->GetWorldMatrix(), expected, &hemisphere);
        if (k.hasJoint) {
            Game::Light::LocalLightDirectional atWorld[2];
            Game::Light::LocalLightHemisphere unused;
            c->localLight.BuildRecords(c->GetWorldMatrix(), atWorld, &unused);
            EXPECT_TRUE(atWorld[0].direction.x != expected[0].direction.x ||
                        atWorld[0].direction.z != expected[0].direction.z)
                << "the joint turns the rig away from the world matrix";
        }
        const auto* written = reinterpret_cast<const Game::Light::LocalLightDirectional*>(lights->GetRecords(0));
        for (int i = 0; i < 2; ++i) {
            EXPECT_FLOAT_EQ(written[i].direction.x, expected[i].direction.x) << k.name << ", light " << i;
            EXPECT_FLOAT_EQ(written[i].direction.z, expected[i].direction.z) << k.name << ", light " << i;
            EXPECT_FLOAT_EQ(written[i].color.y, expected[i].color.y) << k.name << ", light " << i;
        }
        const auto* up = reinterpret_cast<const Game::Light::LocalLightHemisphere*>(lights->GetRecords(3));
        EXPECT_FLOAT_EQ(up->up.x, hemisphere.up.x) << k.name;
        EXPECT_FLOAT_EQ(up->mean.y, hemisphere.mean.y) << k.name;
        c->model = nullptr;
        c->attachedModels.clear();
        g_drawRecords.clear();
    }
}

TEST_F(CharacterDrawTest, TheLightSetTakesTheAmbientOfTheCharactersLightAreas)
{
    Graphics::ModelOperationTable ops = DrawRecordOperations();
    CharacterObject* c = Make(0, 1);
    c->modelOps = &ops;
    c->flags = 0x1;
    Game::LightArea::LightAreaObject* from = Game::LightArea::LightAreaObject::Create();
    Game::LightArea::LightAreaObject* target = Game::LightArea::LightAreaObject::Create();
    ASSERT_TRUE(from != nullptr && target != nullptr);
    from->ambient = Math::Vector4{1.0f, 0.0f, 0.0f, 0.5f};
    target->ambient = Math::Vector4{0.0f, 1.0f, 0.0f, 1.0f};
    c->lightAreaBlend.from = from;
    c->lightAreaBlend.target = target;
    c->lightAreaBlend.weight = 0.25f;
    Graphics::RenderFrame frame;
    Character::DefaultDraw(c, &frame);
    const qmgl::CLightSet* lights = g_drawRecords[m_models[0].object].lightSet;
    ASSERT_NE(lights, nullptr);
    qmgl::S_LIGHT_VIEW view{};
    lights->GetLightView(&view);
    EXPECT_FLOAT_EQ(view.ambient.x, 0.75f);
    EXPECT_FLOAT_EQ(view.ambient.y, 0.25f);
    EXPECT_FLOAT_EQ(view.ambient.w, 0.5f) << "the from area's alpha";
    // The blend borrows the areas here: take them back without the character.
    c->lightAreaBlend.from = nullptr;
    c->lightAreaBlend.target = nullptr;
    from->AddReference();
    from->ReleaseReference();
    target->AddReference();
    target->ReleaseReference();
    c->model = nullptr;
    c->attachedModels.clear();
    g_drawRecords.clear();
}

}  // namespace
