// Game model objects: the class the factory picks, the model clock around a
// draw, the cloth force, bounds from the attach matrices, joint lookups,
// cloth list indices, and a cloth set shared by a clone and freed once.
#include "graphics/model/game_model_object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/frame/render_frame.h"
#include "graphics/frame/scene_pass_context.h"
#include "graphics/model/model_submission.h"
#include "graphics/renderer.h"
#include "qmgl/cloth/part/cloth_nunv_part.h"
#include "qmgl/cloth/part/cloth_parameters.h"
#include "qmgl/cloth/cloth_part_kinds.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/draw/draw_entry.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/render_context.h"
#include "support/arena_scope.h"
#include "support/device/device_creation_rig.h"
#include "support/engine_context_scope.h"
#include "support/model/g1m_cloth_model_fixture.h"
#include "support/model/g1m_model_fixture.h"
#include "support/recording_allocator.h"

namespace {

using Graphics::ClothNodeBlock;
using Graphics::ClothNodeList;
using Graphics::ClothOperator;
using Graphics::ModelObjectHandle;

class Expression final : public qmgl::CExpressionResource {
public:
    void Destroy() override {}
};

std::vector<uint8_t> ModelFile(int joints, bool cloth, bool transforms)
{
    return testsupport::JointModelFile(joints, cloth       ? &testsupport::AddVertexSheetCloth
                                               : transforms ? &testsupport::AddOneTransform
                                                            : nullptr);
}

struct ModelRig {
    testsupport::EngineContextScope engine;
    testsupport::RecordingAllocator modelAllocator;
    testsupport::RecordingAllocator allocator;
    qmgl::ClothPartCreators saved = qmgl::GetClothPartCreators();
    std::vector<qmgl::CG1MModel*> models;

