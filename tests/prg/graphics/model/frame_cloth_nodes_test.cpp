// The cloth the template's VOZI wears reaches the draw: her update steps
// her skirt's vertex sheet, her character's draw queues her model with a
// frame record that keeps the sheet's nodes as they stood then, and a scene
// pass drawing the part of her main set bound to the sheet puts those nodes
// in the render context's block 13 and draws the part's triangles. The
// spring sheet behind her hips reaches it the same way, from the record's
// first list, her hair strands drive the joints her locks hang on, and her
// cape, a grid cloth, drives those its squares hang on.
#include "graphics/model/frame_cloth_nodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "character/character_draw.h"
#include "character/character_manager.h"
#include "character/character_update.h"
#include "character/model/cloth_step_tally.h"
#include "character/model/factory_model_operations.h"
#include "draw_model_rig.h"
#include "graphics/frame/render_frame.h"
#include "graphics/frame/scene_pass_context.h"
#include "graphics/model/game_model_object.h"
#include "graphics/model/model_operation_table.h"
#include "graphics/model/model_operators.h"
#include "graphics/model/model_submission.h"
#include "graphics/renderer.h"
#include "qmgl/cloth/cloth_part_kinds.h"
#include "qmgl/cloth/cloth_set.h"
#include "qmgl/cloth/part/cloth_nuno1_part.h"
#include "qmgl/cloth/part/cloth_nuno2_part.h"
#include "qmgl/cloth/part/cloth_nuns_part.h"
#include "qmgl/cloth/part/cloth_nunv_part.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/shader/render_context.h"
#include "support/arena_scope.h"
#include "support/content/template_content.h"
#include "support/device/device_creation_rig.h"
#include "support/device/display_list_decoder.h"
#include "support/file/file_image.h"
#include "support/milestone_lines.h"
#include "support/recording_allocator.h"
#include "support/temp_directory.h"
#include "system/resource/model_package_resource.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;

constexpr int32_t kWearerType = 17;
constexpr uint32_t kDrawMainFlag = 0x1;
constexpr uint32_t kSheetList = 2;        // the cloth set's list of vertex sheets
constexpr uint32_t kSpringSheetList = 0;  // and of spring sheets
// The back panel's nodes, which her cloth-bound parts draw beside the
// skirt's 6.
constexpr uint32_t kPanelNodes = 9;
// Her two locks of hair, each a strand of four nodes (no ghosts) whose three
// lower nodes drive the joints after her own 23.
constexpr uint32_t kLockStrands = 2;
constexpr uint32_t kLockNodes = 4;
constexpr uint32_t kFirstLockJoint = 23;
constexpr uint32_t kLockJointsPerStrand = 3;
// Her cape, a grid three nodes wide and three tall whose bottom row drives
// the joints after her hair's, and her ribbon of four nodes with its coarser
// variant of three, in the list of solver-object parts.
constexpr uint32_t kSolverList = 4;
constexpr uint32_t kCapeColumns = 3;
constexpr uint32_t kCapeNodes = 9;
constexpr uint32_t kFirstCapeJoint = kFirstLockJoint + kLockStrands * kLockJointsPerStrand;
constexpr uint32_t kRibbonNodes = 4;
constexpr uint32_t kCoarseRibbonNodes = 3;
constexpr float kStillTolerance = 0.1f;
constexpr int kStillSteps = 10;
// Her braid, a rod chain of three nodes moving the joints after her cape's.
constexpr uint32_t kRodChainList = 1;
constexpr uint32_t kBraidNodes = 3;
constexpr uint32_t kFirstBraidJoint = kFirstCapeJoint + kCapeColumns;
constexpr float kBraidTop = 165.0f;
constexpr float kBraidSegment = 10.0f;
// Her pouch's flap, a joint sheet two nodes wide and three tall moving the
// joints after her braid's.
constexpr uint32_t kJointSheetList = 3;
constexpr uint32_t kFlapColumns = 2;
constexpr uint32_t kFlapNodes = 6;
constexpr uint32_t kFirstFlapJoint = kFirstBraidJoint + kBraidNodes;
constexpr const char kWearerPackage[] = "character/H_VOZ_A/H_VOZ_A.gmpk";

