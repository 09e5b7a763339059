// The template's models as the game loads them: every model of the set has
// a main set of drawable parts (and the ghosts a second-pass set) in the
// records the game's model objects hand to the draw, each part drawing with
// a model shader the shader manager loads; and a model's texture, read back
// through the device, holds the template's checker.
#include "support/content/characters/template_models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/stage/stage_file_data.h"
#include "graphics/model/game_model_object.h"
#include "graphics/shader/shader_manager.h"
#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/resource/resource.h"
#include "qmgl/core/name_hash.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/model/draw/mesh_cloth_reference.h"
#include "system/loadset/load_set_files.h"
#include "system/resource/model_package_resource.h"
#include "support/arena_scope.h"
#include "support/content/template_content.h"
#include "support/content/world/template_stage_layout.h"
#include "support/file/file_image.h"
#include "support/recording_allocator.h"
#include "support/temp_directory.h"

namespace {

namespace tsm = testsupport::template_models;

std::vector<uint8_t> ReadContentFile(const std::string& folder, const std::string& relative)
{
    std::ifstream in(std::filesystem::path(folder) / relative, std::ios::binary);
    return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The template written once, and a device to build its models on.
class TemplateModelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        content.WriteAll();
        ASSERT_NE(rig.device, nullptr);
    }

    testsupport::ArenaScope arenas;
    testsupport::TempDirectory folder;
    testsupport::TemplateContent content{folder.Path()};
    devicetest::DeviceRig rig;
    testsupport::RecordingAllocator heap;
};

// What a model's record of one set must hold to draw: entries whose
// sub-meshes each draw a range of triangles; the shader names of the
// entries go to `shaders`.
constexpr uint16_t kClothBoundMeshKind = 1;

std::string CheckRecord(const qmgl::CG1MModel& model, const qmgl::S_G1M_MESH_GROUP* record,
                        std::vector<uint32_t>* shaders)
{
    if (record == nullptr)
        return "no record";
    if (record->countA + record->countB == 0)
        return "no part";
    for (uint32_t e = 0; e < record->countA + record->countB; ++e) {
        const qmgl::S_G1M_MESH& mesh = *record->Entries()[e];
        // An entry bound to a cloth part draws the part's nodes.
        uint32_t nodes = 0;
        if (mesh.kind == kClothBoundMeshKind &&
            (!qmgl::FindMeshClothNodeCount(&model, nullptr, mesh.e, &nodes) || nodes == 0))
            return "part " + std::to_string(e) + " is bound to no cloth with nodes";
        if (mesh.submeshCount == 0)
            return "part " + std::to_string(e) + " has no sub-mesh";
        shaders->push_back(mesh.nameHash);
        for (uint32_t s = 0; s < mesh.submeshCount; ++s) {
            const qmgl::S_G1M_SUBMESH& submesh = *(*model.GetSubmeshes())[mesh.Submeshes()[s]];
            if (submesh.rangeCount == 0 || submesh.Ranges()[0].indexCount == 0 ||
                submesh.Ranges()[0].indexCount % 3 != 0)
                return "part " + std::to_string(e) + " draws no triangle";
            if (model.GetVertexBuffers()->count == 0 || (*model.GetVertexBuffers())[0].buffer == nullptr)
                return "no vertex buffer";
        }
    }
    return "";
}

// The instance kind bit that keeps a stage object out of the draw.
constexpr uint32_t kHiddenInstanceKind = 0x8;

// Characters of a shader's name that the slot names and mesh names hash.
constexpr uint32_t kShaderNameCharacters = 33;

// The shader files the shader manager loads, by the hash their names bind with.
std::vector<uint32_t> ModelShaderHashes()
{
    uint32_t count = 0;
    const Graphics::ShaderSlotRow* rows = Graphics::GetShaderSlotTable(&count);
    std::vector<uint32_t> hashes;
    for (uint32_t i = 0; i < count; ++i) {
        if (rows[i].kind != Graphics::ShaderPackageKind::kModel)
            continue;
        const std::string path = rows[i].path;
        const size_t start = path.rfind('/') + 1;
        hashes.push_back(qmgl::HashName(path.substr(start, path.rfind('.') - start).c_str(), kShaderNameCharacters));
    }
    return hashes;
}

