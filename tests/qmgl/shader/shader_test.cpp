// The shader object: which files Initialize accepts, what it takes and what
// destruction gives back.
#include "qmgl/shader/shader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "shader_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using shadertest::TestShader;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

const S_SHADER_PARAMETER_DESC kShaderOwnParameters[] = {{"ownA", 1, kParameterFloat4, 0}};
const S_SHADER_PARAMETER_TABLE kShaderOwnTable = {nullptr, 0, 1, kShaderOwnParameters};

// Programs of the stages whose code is non-zero, one pass naming them.
ShaderFileSpec ProfileSpec(const uint32_t codes[6])
{
    const ShaderKind kinds[6] = {ShaderKind::Vertex, ShaderKind::Pixel,    ShaderKind::Hull,
                                 ShaderKind::Domain, ShaderKind::Geometry, ShaderKind::Compute};
    ShaderFileSpec spec;
    testsupport::ShaderFilePass pass;
    int16_t* indices[6] = {&pass.vertex, &pass.pixel, &pass.hull, &pass.domain, &pass.geometry, &pass.compute};
    for (int stage = 0; stage < 6; ++stage) {
        spec.profiles[stage] = codes[stage];
        if (codes[stage] != 0) {
            spec.programs[stage] = {ProgramDeclaring(kinds[stage], {{"ownA", 0}})};
            *indices[stage] = 0;
        }
    }
    spec.passes = {pass};
    return spec;
}

TEST(ShaderInitialize, ProfileCodesAndSharedSetCounts)
{
    struct Case {
        const char* what;
        uint32_t codes[6];  // vertex, pixel, hull, domain, geometry, compute; 0 = no programs
        uint32_t sharedSets;
        bool accepted;
    };
    const Case cases[] = {
        {"vertex and pixel", {0x41, 0x10041, 0, 0, 0, 0}, 0, true},
        {"older vertex profile", {0x3A, 0x1003B, 0, 0, 0, 0}, 0, true},
        {"hull with pixel 0x10041", {0x41, 0x10041, 0x20041, 0x40041, 0, 0}, 0, true},
        {"hull with pixel 0x10040", {0x41, 0x10040, 0x20041, 0x40041, 0, 0}, 0, false},
        {"hull with an older hull code", {0x41, 0x10041, 0x2003A, 0, 0, 0}, 0, false},
        {"no hull: the pixel code is not examined", {0x41, 0x10040, 0, 0, 0, 0}, 0, true},
        {"compute only", {0, 0, 0, 0, 0, 0x100041}, 0, true},
        {"pixel only: neither vertex nor compute", {0, 0x10041, 0, 0, 0, 0}, 0, false},
        {"a vertex code outside the list", {0x40, 0x10041, 0, 0, 0, 0}, 0, false},
        {"geometry", {0x41, 0x10041, 0, 0, 0x8003B, 0}, 0, true},
        {"four shared sets", {0x41, 0x10041, 0, 0, 0, 0}, 4, true},
        {"five shared sets", {0x41, 0x10041, 0, 0, 0, 0}, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShaderRig rig;
        ASSERT_NE(rig.Load(ProfileSpec(c.codes)), nullptr);
        std::vector<CShaderParameterSet*> shared;
        for (uint32_t n = 0; n < c.sharedSets; ++n)
            shared.push_back(CShaderParameterSet::Create(&rig.allocator, &kShaderOwnTable, 0));
        const int32_t deviceCount = rig.Device()->GetReferenceCount();
        const int32_t contextCount = rig.context->GetReferenceCount();
        const int32_t fileCount = rig.file->GetReferenceCount();
        bool ok = false;
        TestShader* shader = rig.Make(&kShaderOwnTable, shared, &ok);
        EXPECT_EQ(ok, c.accepted);
        shader->ReleaseReference();
        EXPECT_EQ(rig.Device()->GetReferenceCount(), deviceCount);
        EXPECT_EQ(rig.context->GetReferenceCount(), contextCount);
        EXPECT_EQ(rig.file->GetReferenceCount(), fileCount);
        for (CShaderParameterSet* set : shared) {
            EXPECT_EQ(set->m_referenceCount, 1);
            set->Release();
        }
    }
}

TEST(ShaderInitialize, DestroyGivesBackProgramsSetsAndTheContextsCurrentShader)
{
    ShaderRig rig;
    const uint32_t codes[6] = {0x41, 0x10041, 0, 0, 0, 0};
    ASSERT_NE(rig.Load(ProfileSpec(codes)), nullptr);
    const int64_t baseline = rig.allocator.LiveCount();
    CShaderParameterSet* shared = CShaderParameterSet::Create(&rig.allocator, &kShaderOwnTable, 0);
    TestShader* shader = rig.Make(&kShaderOwnTable, {shared});
    EXPECT_EQ(shared->m_referenceCount, 2);
    EXPECT_EQ(shader->GetRenderContext(), rig.context);
    ASSERT_TRUE(shader->CreatePrograms(false));
    EXPECT_NE(shader->GetProgramTable(0, 0), nullptr);
    ASSERT_TRUE(shader->Begin());
    EXPECT_EQ(rig.context->GetCurrentShader(), shader);
    EXPECT_EQ(rig.context->GetSet(kSetShaderOwn), shader->GetOwnSet());

    shader->ReleaseReference();
    EXPECT_EQ(rig.context->GetCurrentShader(), nullptr) << "destroying the current shader clears it";
    EXPECT_EQ(rig.context->GetSet(kSetShaderOwn), nullptr);
    EXPECT_EQ(shared->m_referenceCount, 1);
    shared->Release();
    EXPECT_EQ(rig.allocator.LiveCount(), baseline) << "tables, the shader block and the set freed";
}

TEST(ShaderInitialize, WithoutAFileAndWithItsFirstOptionEntries)
{
    ShaderRig rig;
    TestShader* bare = rig.Make(nullptr, {}, nullptr, false);
    EXPECT_EQ(bare->GetSamplerCount(), 16);
    EXPECT_EQ(bare->GetFirstShadowSampler(), -1);
    EXPECT_STREQ(bare->GetName(), "");
    EXPECT_EQ(bare->GetPassCount(), 0);
    EXPECT_TRUE(bare->CreatePrograms(true));
    bare->ReleaseReference();

    // Entry 0 of each dimension is current after Initialize.
    const uint32_t codes[6] = {0x41, 0x10041, 0, 0, 0, 0};
    ShaderFileSpec spec = ProfileSpec(codes);
    S_RENDER_STATE_OPTION states[2] = {};
    states[0].lightSelection = 7;
    states[1].lightSelection = 9;
    spec.optionCounts[0] = 2;
    spec.optionTables[0] = testsupport::OptionTableBytes(std::vector<S_RENDER_STATE_OPTION>(states, states + 2));
    spec.passes.push_back(spec.passes[0]);
    ASSERT_NE(rig.Load(spec), nullptr);
    TestShader* shader = rig.Make();
    EXPECT_EQ(shader->GetRenderState().lightSelection, 7);
    EXPECT_TRUE(shader->HasOption(kOptionRenderState));
    EXPECT_TRUE(shader->HasSeveralOptions(kOptionRenderState));
    EXPECT_FALSE(shader->HasOption(kOptionSkinning));
    EXPECT_STREQ(shader->GetName(), "test_shader");
    EXPECT_EQ(shader->GetFlags() & (kShaderChoosePrograms | kShaderOptionsChanged | kShaderBindingsRebuilt),
              kShaderChoosePrograms | kShaderOptionsChanged | kShaderBindingsRebuilt);
    shader->ReleaseReference();

}

}  // namespace