std::vector<uint8_t> ReadWearerContent(const std::string& folder, const std::string& relative)
{
    std::ifstream in(std::filesystem::path(folder) / relative, std::ios::binary);
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<Math::Vector4> SheetNodes(const qmgl::CClothNunvPart& sheet)
{
    return std::vector<Math::Vector4>(sheet.GetPositions(), sheet.GetPositions() + sheet.GetNodeCount());
}

bool SameClothNodes(const Math::Vector4* rows, const std::vector<Math::Vector4>& nodes)
{
    return std::memcmp(rows, nodes.data(), sizeof(Math::Vector4) * nodes.size()) == 0;
}

// A joint a cloth node moves stands where the node is, the node standing in
// the frame of its part's root joint.
void ExpectJointAtNode(const Math::Matrix44& joint, const Math::Matrix44& root, const Math::Vector4& node)
{
    constexpr float kPlaceTolerance = 1e-4f;
    const Math::Vector4 placed = root.r[0] * node.x + root.r[1] * node.y + root.r[2] * node.z + root.r[3];
    EXPECT_NEAR(joint.r[3].x, placed.x, kPlaceTolerance);
    EXPECT_NEAR(joint.r[3].y, placed.y, kPlaceTolerance);
    EXPECT_NEAR(joint.r[3].z, placed.z, kPlaceTolerance);
}

// The template written once, a renderer's device with VOZI's model package
// built on it, and a character of the wearer's type in her model.
class FrameClothNodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        content.WriteAll();
        ASSERT_NE(renderer.GetRenderContext(), nullptr);
        ASSERT_NE(renderer.GetDrawContext(0), nullptr);
        qmgl::RegisterClothPartKinds();
        CharacterManager::Initialize();
        testsupport::GiveImage(&package, &heap, ReadWearerContent(folder.Path(), kWearerPackage));
        package.Build(renderer.GetDrawContext(0)->GetDevice(), nullptr);
        ASSERT_GT(package.GetEntryCount(), 0u);
        handle = Graphics::CreateModelObject(&heap, package.GetEntry(0)->model, nullptr, nullptr, nullptr);
        ASSERT_NE(handle.object, nullptr);
        wearer = CharacterManager::CreateCharacter(kWearerType, 1, 0);
        ASSERT_NE(wearer, nullptr);
        wearer->model = handle.object;
        wearer->modelOps = Graphics::GetFactoryModelOperations(handle.control->getKind(handle.object));
        wearer->flags |= kDrawMainFlag;
        const qmgl::CClothSet* cloth = handle.control->getClothSet(handle.object);
        ASSERT_NE(cloth, nullptr);
        sheet = dynamic_cast<qmgl::CClothNunvPart*>(cloth->GetPart(kSheetList, 0));
        ASSERT_NE(sheet, nullptr);
    }
    void TearDown() override
    {
        CharacterManager::Shutdown();
        Graphics::DestroyModelObject(&handle);
        qmgl::SetClothPartCreators(creators);
    }

    void Step(float dt)
    {
        Character::CharacterUpdateContext context;
        context.dt = context.realDt = dt;
        CharacterObject::DefaultUpdate(wearer, context);
    }

    // The one part of `list` of her cloth set, of kind Part; null otherwise.
    template <typename Part>
    const Part* OnlyPartOf(uint32_t list) const
    {
        const qmgl::CClothSet* cloth = handle.control->getClothSet(handle.object);
        return cloth->GetCount(list) == 1 ? dynamic_cast<const Part*>(cloth->GetPart(list, 0)) : nullptr;
    }
    // Ten steps standing where she was made; what her cloth stepped in them.
    Character::ClothStepTally StepStill()
    {
        (void)Character::TakeClothStepTally();
        for (int i = 0; i < kStillSteps; ++i)
            Step(1.0f / 30.0f);
        return Character::TakeClothStepTally();
    }
    // She is put 30 to the side at once, then stepped three times.
    void StepMovedSideways()
    {
        CharacterObject::SetPosition(wearer, Math::Vector4{30.0f, 0.0f, 0.0f, 1.0f});
        for (int i = 0; i < 3; ++i)
            Step(1.0f / 30.0f);
    }

    // Her model's part drawn with the nodes of the cloth part `reference`
    // names (draw kind 1): the skirt's vertex sheet by default.
    const qmgl::S_MESH_PART* ClothPart(uint16_t reference = qmgl::CClothSet::kVertexSheetReferenceBias) const
    {
        const Graphics::ModelPrimitiveSets& sets = Graphics::GetGameModelState(handle.object)->primitiveSets;
        for (uint32_t i = 0; i < sets.counts[0]; ++i) {
            const auto* mesh = static_cast<const qmgl::S_G1M_MESH*>(sets.parts[i].record);
            if (sets.parts[i].drawKind == Graphics::kClothMeshDrawKind && mesh != nullptr && mesh->e == reference)
                return &sets.parts[i];
        }
        return nullptr;
    }

    // The indexed draws of a scene pass drawing `part` of her model from
    // `frame` with `shader`.
    std::vector<testsupport::DecodedCommand> DrawScenePart(const qmgl::S_MESH_PART& part,
                                                           Graphics::RenderFrame& frame, qmgl::CShader& shader)
    {
        Graphics::ScenePassContext pass(&renderer, &frame);
        Graphics::CoordinatorDrawRecord item;
        item.model = handle.object;
        qmgl::CDrawContext* draw = renderer.GetDrawContext(0);
        const uint32_t* from = draw->GetDevice()->GetWritePosition();
        Graphics::DrawPassEntry(Graphics::PrimitiveEntry{&part, &item}, pass, draw, &shader);
        return testsupport::CommandsWithOpcode(
                testsupport::DecodeDisplayList(from, draw->GetDevice()->GetWritePosition()), qmgl::DL_DRAW_INDEXED);
    }

    // The draw milestones told since the last call.
    std::vector<std::string> DrawLines()
    {
        std::vector<std::string> draws;
        for (const std::string& line : milestones.Take())
            if (line.find("draws its cloth") != std::string::npos)
                draws.push_back(line);
        return draws;
    }

    testsupport::ArenaScope arenas;
    testsupport::TempDirectory folder;
    testsupport::TemplateContent content{folder.Path()};
    testsupport::DeviceCreationRig device;
    Graphics::Renderer renderer{nullptr, device.window, &device.allocator};
    testsupport::RecordingAllocator heap;
    testsupport::MilestoneLines milestones;
    System::ModelPackageResource package{kWearerPackage, &heap};
    qmgl::ClothPartCreators creators = qmgl::GetClothPartCreators();
    Graphics::ModelObjectHandle handle;
    CharacterObject* wearer = nullptr;
    qmgl::CClothNunvPart* sheet = nullptr;
};