// A model as the game's model objects hand it to the draw: its main set
// (and its second-pass set where it has one) with parts that draw, each
// with a shader the game loads, and `secondRange` parts of its main set in
// the second range (the translucent ones its passes draw last).
void ExpectModelDraws(const qmgl::CG1MModel* model, bool secondPass, uint32_t secondRange)
{
    ASSERT_NE(model, nullptr);
    testsupport::RecordingAllocator objects;
    Graphics::ModelObjectHandle handle =
        Graphics::CreateModelObject(&objects, const_cast<qmgl::CG1MModel*>(model), nullptr, nullptr, nullptr);
    ASSERT_NE(handle.object, nullptr);
    std::vector<uint32_t> shaders;
    const qmgl::S_G1M_MESH_GROUP* main = handle.control->getModelRecord(handle.object, 0);
    EXPECT_EQ(CheckRecord(*model, main, &shaders), "") << "main set";
    if (main != nullptr) {
        EXPECT_EQ(main->countB, secondRange) << "parts in the main set's second range";
        EXPECT_GT(main->countA, 0u) << "no part in the main set's first range";
    }
    if (secondPass)
        EXPECT_EQ(CheckRecord(*model, handle.control->getModelRecord(handle.object, 1), &shaders), "")
            << "second-pass set";
    else
        EXPECT_EQ(handle.control->getModelRecord(handle.object, 1), nullptr) << "a second-pass set";
    const std::vector<uint32_t> loaded = ModelShaderHashes();
    for (uint32_t shader : shaders)
        EXPECT_NE(std::find(loaded.begin(), loaded.end(), shader), loaded.end())
            << "a part's shader is no model shader the game loads";
    Graphics::DestroyModelObject(&handle);
}

TEST_F(TemplateModelsTest, EveryModelsRecordsHaveTheirSetsParts)
{
    // The ghosts' veils are the second range of their main set: the ghost
    // pass draws the main set only. The entries bound to VOZI's cloth are
    // opaque, in her first range; DIZ's tears are translucent, in her second.
    const struct {
        const char* path;
        bool secondPass;
        uint32_t secondRange;
    } packages[] = {
        {"character/H_VOZ_A/H_VOZ_A.gmpk", false, 0}, {"character/H_DIZ_A/H_DIZ_A.gmpk", false, 1},
        {"character/G_KAG_A/G_KAG_A.gmpk", false, 1}, {"character/G_NRE_A/G_NRE_A.gmpk", false, 1},
        {"character/I_CAM_A/I_CAM_A.gmpk", false, 0}, {"character/I_FIL_A/I_FIL_A.gmpk", false, 0},
    };
    for (const auto& p : packages) {
        SCOPED_TRACE(p.path);
        System::ModelPackageResource package(p.path, &heap);
        testsupport::GiveImage(&package, &heap, ReadContentFile(folder.Path(), p.path));
        package.Build(rig.device, nullptr);
        ASSERT_GT(package.GetEntryCount(), 0u);
        EXPECT_NE(package.GetEntry(0)->textures, nullptr) << "no texture set";
        ExpectModelDraws(package.GetEntry(0)->model, p.secondPass, p.secondRange);
        // VOZI wears cloth that her only variant shows; the others none.
        const bool wearer = std::string(p.path).find("H_VOZ_A") != std::string::npos;
        EXPECT_EQ(qmgl::CClothSet::HasCloth(package.GetEntry(0)->model), wearer);
        EXPECT_EQ(package.GetEntry(0)->model->HasVariantClothReference(0, qmgl::CClothSet::kVertexSheetReferenceBias),
                  wearer);
        EXPECT_EQ(package.GetEntry(0)->model->HasVariantClothReference(0, 0), wearer) << "her spring sheet";
    }

    // The stage's models, built into the node of its object file.
    const std::string stage = std::string("stage/") + testsupport::template_stage::kFolder + "/" +
                              testsupport::template_stage::kFolder;
    Stage::StageObjectFileData objects((stage + ".sod").c_str(), &heap);
    testsupport::GiveImage(&objects, &heap, ReadContentFile(folder.Path(), stage + ".sod"));
    ASSERT_TRUE(objects.TrySetup(nullptr));
    System::LoadSetFile objectsFile;
    objectsFile.jobObject = &objects;
    Stage::ModelPackageFileData stageModels((stage + ".gmpk").c_str(), &heap, &objectsFile);
    testsupport::GiveImage(&stageModels, &heap, ReadContentFile(folder.Path(), stage + ".gmpk"));
    Stage::ModelPackageFileData::graphics_data_builder builder(rig.device, nullptr, &heap);
    stageModels.Build(&builder);
    const Stage::StageModelNode& node = objects.GetNode();
    // The five objects with models, then the effect anchor's marker row.
    ASSERT_EQ(node.ModelTable().rowCount, 6u);
    EXPECT_LT(node.GetModelRow(5).record->modelIndex, 0) << "the effect anchor has no model";
    for (uint32_t row = 0; row < 5; ++row) {
        SCOPED_TRACE(std::string(node.GetRowName(row)));
        const auto* pair = node.GetModelPair(node.GetModelRow(row).record);
        ASSERT_NE(pair, nullptr);
        EXPECT_NE(pair->texture, nullptr) << "no texture set";
        // Rows in name order: the door, the mirror, the pool's water, room A,
        // and room B,
        // whose skylight is glass in the second range, its depth in the
        // second-pass set's second range (the one range the depth-only pass
        // draws).
        // Room A's damp stain by the pool blends over the field, so it too
        // draws in the second range.
        const bool roomA = row == 3;
        const bool roomB = row == 4;
        ExpectModelDraws(pair->model, roomB, roomA || roomB ? 1 : 0);
        if (roomB) {
            Graphics::ModelObjectHandle handle = Graphics::CreateModelObject(
                &heap, const_cast<qmgl::CG1MModel*>(pair->model), nullptr, nullptr, nullptr);
            ASSERT_NE(handle.object, nullptr);
            const qmgl::S_G1M_MESH_GROUP* second = handle.control->getModelRecord(handle.object, 1);
            ASSERT_NE(second, nullptr);
            EXPECT_EQ(second->countA, 0u) << "parts in the second-pass set's first range";
            EXPECT_EQ(second->countB, 1u) << "parts in the second-pass set's second range";
            Graphics::DestroyModelObject(&handle);
        }
        // Every stage object is drawn: the door shows while it is shut.
        uint32_t first = 0;
        uint32_t end = 0;
        ASSERT_TRUE(node.GetInstanceRange(node.GetModelRow(row).record, &first, &end));
        for (uint32_t instance = first; instance < end; ++instance)
            EXPECT_EQ(node.GetInstanceRow(instance).record->flags & kHiddenInstanceKind, 0u) << "hidden";
    }
}

