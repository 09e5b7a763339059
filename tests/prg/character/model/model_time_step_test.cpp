// A character's update step advances its models' time by the step: the
// vertex sheet of a cloth model falls under gravity, and the log says once
// that her cloth steps and, when her own model carries a collision shape
// the sheet lists, that it steps against her body.
#include "character/model/model_time_step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/character_update.h"
#include "character/model/factory_model_operations.h"
#include "graphics/model/game_model_object.h"
#include "qmgl/cloth/cloth_part_kinds.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/part/cloth_nunv_part.h"
#include "support/arena_scope.h"
#include "support/engine_context_scope.h"
#include "support/model/g1m_cloth_model_fixture.h"
#include "support/model/g1m_model_fixture.h"
#include "support/recording_allocator.h"
#include "system/milestone_report.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;

constexpr uint16_t kSheetBoundMeshKind = 1;
constexpr uint16_t kFirstSheetReference = qmgl::CClothSet::kVertexSheetReferenceBias;

// The fixture's sheet on joint 0 laid flat (its rows along z), free to
// swing down from its fixed row; with `body`, listing shape group 0, and
// that group: a sphere of radius 8 under its free rows, on which they come
// to lie.
void AddSheet(testsupport::G1MWriter& writer, bool body)
{
    testsupport::AddOneTransform(writer);
    // The geometry: the fixed row's joint link list, and variant 0's mesh
    // entry bound to the sheet (a part no variant shows never steps).
    testsupport::ByteWriter maps;
    maps.U32(1).U32(1).U32(0).U32(1).U32(1);
    testsupport::ByteWriter groups;
    groups.U32(1).U32(0).U32(0).U32(0).U32(1).U32(0).U32(0).U32(0).U32(0).U32(0);
    groups.Chars("ClothMeshShader_").U16(kSheetBoundMeshKind).U8(0).U8(0).U16(kFirstSheetReference).U16(0).U32(0);
    testsupport::G1MGeometryWriter geometry;
    geometry.Section(6, maps);
    geometry.Section(9, groups);
    writer.Chunk("G1MG", "4400", geometry.Build());
    testsupport::G1MVertexSheetSpec sheet = testsupport::VertexSheet();
    for (std::array<float, 4>& node : sheet.rest)
        node = {node[0], 0.0f, -node[1], 1.0f};
    if (body) {
        testsupport::G1MCollisionGroupSpec group;
        testsupport::G1MCollisionShapeSpec sphere;
        sphere.local = {8, 0, 0, 0, 0, 8, 0, 0, 0, 0, 8, 0, 5, -9, 15, 1};
        group.shapes = {sphere};
        writer.Chunk("COLL", "1300", testsupport::G1MEntryList({testsupport::G1MCollisionGroupsEntry({group})}));
        sheet.groups = {0};
    }
    writer.Chunk("NUNV", "1100", testsupport::G1MEntryList({testsupport::G1MVertexSheetEntry({sheet})}));
}
void AddFreeSheet(testsupport::G1MWriter& writer)
{
    AddSheet(writer, false);
}
void AddSheetOnABody(testsupport::G1MWriter& writer)
{
    AddSheet(writer, true);
}

std::vector<std::string> g_lines;
void KeepLine(void*, const char* line)
{
    g_lines.emplace_back(line);
}

class ModelTimeStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CharacterManager::Initialize();
        qmgl::RegisterClothPartKinds();
        g_lines.clear();
        System::SetMilestoneListener(&KeepLine, nullptr);
    }
    void TearDown() override
    {
        System::SetMilestoneListener(nullptr, nullptr);
        for (Graphics::ModelObjectHandle& handle : m_handles)
            Graphics::DestroyModelObject(&handle);
        for (qmgl::CG1MModel* model : m_models)
            model->ReleaseReference();
        qmgl::SetClothPartCreators(m_creators);
        CharacterManager::Shutdown();
    }

    // A character of type 12 wearing a model made from `file`.
    CharacterObject* Wearing(const std::vector<uint8_t>& file)
    {
        qmgl::CG1MModel* data = testsupport::LoadModelImage(file, &m_heap);
        EXPECT_NE(data, nullptr);
        if (data == nullptr)
            return nullptr;
        m_models.push_back(data);
        Graphics::ModelObjectHandle handle = Graphics::CreateModelObject(&m_heap, data, nullptr, nullptr, nullptr);
        EXPECT_NE(handle.object, nullptr);
        m_handles.push_back(handle);
        CharacterObject* c = CharacterManager::CreateCharacter(12, static_cast<uint16_t>(m_handles.size()), 0);
        EXPECT_NE(c, nullptr);
        if (c == nullptr || handle.object == nullptr)
            return nullptr;
        c->model = handle.object;
        c->modelOps = Graphics::GetFactoryModelOperations(handle.control->getKind(handle.object));
        c->partVisible.assign(1, 1);
        return c;
    }

    static const qmgl::CClothNunvPart* Sheet(const CharacterObject& c)
    {
        const auto* ops = static_cast<const Graphics::ModelOperationTable*>(c.modelOps);
        const qmgl::CClothSet* cloth = ops->getClothSet(static_cast<qmgl::CModelObject*>(c.model));
        return cloth != nullptr ? dynamic_cast<const qmgl::CClothNunvPart*>(cloth->GetPart(2, 0)) : nullptr;
    }

    static void Step(CharacterObject* c, float dt)
    {
        Character::CharacterUpdateContext context;
        context.dt = context.realDt = dt;
        CharacterObject::DefaultUpdate(c, context);
    }

    static int Count(const std::string& line)
    {
        int n = 0;
        for (const std::string& l : g_lines)
            n += l == line ? 1 : 0;
        return n;
    }

    testsupport::ArenaScope m_arenas;
    testsupport::EngineContextScope m_engine;
    testsupport::RecordingAllocator m_heap;
    qmgl::ClothPartCreators m_creators = qmgl::GetClothPartCreators();
    std::vector<qmgl::CG1MModel*> m_models;
    std::vector<Graphics::ModelObjectHandle> m_handles;
};

TEST_F(ModelTimeStepTest, TheUpdateStepsHerClothByTheStepAndSaysSoOnce)
{
    CharacterObject* c = Wearing(testsupport::JointModelFile(2, &AddFreeSheet));
    ASSERT_NE(c, nullptr);
    const qmgl::CClothNunvPart* sheet = Sheet(*c);
    ASSERT_NE(sheet, nullptr);
    const float restBottom = sheet->GetPositions()[5].y;

    Step(c, 0.0f);
    EXPECT_EQ(sheet->GetPositions()[5].y, restBottom) << "a step of 0 moves nothing";
    EXPECT_TRUE(g_lines.empty());
    for (int i = 0; i < 4; ++i)
        Step(c, 1.0f / 30.0f);
    EXPECT_LT(sheet->GetPositions()[5].y, restBottom) << "the free row falls as the cloth steps";
    EXPECT_EQ(sheet->GetPositions()[0].y, 0.0f) << "the fixed row stays on its joint";
    EXPECT_EQ(Count("cloth: character type 12 steps its cloth, 1 part(s)"), 1);
    for (const std::string& line : g_lines)
        EXPECT_EQ(line.find("collides"), std::string::npos) << "the sheet lists no shape";
}

TEST_F(ModelTimeStepTest, ASheetThatListsHerBodysShapeStepsAgainstIt)
{
    CharacterObject* body = Wearing(testsupport::JointModelFile(2, &AddSheetOnABody));
    CharacterObject* free = Wearing(testsupport::JointModelFile(2, &AddFreeSheet));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(free, nullptr);
    const qmgl::CClothNunvPart* kept = Sheet(*body);
    const qmgl::CClothNunvPart* swinging = Sheet(*free);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(swinging, nullptr);
    EXPECT_EQ(kept->GetShapeCount(), 1u);
    // The last row's nearest approach to the sphere's centre as it swings
    // down: through the sphere without it, outside it with it.
    auto distance = [](const Math::Vector4& p) {
        const float dx = p.x - 5.0f, dy = p.y + 9.0f, dz = p.z - 15.0f;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    float keptNearest = 1e9f, swingingNearest = 1e9f;
    for (int i = 0; i < 60; ++i) {
        Step(body, 1.0f / 30.0f);
        Step(free, 1.0f / 30.0f);
        for (uint32_t n : {4u, 5u}) {
            keptNearest = std::min(keptNearest, distance(kept->GetPositions()[n]));
            swingingNearest = std::min(swingingNearest, distance(swinging->GetPositions()[n]));
        }
    }
    EXPECT_LT(swingingNearest, 6.0f);
    EXPECT_GT(keptNearest, 7.5f);
    EXPECT_EQ(Count("cloth: character type 12 steps its cloth, 1 part(s)"), 2);
    EXPECT_EQ(Count("cloth: character type 12's cloth collides with her body, 1 shape(s)"), 1);
}

}  // namespace