TEST_F(FrameClothNodesTest, HerDrawnSkirtDrawsTheNodesHerClothHadWhenSheWasQueued)
{
    const std::vector<Math::Vector4> rest = SheetNodes(*sheet);
    for (int i = 0; i < 10; ++i)
        Step(1.0f / 30.0f);
    const std::vector<Math::Vector4> queued = SheetNodes(*sheet);
    ASSERT_FALSE(SameClothNodes(rest.data(), queued)) << "her cloth has stepped";

    Graphics::RenderFrame frame;
    Character::DefaultDraw(wearer, &frame);
    const Graphics::ModelFrameRecord* record = frame.GetFrameRecord(handle.object);
    ASSERT_NE(record, nullptr) << "her model is queued with its frame record";
    ASSERT_NE(record->cloth, nullptr) << "the record keeps her cloth's nodes";
    EXPECT_EQ(DrawLines(), std::vector<std::string>{"cloth: character type 17 draws its cloth, 15 vertices"})
        << "the skirt's 6 nodes and the back panel's 9";
    // The live cloth goes on before the frame is drawn.
    Step(1.0f / 30.0f);
    ASSERT_FALSE(SameClothNodes(sheet->GetPositions(), queued));

    const qmgl::S_MESH_PART* part = ClothPart();
    ASSERT_NE(part, nullptr) << "her main set has a part bound to the sheet";
    const auto* mesh = static_cast<const qmgl::S_G1M_MESH*>(part->record);
    ASSERT_EQ(mesh->submeshCount, 1u);
    qmgl::CRenderContext* context = renderer.GetRenderContext();
    submissiontest::PaletteDrawShader shader(context);
    qmgl::CDrawContext* draw = renderer.GetDrawContext(0);
    const std::vector<testsupport::DecodedCommand> draws = DrawScenePart(*part, frame, shader);

    EXPECT_TRUE(SameClothNodes(context->Storage().clothNodes, queued)) << "block 13 holds the queued nodes";
    EXPECT_TRUE(renderer.GetClothNodes()->changed);
    EXPECT_EQ(renderer.GetClothNodes()->changedCount, sheet->GetNodeCount());
    ASSERT_EQ(draws.size(), 1u) << "the part's sub-mesh draws";
    ASSERT_GE(draws[0].payload.size(), 2u);
    EXPECT_EQ(draws[0].payload[1], 12u) << "two triangles a cell of the 2 x 3 sheet";

    // The next frame's record keeps the nodes anew; the log has told it.
    Graphics::RenderFrame next;
    Character::DefaultDraw(wearer, &next);
    ASSERT_NE(next.GetFrameRecord(handle.object), nullptr);
    ASSERT_NE(next.GetFrameRecord(handle.object)->cloth, nullptr);
    EXPECT_TRUE(SameClothNodes(next.GetFrameRecord(handle.object)->cloth->second[0].values, SheetNodes(*sheet)));
    EXPECT_TRUE(DrawLines().empty()) << "told once";
    draw->EndPendingShader();
}