// The texels of a texture's first surface, read back through a staging copy.
std::vector<uint8_t> ReadBackTexels(qmgl::CGraphicsDevice* device, host::gpu::Resource* resource)
{
    auto* texture = static_cast<host::gpu::Texture2D*>(resource);
    host::gpu::Texture2DDesc desc = texture->GetDesc();
    desc.mipLevels = 1;
    desc.usage = host::gpu::Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = host::gpu::kCpuAccessRead;
    desc.miscFlags = 0;
    host::gpu::Device* host = device->GetHostDevice();
    host::gpu::Texture2D* staging = nullptr;
    host::gpu::Context* context = nullptr;
    std::vector<uint8_t> texels;
    if (host->CreateTexture2D(desc, nullptr, &staging) < 0 || staging == nullptr)
        return texels;
    host->GetImmediateContext(&context);
    context->CopySubresourceRegion(staging, 0, 0, 0, 0, texture, 0, nullptr);
    host::gpu::MappedSubresource mapped;
    if (context->Map(staging, 0, host::gpu::MapType::Read, 0, &mapped) >= 0) {
        for (uint32_t row = 0; row < desc.height; ++row) {
            const auto* at = static_cast<const uint8_t*>(mapped.data) + uint64_t{row} * mapped.rowPitch;
            texels.insert(texels.end(), at, at + desc.width * 4);
        }
        context->Unmap(staging, 0);
    }
    context->Release();
    staging->Release();
    return texels;
}

// The record count at the head of a loaded table; 0 for none.
uint32_t BodyTableCount(const uint8_t* table)
{
    uint32_t count = 0;
    if (table != nullptr)
        std::memcpy(&count, table, sizeof(count));
    return count;
}