namespace {

// Writes the seeds of the shader fuzz target (tests/corpus/shader_object)
// into the folder named by QM_WRITE_SHADER_OBJECT_SEEDS.
TEST(ShaderObjectSeeds, WritesTheFuzzSeedsWhenAsked)
{
    const char* folder = std::getenv("QM_WRITE_SHADER_OBJECT_SEEDS");
    if (folder == nullptr)
        GTEST_SKIP() << "QM_WRITE_SHADER_OBJECT_SEEDS is not set";
    const uint32_t codes[6] = {0x41, 0x10041, 0, 0, 0, 0x100041};
    ShaderFileSpec spec = ProfileSpec(codes);
    spec.parameterMask = 0x3F;
    S_RENDER_STATE_OPTION states[2] = {};
    states[1].shadowWord = 4;
    states[1].shadowMode = 14;
    spec.optionCounts[0] = 2;
    spec.optionTables[0] = testsupport::OptionTableBytes(std::vector<S_RENDER_STATE_OPTION>(states, states + 2));
    S_TEXTURE_LAYOUT_OPTION layouts[2] = {};
    layouts[0].stageCount = 2;
    layouts[1].flags = 0x2A;
    layouts[1].stageCount = 3;
    spec.optionCounts[4] = 2;
    spec.optionTables[4] = testsupport::OptionTableBytes(std::vector<S_TEXTURE_LAYOUT_OPTION>(layouts, layouts + 2));
    spec.stateBlockSize = 4;
    spec.optionCounts[6] = 2;
    spec.optionTables[6] = {1, 1, 1, 1, 2, 2, 2, 2};
    spec.bindingLists = {{1, {{9, 17, 2, 1, "sExtra"}, {5, 5, 0x41, 2, "sMirror"}}}};
    spec.passes.resize(8, spec.passes[0]);
    for (auto& pass : spec.passes)
        pass.bindingList = 0;
    testsupport::ShaderDefaultsEntry entry;
    entry.name = "ownA";
    entry.data = {1, 2, 3, 4};
    entry.hasOptions = true;
    entry.options = "near;far;";
    spec.defaultsBlock = testsupport::WriteParameterDefaults(0x30303034, {entry});
    const std::vector<uint8_t> bytes = testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003);
    std::ofstream(std::string(folder) + "/options_bindings_defaults", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::vector<uint8_t> plain = testsupport::WriteShaderFile(ProfileSpec(codes),
                                                                    testsupport::ShaderFileLayout::G2S0002);
    std::ofstream(std::string(folder) + "/plain_0002", std::ios::binary)
        .write(reinterpret_cast<const char*>(plain.data()), static_cast<std::streamsize>(plain.size()));
}

}  // namespace