// The back panel is a spring sheet: its free rows move as her update steps
// it, the frame record's first list keeps its nodes, and the draw of the
// part bound to it (reference 0) puts those nodes in block 13 and draws two
// triangles a cell of the 3 x 3 sheet.
TEST_F(FrameClothNodesTest, HerBackPanelIsASpringSheetDrawnWithTheNodesItWasQueuedWith)
{
    const qmgl::CClothSet* cloth = handle.control->getClothSet(handle.object);
    const auto* panel = dynamic_cast<const qmgl::CClothNuno1Part*>(cloth->GetPart(kSpringSheetList, 0));
    ASSERT_NE(panel, nullptr) << "the model's NUNO kind 1 entry";
    ASSERT_EQ(panel->GetNodeCount(), kPanelNodes);
    const std::vector<Math::Vector4> rest(panel->GetPositions(), panel->GetPositions() + kPanelNodes);
    (void)Character::TakeClothStepTally();
    for (int i = 0; i < 10; ++i)
        Step(1.0f / 30.0f);
    EXPECT_FALSE(SameClothNodes(panel->GetPositions(), rest)) << "the panel has stepped";
    const Character::ClothStepTally tally = Character::TakeClothStepTally();
    EXPECT_EQ(tally.springSheetNodes, 10 * kPanelNodes) << "each step counts the panel's nodes";
    EXPECT_EQ(tally.strands, 10 * kLockStrands) << "and her two strands";

    Graphics::RenderFrame frame;
    Character::DefaultDraw(wearer, &frame);
    const Graphics::ModelFrameRecord* record = frame.GetFrameRecord(handle.object);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->cloth, nullptr);
    ASSERT_EQ(record->cloth->firstCount, 1u);
    const std::vector<Math::Vector4> queued(panel->GetPositions(), panel->GetPositions() + kPanelNodes);
    EXPECT_TRUE(SameClothNodes(record->cloth->first[0].values, queued));
    EXPECT_EQ(DrawLines(), std::vector<std::string>{"cloth: character type 17 draws its cloth, 15 vertices"});
    Step(1.0f / 30.0f);

    const qmgl::S_MESH_PART* part = ClothPart(0);
    ASSERT_NE(part, nullptr) << "her main set has a part bound to the spring sheet";
    qmgl::CRenderContext* context = renderer.GetRenderContext();
    submissiontest::PaletteDrawShader shader(context);
    qmgl::CDrawContext* draw = renderer.GetDrawContext(0);
    const std::vector<testsupport::DecodedCommand> draws = DrawScenePart(*part, frame, shader);
    EXPECT_TRUE(SameClothNodes(context->Storage().clothNodes, queued)) << "block 13 holds the queued nodes";
    EXPECT_EQ(renderer.GetClothNodes()->changedCount, kPanelNodes);
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_GE(draws[0].payload.size(), 2u);
    EXPECT_EQ(draws[0].payload[1], 24u) << "two triangles a cell of the 3 x 3 sheet";
    draw->EndPendingShader();
}

