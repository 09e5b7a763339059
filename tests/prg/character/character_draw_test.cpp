#include "character/character_draw.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "character/character_manager.h"
#include "character/character_types.h"
#include "character/motion/model_reference.h"
#include "graphics/frame/render_frame.h"
#include "graphics/model/game_model_object.h"
#include "graphics/shader/shader_parameter_setters.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/arena_scope.h"
#include "support/g1m_model_fixture.h"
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
            3, [](Graphics::ModelFrameRecord*, const CharacterObject*) { ++g_ghostSetterRuns; });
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

}  // namespace