TEST_F(TemplateModelsTest, TheFirstPlayersModelKeepsItsBodySectionsAsTheLoaderReadsThem)
{
    const auto build = [&](System::ModelPackageResource& package, const char* path) {
        testsupport::GiveImage(&package, &heap, ReadContentFile(folder.Path(), path));
        package.Build(rig.device, nullptr);
    };
    System::ModelPackageResource diz("character/H_DIZ_A/H_DIZ_A.gmpk", &heap);
    build(diz, "character/H_DIZ_A/H_DIZ_A.gmpk");
    ASSERT_GT(diz.GetEntryCount(), 0u);
    const qmgl::CG1MModel* m = diz.GetEntry(0)->model;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(BodyTableCount(m->GetCollisionBlobs()), 1u);
    EXPECT_EQ(BodyTableCount(m->GetExtra(1)), 1u);
    EXPECT_EQ(BodyTableCount(m->GetExtra(2)), 1u);
    ASSERT_NE(m->GetSoftBodies(), nullptr);
    ASSERT_EQ(BodyTableCount(m->GetSoftBodies()[0]), 1u);
    EXPECT_EQ(BodyTableCount(m->GetSoftBodies()[1]), 1u) << "the soft bodies' link list";
    // The old sub-record's full weight (its float at 64) marks the body.
    uint32_t flags = 0;
    std::memcpy(&flags, m->GetSoftBodies()[0] + 8 + 36, sizeof(flags));
    EXPECT_NE(flags & 2u, 0u);
    // Each strand of the old hair layout gets a side vector across its
    // first two points: of unit length, square to the strand.
    ASSERT_EQ(BodyTableCount(m->GetHairSets()), 1u);
    const uint8_t* strands = nullptr;
    std::memcpy(&strands, m->GetHairSets() + 8 + 80, sizeof(strands));
    ASSERT_NE(strands, nullptr);
    float side[3] = {};
    std::memcpy(side, strands + 32, sizeof(side));
    const float down[3] = {0.0f, -12.0f, -1.0f};  // the first strand's points 0 to 1
    EXPECT_NEAR(side[0] * side[0] + side[1] * side[1] + side[2] * side[2], 1.0f, 1e-5f);
    EXPECT_NEAR(side[0] * down[0] + side[1] * down[1] + side[2] * down[2], 0.0f, 1e-5f);

    // Other models hold none.
    System::ModelPackageResource kagome("character/G_KAG_A/G_KAG_A.gmpk", &heap);
    build(kagome, "character/G_KAG_A/G_KAG_A.gmpk");
    ASSERT_GT(kagome.GetEntryCount(), 0u);
    EXPECT_EQ(kagome.GetEntry(0)->model->GetHairSets(), nullptr);
    EXPECT_EQ(kagome.GetEntry(0)->model->GetSoftBodies(), nullptr);
}

TEST_F(TemplateModelsTest, AModelsTextureReadsBackAsTheTemplatesChecker)
{
    const char* const paths[] = {"character/H_DIZ_A/H_DIZ_A.gmpk", "character/G_KAG_A/G_KAG_A.gmpk"};
    std::vector<uint32_t> inks;
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        System::ModelPackageResource package(path, &heap);
        testsupport::GiveImage(&package, &heap, ReadContentFile(folder.Path(), path));
        package.Build(rig.device, nullptr);
        ASSERT_GT(package.GetEntryCount(), 0u);
        const qmgl::CTextureSet* set = package.GetEntry(0)->textures;
        ASSERT_NE(set, nullptr);
        ASSERT_EQ(set->GetCount(), 1u);
        qmgl::S_TEXTURE* texture = set->GetTexture(0);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->width, tsm::kTextureSide);
        ASSERT_EQ(texture->height, tsm::kTextureSide);
        const std::vector<uint8_t> texels = ReadBackTexels(rig.device, texture->resource);
        ASSERT_EQ(texels.size(), size_t{tsm::kTextureSide} * tsm::kTextureSide * 4);
        // The first cell is the model's own colour; the checker follows from it.
        const uint32_t ink = uint32_t{texels[0]} << 16 | uint32_t{texels[1]} << 8 | texels[2];
        EXPECT_EQ(texels, tsm::TexturePixels(ink));
        inks.push_back(ink);
    }
    EXPECT_NE(inks[0], inks[1]) << "two models share one colour";
}

}  // namespace