// Her hair strands hang from her head and write their nodes into the joints
// after her own, which her locks' boxes are skinned to: once her update has
// stepped them, each driven joint stands where its node is.
TEST_F(FrameClothNodesTest, HerHairStrandsDriveTheJointsHerLocksHangOn)
{
    const qmgl::CClothSet* cloth = handle.control->getClothSet(handle.object);
    ASSERT_EQ(cloth->GetCount(qmgl::CClothSet::kStrandList), 1u) << "the model's NUNO kind 4 entry";
    const auto* hair = dynamic_cast<const qmgl::CStrandPart*>(cloth->GetStrand(0));
    ASSERT_NE(hair, nullptr);
    ASSERT_EQ(hair->GetStrandCount(), kLockStrands);
    ASSERT_EQ(hair->GetJointBindingCount(), kLockStrands * kLockJointsPerStrand);
    const Graphics::GameModelState* state = Graphics::GetGameModelState(handle.object);
    ASSERT_GE(state->jointMatrixCount, kFirstLockJoint + kLockStrands * kLockJointsPerStrand);
    const float restTipX = state->jointMatrices[kFirstLockJoint + kLockJointsPerStrand - 1].r[3].x;
    for (int i = 0; i < 10; ++i)
        Step(1.0f / 30.0f);
    EXPECT_NE(hair->GetFlags() & qmgl::StrandFlag::kStarted, 0u) << "her update has stepped the strands";
    // Each lock's nodes below its root, in order, are the joints' places.
    for (uint32_t strand = 0; strand < kLockStrands; ++strand) {
        for (uint32_t k = 0; k < kLockJointsPerStrand; ++k) {
            SCOPED_TRACE(testing::Message() << "strand " << strand << ", joint " << k);
            const qmgl::StrandNode& node = hair->GetNodes()[strand * kLockNodes + 1 + k];
            const Math::Vector4& joint = state->jointMatrices[kFirstLockJoint + strand * kLockJointsPerStrand + k].r[3];
            EXPECT_FLOAT_EQ(joint.x, node.position.x);
            EXPECT_FLOAT_EQ(joint.y, node.position.y);
            EXPECT_FLOAT_EQ(joint.z, node.position.z);
        }
    }
    EXPECT_FLOAT_EQ(state->jointMatrices[kFirstLockJoint + kLockJointsPerStrand - 1].r[3].x, restTipX)
        << "standing still, the lock hangs where it rests";
}