    ModelRig() { qmgl::RegisterClothPartKinds(); }
    ~ModelRig()
    {
        for (qmgl::CG1MModel* model : models)
            model->ReleaseReference();
        qmgl::SetClothPartCreators(saved);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    qmgl::CG1MModel* Load(const std::vector<uint8_t>& file)
    {
        qmgl::CG1MModel* model = testsupport::LoadModelImage(file, &modelAllocator);
        EXPECT_NE(model, nullptr);
        if (model != nullptr)
            models.push_back(model);
        return model;
    }
    ModelObjectHandle Create(qmgl::CG1MModel* model, qmgl::CExpressionResource* expression = nullptr)
    {
        return Graphics::CreateModelObject(&allocator, model, nullptr, expression, nullptr);
    }
};

Math::Matrix44 GameModelObjectTranslation(float x)
{
    Math::Matrix44 m = Math::IdentityMatrix();
    m.r[3].x = x;
    return m;
}

TEST(GameModelObject, TheFactoryPicksTheClassFromClothAndExpression)
{
    ModelRig rig;
    qmgl::CG1MModel* plain = rig.Load(ModelFile(2, false, false));
    qmgl::CG1MModel* cloth = rig.Load(ModelFile(2, true, false));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(cloth, nullptr);
    Expression expression;
    expression.SetReferenceCount(1);
    struct Case {
        bool cloth;
        bool facial;
        int32_t kind;
    } cases[] = {{false, false, 0}, {false, true, 1}, {true, false, 2}, {true, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ModelObjectHandle handle = rig.Create(c.cloth ? cloth : plain, c.facial ? &expression : nullptr);
        ASSERT_NE(handle.object, nullptr);
        EXPECT_EQ(handle.allocator, &rig.allocator);
        EXPECT_EQ(handle.control, Graphics::GetModelControlTable(c.kind));
        EXPECT_EQ(handle.control->getKind(handle.object), c.kind);
        const Graphics::ModelDrawCallbacks* draw = Graphics::GetModelDrawCallbacks(handle.object);
        ASSERT_NE(draw, nullptr);
        EXPECT_EQ(draw->getKind(handle.object), c.kind);
        EXPECT_EQ(handle.control->getModelData(handle.object), c.cloth ? cloth : plain);
        EXPECT_EQ(handle.control->getClothSet(handle.object) != nullptr, c.kind == 2);
        EXPECT_FLOAT_EQ(Graphics::GetModelTransparency(c.kind, handle.object), 1.0f);
        Graphics::DestroyModelObject(&handle);
        EXPECT_EQ(handle.object, nullptr);
    }
    EXPECT_EQ(expression.GetReferenceCount(), 1u);
}

TEST(GameModelObject, AFailedAllocationGivesAHandleWithoutObject)
{
    ModelRig rig;
    qmgl::CG1MModel* plain = rig.Load(ModelFile(2, false, false));
    rig.allocator.FailNext(1);
    ModelObjectHandle handle = rig.Create(plain);
    EXPECT_EQ(handle.object, nullptr);
}

// A parameter set whose parameter 30 is the model time vector.
struct TimeSet {
    std::vector<qmgl::S_SHADER_PARAMETER_DESC> descs{31, {"t", 3, qmgl::kParameterFloat4, 0}};
    qmgl::S_SHADER_PARAMETER_TABLE table{nullptr, 0, 31, descs.data()};
    testsupport::RecordingAllocator allocator;
    qmgl::CShaderParameterSet* set = qmgl::CShaderParameterSet::Create(&allocator, &table, 0);
    ~TimeSet() { set->Release(); }
    std::vector<float> Value() const
    {
        float v[4];
        std::memcpy(v, set->Records()[30].value, sizeof(v));
        return {v[0], v[1], v[2], v[3]};
    }
    bool Dirty() const { return (set->m_dirtyMask & (1ull << 30)) != 0; }
};

TEST(GameModelObject, TheModelClockSetsTheTimeParameterAroundADraw)
{
    TimeSet time;
    ASSERT_NE(time.set, nullptr);
    time.set->SetVector4(30, 0.25f, 7.0f, 2.0f, 9.0f);
    Graphics::TimerOperator timer;
    timer.enabled = true;
    timer.time = 5.0f;
    time.set->m_dirtyMask = 0;
    timer.Begin(time.set);
    EXPECT_EQ(time.Value(), (std::vector<float>{1.0f, 2.0f, 2.0f, 0.0f}));
    EXPECT_TRUE(time.Dirty());
    // The same value again is no change.
    time.set->m_dirtyMask = 0;
    timer.Begin(time.set);
    EXPECT_FALSE(time.Dirty());
    timer.End(time.set);
    EXPECT_EQ(time.Value(), (std::vector<float>{1.0f, 2.0f, 2.0f, 0.0f}));

    // Disabled: begin leaves the parameter, end puts the saved one back.
    time.set->SetVector4(30, 0.5f, 1.0f, 2.0f, 3.0f);
    Graphics::TimerOperator off;
    off.time = 5.0f;
    time.set->m_dirtyMask = 0;
    off.Begin(time.set);
    EXPECT_FALSE(time.Dirty());
    time.set->SetVector4(30, 4.0f, 4.0f, 4.0f, 4.0f);
    off.End(time.set);
    EXPECT_EQ(time.Value(), (std::vector<float>{0.5f, 1.0f, 2.0f, 3.0f}));

    // A zero period has no cycles: nothing is written, nothing is NaN.
    time.set->SetVector4(30, 0.5f, 1.0f, 0.0f, 3.0f);
    timer.Begin(time.set);
    EXPECT_EQ(time.Value(), (std::vector<float>{0.5f, 1.0f, 0.0f, 3.0f}));
}

TEST(GameModelObject, TheClockAdvancesOnlyWhenEnabledAndRunning)
{
    Graphics::TimerOperator timer;
    timer.speed = 2.0f;
    timer.Advance(1.0f);
    timer.enabled = true;
    timer.Advance(1.0f);
    EXPECT_FLOAT_EQ(timer.time, 0.0f);
    timer.running = true;
    timer.Advance(1.5f);
    EXPECT_FLOAT_EQ(timer.time, 3.0f);
}

TEST(GameModelObject, TheClothForceIsZeroForAZeroStep)
{
    Graphics::WindResponse response;
    response.strength = 2.0f;
    response.vector[0] = 1.0f;
    response.vector[3] = 0.5f;
    const Math::Vector4 still = Graphics::ComputeClothForce(response, 0.0f);
    EXPECT_EQ(still.x, 0.0f);
    EXPECT_EQ(still.w, 0.0f);
    const Math::Vector4 force = Graphics::ComputeClothForce(response, 0.5f);
    EXPECT_FLOAT_EQ(force.x, 2.0f * 2.0f * 0.3f);
    EXPECT_FLOAT_EQ(force.w, 0.5f * 2.0f * 2.0f * 0.3f);
}

TEST(GameModelObject, BoundsComeFromJointMapEntriesOneToThirty)
{
    ModelRig rig;
    qmgl::CG1MModel* model = rig.Load(ModelFile(40, false, true));
    ASSERT_NE(model, nullptr);
    ModelObjectHandle handle = rig.Create(model);
    ASSERT_NE(handle.object, nullptr);
    Graphics::GameModelState* state = Graphics::GetGameModelState(handle.object);
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->attachMatrixCount, 40u);
    // Entry 0 and entries past 30 lie far out: they must not count.
    for (int id = 0; id < 40; ++id)
        handle.control->setJointMatrix(handle.object, id, GameModelObjectTranslation(id == 0 ? -1000.0f : id > 30 ? 1000.0f : id));
    handle.control->update(handle.object, 0.0f);
    const Graphics::ModelBounds* bounds = handle.control->getBounds(handle.object);
    EXPECT_FLOAT_EQ(bounds->minimum.x, 1.0f);
    EXPECT_FLOAT_EQ(bounds->maximum.x, 30.0f);
    EXPECT_FLOAT_EQ(bounds->centre.x, 15.5f);
    EXPECT_EQ(bounds->minimum.w, 0.0f);
    Graphics::DestroyModelObject(&handle);
}

TEST(GameModelObject, JointLookupsStayInsideTheJointMap)
{
    ModelRig rig;
    qmgl::CG1MModel* model = rig.Load(ModelFile(3, false, false));
    ModelObjectHandle handle = rig.Create(model);
    ASSERT_NE(handle.object, nullptr);
    const Graphics::ModelControlTable& control = *handle.control;
    EXPECT_NE(control.getJointMatrix(handle.object, 2), nullptr);
    for (int32_t id : {-1, 3, 1000})
        EXPECT_EQ(control.getJointMatrix(handle.object, id), nullptr) << id;
    control.setJointMatrix(handle.object, 3, GameModelObjectTranslation(5.0f));
    control.setJointMatrix(handle.object, 1, GameModelObjectTranslation(7.0f));
    EXPECT_FLOAT_EQ(control.getJointMatrix(handle.object, 1)->r[3].x, 7.0f);
    EXPECT_EQ(control.getRecord(handle.object), static_cast<qmgl::S_MODEL_OBJECT*>(handle.object));
    Graphics::DestroyModelObject(&handle);
}

TEST(GameModelObject, ClothListIndicesPickTheListAndEntry)
{
    std::vector<Math::Vector4> values(4);
    values[0] = {1, 0, 0, 0};
    values[3] = {3, 0, 0, 0};
    std::vector<ClothNodeList> first(10000);
    first[9999] = {1, &values[0]};
    std::vector<ClothNodeList> second(4);
    second[3] = {2, &values[2]};
    ClothOperator op;
    op.first = first.data();
    op.firstCount = 10000;
    op.second = second.data();
    op.secondCount = 4;
    Math::Vector4 rows[2] = {};
    ClothNodeBlock block{rows, 2};

    op.Begin(1, 10003 | 0x8000, &block);
    EXPECT_TRUE(block.changed);
    EXPECT_EQ(block.changedCount, 2u);
    EXPECT_EQ(rows[1].x, 3.0f);
    op.Begin(1, 9999, &block);
    EXPECT_EQ(rows[0].x, 1.0f);
    EXPECT_EQ(block.changedCount, 2u);  // widened, never narrowed

    ClothNodeBlock untouched{rows, 2};
    op.Begin(0, 9999, &untouched);      // not a cloth mesh part
    op.Begin(1, 10004, &untouched);     // past the second list
    EXPECT_FALSE(untouched.changed);
    EXPECT_EQ(op.Find(10004), nullptr);
    EXPECT_EQ(op.Find(10003), &second[3]);
    // Without lists (a model that was not cloned) nothing happens.
    ClothOperator empty;
    empty.Begin(1, 0, &untouched);
    EXPECT_FALSE(untouched.changed);
    op.first = op.second = nullptr;  // not owned
    op.firstCount = op.secondCount = 0;
}

TEST(GameModelObject, AClonedClothPairFreesTheSharedSetOnce)
{
    for (bool originalFirst : {true, false}) {
        SCOPED_TRACE(originalFirst);
        ModelRig rig;
        qmgl::CG1MModel* model = rig.Load(ModelFile(2, true, false));
        ASSERT_NE(model, nullptr);
        ModelObjectHandle original = rig.Create(model);
        ASSERT_NE(original.object, nullptr);
        qmgl::CClothSet* set = original.control->getClothSet(original.object);
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->GetCount(2), 1u);
        original.control->update(original.object, 1.0f / 30.0f);

        ModelObjectHandle clone = original.control->clone(original.object, &rig.allocator, nullptr);
        ASSERT_NE(clone.object, nullptr);
        EXPECT_EQ(clone.control->getKind(clone.object), 2);
        EXPECT_EQ(clone.control->getClothSet(clone.object), set);
        // The vertex sheet's nodes are the clone's second list.
        Graphics::ClothOperator* lists = Graphics::GetClothOperator(clone.object);
        ASSERT_NE(lists, nullptr);
        ASSERT_EQ(lists->secondCount, 1u);
        EXPECT_EQ(lists->firstCount, 0u);
        auto* sheet = dynamic_cast<qmgl::CClothNunvPart*>(set->GetPart(2, 0));
        ASSERT_NE(sheet, nullptr);
        ASSERT_EQ(lists->second[0].count, sheet->GetNodeCount());
        EXPECT_EQ(std::memcmp(lists->second[0].values, sheet->GetPositions(),
                              sizeof(Math::Vector4) * sheet->GetNodeCount()),
                  0);
        EXPECT_EQ(Graphics::GetGameModelState(clone.object)->cloth->holders, 2);

        ModelObjectHandle& firstGone = originalFirst ? original : clone;
        ModelObjectHandle& secondGone = originalFirst ? clone : original;
        Graphics::DestroyModelObject(&firstGone);
        EXPECT_EQ(Graphics::GetGameModelState(secondGone.object)->cloth->holders, 1);
        EXPECT_GT(rig.allocator.LiveCount(), 0);
        Graphics::DestroyModelObject(&secondGone);
    }
}

void DrawNoSubmeshes(qmgl::CDrawContext*, qmgl::CShader*, const Graphics::PrimitiveEntry&,
                     Graphics::CoordinatorDrawState&)
{
}

// A scene pass drawing a cloned cloth model's vertex-sheet part (draw kind
// 1, its mesh record naming the second list's entry 0) puts the part's node
// values into the renderer's render context, block 13, marked changed; a
// skinned part of the same model leaves the block alone.
TEST(GameModelObject, ADrawnClothPartPutsItsNodesInTheRenderContext)
{
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig device;
    Graphics::Renderer renderer{nullptr, device.window, &device.allocator};
    ASSERT_NE(renderer.GetRenderContext(), nullptr);
    const qmgl::ClothPartCreators saved = qmgl::GetClothPartCreators();
    qmgl::RegisterClothPartKinds();
    testsupport::RecordingAllocator modelAllocator;
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* model = testsupport::LoadModelImage(ModelFile(2, true, false), &modelAllocator);
    ASSERT_NE(model, nullptr);
    ModelObjectHandle original = Graphics::CreateModelObject(&allocator, model, nullptr, nullptr, nullptr);
    ASSERT_NE(original.object, nullptr);
    original.control->update(original.object, 1.0f / 30.0f);
    ModelObjectHandle clone = original.control->clone(original.object, &allocator, nullptr);
    ASSERT_NE(clone.object, nullptr);
    const Graphics::ClothOperator* lists = Graphics::GetClothOperator(clone.object);
    ASSERT_NE(lists, nullptr);
    ASSERT_EQ(lists->secondCount, 1u);
    const uint32_t count = lists->second[0].count;
    ASSERT_GT(count, 0u);

    Graphics::SetEntryDrawFunction(&DrawNoSubmeshes);
    Graphics::RenderFrame frame;
    Graphics::ScenePassContext pass(&renderer, &frame);
    qmgl::S_G1M_MESH mesh{};
    mesh.e = static_cast<uint16_t>(Graphics::kSecondClothListBase);
    qmgl::S_MESH_PART part;
    part.record = &mesh;
    qmgl::S_DRAW_ITEM item;
    item.model = clone.object;
    const Math::Vector4* rows = renderer.GetRenderContext()->Storage().clothNodes;

    part.drawKind = 0;
    Graphics::DrawPassEntry(qmgl::S_DRAW_ENTRY{&part, &item}, pass, nullptr, nullptr);
    EXPECT_FALSE(renderer.GetClothNodes()->changed) << "a skinned part";
    part.drawKind = Graphics::kClothMeshDrawKind;
    Graphics::DrawPassEntry(qmgl::S_DRAW_ENTRY{&part, &item}, pass, nullptr, nullptr);
    EXPECT_EQ(std::memcmp(rows, lists->second[0].values, sizeof(Math::Vector4) * count), 0);
    EXPECT_TRUE(renderer.GetClothNodes()->changed);
    EXPECT_EQ(renderer.GetClothNodes()->changedCount, count);

    Graphics::SetEntryDrawFunction(nullptr);
    Graphics::DestroyModelObject(&clone);
    Graphics::DestroyModelObject(&original);
    model->ReleaseReference();
    qmgl::SetClothPartCreators(saved);
}

// Rod chains carry no mesh vertices: a clone of a model whose cloth is only
// a rod chain has both node lists empty, and no mesh part finds an entry.
TEST(GameModelObject, ACloneOfARodChainClothHasNoNodeLists)
{
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    testsupport::G1MSkeletonSpec skeleton;
    skeleton.joints.resize(4);
    for (int i = 0; i < 4; ++i) {
        skeleton.ids.push_back(static_cast<int16_t>(i));
        skeleton.joints[i].parent = i - 1;
        skeleton.joints[i].position[0] = i >= 2 ? 10.0f : 0.0f;
    }
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
    testsupport::G1MRodChainSpec chain;
    for (int i = 0; i < 3; ++i)
        chain.nodes.push_back(testsupport::G1MRodNodeSpec{i + 1, 10.0f, 1.0f, 1.0f});
    writer.Chunk("NUNO", "6200", testsupport::G1MEntryList({testsupport::G1MRodChainEntry({chain})}));

    ModelRig rig;
    qmgl::CG1MModel* model = rig.Load(writer.Build());
    ASSERT_NE(model, nullptr);
    ModelObjectHandle original = rig.Create(model);
    ASSERT_NE(original.object, nullptr);
    EXPECT_EQ(original.control->getKind(original.object), 2);
    qmgl::CClothSet* set = original.control->getClothSet(original.object);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetCount(1), 1u) << "one rod chain";
    ModelObjectHandle clone = original.control->clone(original.object, &rig.allocator, nullptr);
    ASSERT_NE(clone.object, nullptr);
    const ClothOperator* lists = Graphics::GetClothOperator(clone.object);
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(lists->firstCount, 0u);
    EXPECT_EQ(lists->secondCount, 0u);
    EXPECT_EQ(lists->Find(0), nullptr);
    EXPECT_EQ(lists->Find(10000), nullptr);
    Graphics::DestroyModelObject(&clone);
    Graphics::DestroyModelObject(&original);
}

}  // namespace
