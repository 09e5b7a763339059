// Making the terrain shaders from shader files: plain or decorated in one
// block with the class's own parameters, the terrain
// renderer interface reachable either way, every failure giving back the
// file's reference and the block, and the stream forms refusing whatever
// the shader-file reader does not give as a shader file.
#include "qmgl/terrain/blend_map_terrain_creation.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "../shader/accessory/accessory_test_rig.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/shader/shader_creation.h"
#include "qmgl/shader/classes/small_shader_classes.h"
#include "qmgl/terrain/blend_map_terrain_shader.h"
#include "qmgl/terrain/blend_map_terrain_shadow_shader.h"

namespace qmgl {
namespace {

using accessorytest::Entry;
using shadertest::ShaderRig;

// A file both terrain shaders initialise from (the shadow shader wants
// content version "0002" or later).
testsupport::ShaderFileSpec TerrainSpec(std::vector<testsupport::ShaderFileAccessory> accessories = {})
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec(std::move(accessories));
    spec.contentVersion = 0x30303032;
    return spec;
}

CShaderFile* HandOver(ShaderRig& rig)
{
    rig.file->AddReference();
    return rig.file;
}

TEST(BlendMapTerrainCreation, PlainAndDecoratedShadersKeepTheTerrainInterface)
{
    accessorytest::Log log;
    CShaderAccessoryRegistryScope scope;
    accessorytest::LoggingCreator creator("Acc", &log, {true, true, 96, 1, nullptr});
    ShaderRig rig;
    ASSERT_NE(rig.Load(TerrainSpec()), nullptr);
    const int32_t live = rig.allocator.LiveCount();

    CBlendMapTerrainShader* plain = CreateBlendMapTerrainShader(rig.Device(), HandOver(rig), 0, nullptr,
                                                                &rig.allocator, false, true, rig.context);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(dynamic_cast<CShaderDecorator<CBlendMapTerrainShader>*>(plain), nullptr);
    ASSERT_NE(plain->GetOwnSet(), nullptr);
    EXPECT_EQ(plain->GetOwnSet()->GetParameterCount(), kBlendMapTerrainParameterCount);
    EXPECT_EQ(plain->GetOwnSet()->FindParameter("heightmapScale"), kTerrainParamHeightmapScale);
    EXPECT_NE(plain->GetModeBindingTable(0), nullptr) << "InitParameters ran";
    plain->ReleaseReference();
    EXPECT_EQ(rig.allocator.LiveCount(), live);

    ASSERT_NE(rig.Load(TerrainSpec({Entry("Acc")})), nullptr);
    const int32_t before = rig.allocator.LiveCount();
    CBlendMapTerrainShader* decorated = CreateBlendMapTerrainShader(rig.Device(), HandOver(rig), 0, nullptr,
                                                                    &rig.allocator, false, true, rig.context);
    ASSERT_NE(decorated, nullptr);
    EXPECT_NE(dynamic_cast<CShaderDecorator<CBlendMapTerrainShader>*>(decorated), nullptr);
    ASSERT_NE(decorated->GetOwnSet(), nullptr);
    EXPECT_EQ(decorated->GetOwnSet()->GetParameterCount(), kBlendMapTerrainParameterCount);
    EXPECT_EQ(decorated->GetOwnSet()->FindParameter("heightmapScale"), kTerrainParamHeightmapScale);
    // The terrain side is the same object through its second base.
    ITerrainRenderer* renderer = decorated;
    renderer->BeginTerrain();
    renderer->SetMorph(Math::Vector4{1, 2, 3, 4}, 3);
    EXPECT_EQ(decorated->GetPatchLevel(), 3u);
    log.clear();
    decorated->Begin();
    decorated->End();
    EXPECT_EQ(log, (accessorytest::Log{"Acc.begin", "Acc.end"}));
    decorated->ReleaseReference();
    EXPECT_EQ(rig.allocator.LiveCount(), before);

    CBlendMapTerrainShadowMapShader* shadow = CreateBlendMapTerrainShadowMapShader(
        rig.Device(), HandOver(rig), 0, nullptr, &rig.allocator, false, true, rig.context);
    ASSERT_NE(shadow, nullptr);
    EXPECT_NE(dynamic_cast<CShaderDecorator<CBlendMapTerrainShadowMapShader>*>(shadow), nullptr);
    ASSERT_NE(shadow->GetOwnSet(), nullptr);
    EXPECT_EQ(shadow->GetOwnSet()->GetParameterCount(), 2);
    EXPECT_EQ(shadow->GetOwnSet()->FindParameter("gMrpRng"), 1);
    shadow->ReleaseReference();
    EXPECT_EQ(rig.allocator.LiveCount(), before);
}

TEST(BlendMapTerrainCreation, EveryFailureGivesBackTheFileAndTheBlock)
{
    accessorytest::Log log;
    CShaderAccessoryRegistryScope scope;
    accessorytest::RefusingCreator refusing;
    ShaderRig rig;
    CShaderParameterSet* accessorySet = CShaderParameterSet::Create(&rig.allocator, GetNdfParameterTable(), 0);
    accessorytest::LoggingCreator withSet("Set", &log, {true, true, 0, 0, accessorySet});
    accessorytest::LoggingCreator refusesInit("NoInit", &log, {true, false, 0, 0, nullptr});
    std::vector<CShaderParameterSet*> four;
    for (int n = 0; n < 4; ++n)
        four.push_back(CShaderParameterSet::Create(&rig.allocator, GetNdfParameterTable(), 0));

    using Create = std::function<CShader*(CShaderFile*)>;
    const Create colour = [&](CShaderFile* file) -> CShader* {
        return CreateBlendMapTerrainShader(rig.Device(), file, 4, four.data(), &rig.allocator, false, true,
                                           rig.context);
    };
    const Create shadow = [&](CShaderFile* file) -> CShader* {
        return CreateBlendMapTerrainShadowMapShader(rig.Device(), file, 0, nullptr, &rig.allocator, false, true,
                                                    rig.context);
    };
    struct Case {
        const char* name;
        std::vector<testsupport::ShaderFileAccessory> accessories;
        uint32_t contentVersion;
        std::function<void()> arrange;
        Create create;
    } cases[] = {
        {"the allocation", {}, 0x30303032, [&] { rig.allocator.FailNext(1); }, colour},
        {"the accessory chain", {Entry("Bad")}, 0x30303032, [] {}, colour},
        {"the accessory's set and four caller sets", {Entry("Set")}, 0x30303032, [] {}, colour},
        {"an accessory's InitParameters", {Entry("NoInit")}, 0x30303032, [] {}, colour},
        {"a shadow file before \"0002\"", {}, 0x30303031, [] {}, shadow},
        {"the shadow shader's allocation", {}, 0x30303032, [&] { rig.allocator.FailNext(1); }, shadow},
    };
    for (Case& c : cases) {
        testsupport::ShaderFileSpec spec = TerrainSpec(c.accessories);
        spec.contentVersion = c.contentVersion;
        ASSERT_NE(rig.Load(spec), nullptr) << c.name;
        const int32_t references = rig.file->GetReferenceCount();
        const int32_t live = rig.allocator.LiveCount();
        c.arrange();
        EXPECT_EQ(c.create(HandOver(rig)), nullptr) << c.name;
        rig.allocator.FailNext(0);
        EXPECT_EQ(rig.file->GetReferenceCount(), references) << c.name << ": the caller's reference is released";
        EXPECT_EQ(rig.allocator.LiveCount(), live) << c.name << ": nothing is left allocated";
    }
    for (CShaderParameterSet* set : four)
        set->Release();
    accessorySet->Release();
}

TEST(BlendMapTerrainCreation, StreamsGiveShadersOnlyFromShaderFiles)
{
    ShaderRig rig;
    const int32_t live = rig.allocator.LiveCount();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool accepted;
    } cases[] = {
        {"a shader file", testsupport::WriteShaderFile(TerrainSpec(), testsupport::ShaderFileLayout::G2S0003), true},
        // The reader turns a library into the shader-file form as it loads it.
        {"a shader library", testsupport::WriteShaderFile(TerrainSpec(), testsupport::ShaderFileLayout::Qshl0117),
         true},
        {"bytes of no shader", std::vector<uint8_t>(64, 0x5A), false},
        {"nothing", {}, false},
    };
    for (const Case& c : cases) {
        for (int kind = 0; kind < 2; ++kind) {
            CByteArrayInputStream stream;
            stream.Open(c.bytes.data(), 0, c.bytes.size());
            CShader* shader =
                kind == 0 ? static_cast<CShader*>(LoadBlendMapTerrainShader(rig.Device(), &stream, 0, nullptr,
                                                                            &rig.allocator, false, rig.context))
                          : LoadBlendMapTerrainShadowMapShader(rig.Device(), &stream, 0, nullptr, &rig.allocator,
                                                               false, rig.context);
            EXPECT_EQ(shader != nullptr, c.accepted) << c.name << (kind == 0 ? "" : " (shadow)");
            if (shader != nullptr)
                shader->ReleaseReference();
            EXPECT_EQ(rig.allocator.LiveCount(), live) << c.name << ": the file goes with the shader";
        }
    }
    CByteArrayInputStream stream;
    EXPECT_EQ(LoadBlendMapTerrainShader(rig.Device(), nullptr, 0, nullptr, &rig.allocator, false, rig.context), nullptr);
    EXPECT_EQ(LoadBlendMapTerrainShader(rig.Device(), &stream, 0, nullptr, nullptr, false, rig.context), nullptr);
}

}  // namespace
}  // namespace qmgl