// Her cape is a grid cloth (NUNO kind 3) hanging behind her shoulders, its
// top row on her trunk: her update steps it with her other cloth, and its
// bottom row writes its nodes' frames into the joints after her hair's,
// which the cape's squares are skinned to. Her ribbon is a mesh cloth group
// (NUNO kind 5) whose coarser variant the group keeps beside its own.
TEST_F(FrameClothNodesTest, HerCapeAndRibbonAreSolverClothHerUpdateSteps)
{
    const qmgl::CClothSet* cloth = handle.control->getClothSet(handle.object);
    ASSERT_EQ(cloth->GetCount(kSolverList), 2u) << "the model's NUNO kind 3 entry, then its kind 5 group";
    qmgl::CClothNuno3Part* cape = cloth->GetPart(kSolverList, 0)->AsSolverPart();
    qmgl::CClothNuno3Part* ribbon = cloth->GetPart(kSolverList, 1)->AsSolverPart();
    ASSERT_NE(cape, nullptr);
    ASSERT_NE(ribbon, nullptr);
    ASSERT_EQ(cape->GetNodeCount(), kCapeNodes);
    EXPECT_EQ(cape->GetShapeCount(), 2u) << "her body's group: the sphere about her hips, the capsule along her back";
    ASSERT_EQ(ribbon->GetNodeCount(), kRibbonNodes);
    ASSERT_NE(ribbon->GetVariant(1), nullptr) << "the coarser variant";
    EXPECT_EQ(ribbon->GetVariant(1)->GetNodeCount(), kCoarseRibbonNodes);
    const Graphics::GameModelState* state = Graphics::GetGameModelState(handle.object);
    ASSERT_GE(state->jointMatrixCount, kFirstCapeJoint + kCapeColumns);
    const std::vector<Math::Vector4> capeRest(cape->GetPositions(), cape->GetPositions() + kCapeNodes);
    const std::vector<Math::Vector4> ribbonRest(ribbon->GetPositions(), ribbon->GetPositions() + kRibbonNodes);

    const Character::ClothStepTally tally = StepStill();
    EXPECT_EQ(tally.gridClothNodes, kStillSteps * kCapeNodes) << "each step counts the cape's nodes";
    EXPECT_EQ(tally.meshClothNodes, kStillSteps * kRibbonNodes) << "and the ribbon's";
    // Standing still, the cape hangs where it rests (the solver's passes
    // leave it a few hundredths off).
    for (uint32_t i = 0; i < kCapeNodes; ++i) {
        EXPECT_NEAR(cape->GetPositions()[i].x, capeRest[i].x, kStillTolerance) << "cape node " << i;
        EXPECT_NEAR(cape->GetPositions()[i].y, capeRest[i].y, kStillTolerance) << "cape node " << i;
    }

    // Moved sideways, her trunk carries the cape's top row along; the rows
    // below swing after it, and so does the ribbon below its top.
    StepMovedSideways();
    for (uint32_t i = 0; i < kCapeNodes; ++i) {
        SCOPED_TRACE(testing::Message() << "cape node " << i);
        const float moved = std::fabs(cape->GetPositions()[i].x - capeRest[i].x);
        if (i < kCapeColumns)
            EXPECT_FLOAT_EQ(moved, 0.0f) << "the top row follows her trunk";
        else
            EXPECT_GT(moved, 0.5f) << "the rows below swing";
    }
    EXPECT_TRUE(SameClothNodes(ribbon->GetPositions(), {ribbonRest[0]})) << "the ribbon's top follows her trunk";
    EXPECT_GT(std::fabs(ribbon->GetPositions()[kRibbonNodes - 1].x - ribbonRest[kRibbonNodes - 1].x), 0.5f);
    // The bottom row's nodes are the driven joints' places, wherever they
    // swing (the nodes stand in the frame of the cape's root joint).
    for (uint32_t c = 0; c < kCapeColumns; ++c) {
        SCOPED_TRACE(testing::Message() << "column " << c);
        ExpectJointAtNode(state->jointMatrices[kFirstCapeJoint + c], cape->GetRootMatrix(),
                          cape->GetPositions()[kCapeNodes - kCapeColumns + c]);
    }
}

// Her braid is a rod chain (NUNO kind 2) hanging from her head: her update
// steps it with her other cloth and writes each node's frame, in the frame
// of her head, into the joint of the node, which the braid's boxes are
// skinned to. At rest each segment runs down from its joint to the next.
TEST_F(FrameClothNodesTest, HerBraidIsARodChainThatMovesTheJointsItsSegmentsHangOn)
{
    const auto* braid = OnlyPartOf<qmgl::CClothNuno2Part>(kRodChainList);
    ASSERT_NE(braid, nullptr) << "the model's one NUNO kind 2 entry";
    ASSERT_EQ(braid->GetNodeCount(), kBraidNodes);
    const Graphics::GameModelState* state = Graphics::GetGameModelState(handle.object);
    ASSERT_GE(state->jointMatrixCount, kFirstBraidJoint + kBraidNodes);
    for (uint32_t i = 0; i < kBraidNodes; ++i) {
        SCOPED_TRACE(testing::Message() << "node " << i);
        EXPECT_EQ(braid->GetNodes()[i].joint, static_cast<int32_t>(kFirstBraidJoint + i));
        const Math::Vector4& down = braid->GetNodes()[i].frame.r[0];
        EXPECT_NEAR(down.y, -1.0f, 1e-5f) << "the segment runs down";
    }

    EXPECT_EQ(StepStill().rodChainNodes, kStillSteps * kBraidNodes) << "each step counts the braid's nodes";
    // Standing still, each joint stands where the skeleton binds it, a
    // segment below the one before, so the boxes hang where they were made.
    for (uint32_t i = 0; i < kBraidNodes; ++i) {
        const Math::Vector4& joint = state->jointMatrices[kFirstBraidJoint + i].r[3];
        EXPECT_NEAR(joint.x, 0.0f, kStillTolerance) << "node " << i;
        EXPECT_NEAR(joint.y, kBraidTop - kBraidSegment * static_cast<float>(i), kStillTolerance) << "node " << i;
    }
    StepMovedSideways();
    for (uint32_t i = 0; i < kBraidNodes; ++i) {
        SCOPED_TRACE(testing::Message() << "node " << i);
        ExpectJointAtNode(state->jointMatrices[kFirstBraidJoint + i], braid->GetRootMatrix(),
                          braid->GetNodes()[i].frame.r[3]);
    }
}

