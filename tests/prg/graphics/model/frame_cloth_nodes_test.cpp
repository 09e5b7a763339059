// The cloth the template's VOZI wears reaches the draw: her update steps
// her skirt's vertex sheet, her character's draw queues her model with a
// frame record that keeps the sheet's nodes as they stood then, and a scene
// pass drawing the part of her main set bound to the sheet puts those nodes
// in the render context's block 13 and draws the part's triangles.
#include "graphics/model/frame_cloth_nodes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "character/character_draw.h"
#include "character/character_manager.h"
#include "character/character_update.h"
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
#include "qmgl/cloth/part/cloth_nunv_part.h"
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
constexpr uint32_t kSheetList = 2;  // the cloth set's list of vertex sheets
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

    // Her model's part drawn with the sheet's nodes (draw kind 1).
    const qmgl::S_MESH_PART* ClothPart() const
    {
        const Graphics::ModelPrimitiveSets& sets = Graphics::GetGameModelState(handle.object)->primitiveSets;
        for (uint32_t i = 0; i < sets.counts[0]; ++i) {
            if (sets.parts[i].drawKind == Graphics::kClothMeshDrawKind)
                return &sets.parts[i];
        }
        return nullptr;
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
    EXPECT_EQ(DrawLines(), std::vector<std::string>{"cloth: character type 17 draws its cloth, 6 vertices"});
    // The live cloth goes on before the frame is drawn.
    Step(1.0f / 30.0f);
    ASSERT_FALSE(SameClothNodes(sheet->GetPositions(), queued));

    const qmgl::S_MESH_PART* part = ClothPart();
    ASSERT_NE(part, nullptr) << "her main set has a part bound to the sheet";
    const auto* mesh = static_cast<const qmgl::S_G1M_MESH*>(part->record);
    ASSERT_EQ(mesh->submeshCount, 1u);
    qmgl::CRenderContext* context = renderer.GetRenderContext();
    submissiontest::PaletteDrawShader shader(context);
    Graphics::ScenePassContext pass(&renderer, &frame);
    Graphics::CoordinatorDrawRecord item;
    item.model = handle.object;
    qmgl::CDrawContext* draw = renderer.GetDrawContext(0);
    const uint32_t* from = draw->GetDevice()->GetWritePosition();
    Graphics::DrawPassEntry(Graphics::PrimitiveEntry{part, &item}, pass, draw, &shader);
    const std::vector<testsupport::DecodedCommand> draws = testsupport::CommandsWithOpcode(
        testsupport::DecodeDisplayList(from, draw->GetDevice()->GetWritePosition()), qmgl::DL_DRAW_INDEXED);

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