// Her pouch's flap is a joint sheet (NUNS) at her left hip: its top row is
// held at two joints of hers, the rows below hang from it, and her update
// writes each node's frame into the joint of the node, which the flap's
// squares are skinned to.
TEST_F(FrameClothNodesTest, HerPouchFlapIsAJointSheetThatMovesTheJointsItsSquaresHangOn)
{
    const auto* flap = OnlyPartOf<qmgl::CClothNunsPart>(kJointSheetList);
    ASSERT_NE(flap, nullptr) << "the model's one NUNS entry";
    ASSERT_EQ(flap->GetNodeCount(), kFlapNodes);
    const Graphics::GameModelState* state = Graphics::GetGameModelState(handle.object);
    ASSERT_GE(state->jointMatrixCount, kFirstFlapJoint + kFlapNodes);

    EXPECT_EQ(StepStill().jointSheetNodes, kStillSteps * kFlapNodes) << "each step counts the flap's nodes";
    const std::vector<Math::Vector4> still(flap->GetPositions(), flap->GetPositions() + kFlapNodes);
    StepMovedSideways();
    for (uint32_t i = 0; i < kFlapNodes; ++i) {
        SCOPED_TRACE(testing::Message() << "node " << i);
        const Math::Vector4& p = flap->GetPositions()[i];
        if (i < kFlapColumns)
            EXPECT_NEAR(p.x, still[i].x, 1e-4f) << "the top row is held where her joints are";
        else
            EXPECT_LT(p.x, still[i].x - 0.5f) << "the rows below lag behind her move";
        ExpectJointAtNode(state->jointMatrices[kFirstFlapJoint + i], flap->GetRootMatrix(), p);
    }
}

// A cloth part of a model the frame holds no record of (nobody queued it)
// finds no nodes and leaves block 13 alone; a model without cloth, or no
// model, has no nodes to keep.
TEST_F(FrameClothNodesTest, WithoutACopiedRecordTheClothPartGetsNoNodes)
{
    Step(1.0f / 30.0f);
    Graphics::RenderFrame frame;  // she is not queued in it
    const qmgl::S_MESH_PART* part = ClothPart();
    ASSERT_NE(part, nullptr);
    Graphics::ScenePassContext pass(&renderer, &frame);
    Graphics::CoordinatorDrawRecord item;
    item.model = handle.object;
    submissiontest::PaletteDrawShader shader(renderer.GetRenderContext());
    Graphics::DrawPassEntry(Graphics::PrimitiveEntry{part, &item}, pass, renderer.GetDrawContext(0), &shader);
    EXPECT_FALSE(renderer.GetClothNodes()->changed);
    renderer.GetDrawContext(0)->EndPendingShader();

    const std::vector<uint8_t> plainImage = ReadWearerContent(folder.Path(), "character/H_DIZ_A/H_DIZ_A.gmpk");
    System::ModelPackageResource plain{"character/H_DIZ_A/H_DIZ_A.gmpk", &heap};
    testsupport::GiveImage(&plain, &heap, plainImage);
    plain.Build(renderer.GetDrawContext(0)->GetDevice(), nullptr);
    ASSERT_GT(plain.GetEntryCount(), 0u);
    Graphics::ModelObjectHandle other =
        Graphics::CreateModelObject(&heap, plain.GetEntry(0)->model, nullptr, nullptr, nullptr);
    ASSERT_NE(other.object, nullptr);
    EXPECT_EQ(Graphics::CopyFrameClothNodes(other.object, &frame.GetAllocator()), nullptr);
    EXPECT_EQ(Graphics::CopyFrameClothNodes(nullptr, &frame.GetAllocator()), nullptr);
    Graphics::DestroyModelObject(&other);
}

}  // namespace
