// Shader hook tables: a record counts only where it was installed for its
// shader, and model submission asks the draw filter before anything else
// and runs the per-object binder before the entry's sub-meshes are drawn.
#include "graphics/shader/shader_hook_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/model/game_model_object.h"
#include "graphics/model/model_submission.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "qmgl/shader/shader_test_rig.h"
#include "support/model/g1m_model_fixture.h"

namespace {

std::vector<std::string> g_calls;
bool g_skip = false;
qmgl::CModelObject* g_boundModel = nullptr;

void BindLogged(qmgl::CShader*, Graphics::Renderer*, Graphics::RenderFrame*, qmgl::CModelObject* model)
{
    g_calls.push_back("bind");
    g_boundModel = model;
}

bool FilterLogged(const qmgl::S_DRAW_ENTRY&, const qmgl::CShaderFile* file, qmgl::CGraphicsDevice*,
                  qmgl::CShader* shader)
{
    g_calls.push_back(file == shader->GetFile() ? "filter" : "filter of another file");
    return g_skip;
}

void DrawLogged(qmgl::CDrawContext*, qmgl::CShader*, const Graphics::PrimitiveEntry&, Graphics::CoordinatorDrawState&)
{
    g_calls.push_back("draw");
}

const Graphics::ShaderHookTable kLoggedHooks = {&BindLogged, &FilterLogged};

testsupport::ShaderFileSpec SpecWithBlock(size_t bytes)
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.dataBlock.assign(bytes, 0);
    return spec;
}

TEST(ShaderHookTable, ARecordCountsOnlyWhereItWasInstalledForItsShader)
{
    shadertest::ShaderRig rig;
    rig.Load(SpecWithBlock(15));
    qmgl::CShader* tooSmall = rig.Make();
    EXPECT_FALSE(Graphics::InstallShaderHookTable(tooSmall, &kLoggedHooks)) << "the block cannot hold the record";
    EXPECT_EQ(Graphics::FindShaderHookTable(tooSmall), nullptr);
    tooSmall->ReleaseReference();

    rig.Load(SpecWithBlock(16));
    qmgl::CShader* shader = rig.Make();
    qmgl::CShader* sharing = rig.Make();
    EXPECT_EQ(Graphics::FindShaderHookTable(shader), nullptr) << "file bytes are no record";
    EXPECT_FALSE(Graphics::InstallShaderHookTable(shader, nullptr));
    EXPECT_FALSE(Graphics::InstallShaderHookTable(nullptr, &kLoggedHooks));
    EXPECT_TRUE(Graphics::InstallShaderHookTable(shader, &kLoggedHooks));
    EXPECT_EQ(Graphics::FindShaderHookTable(shader), &kLoggedHooks);
    EXPECT_EQ(Graphics::FindShaderHookTable(sharing), nullptr) << "the record names the other shader";
    sharing->ReleaseReference();
    shader->ReleaseReference();
}

TEST(ShaderHookTable, SubmissionAsksTheFilterFirstAndBindsTheObjectBeforeItsDraw)
{
    shadertest::ShaderRig rig;
    rig.Load(SpecWithBlock(16));
    qmgl::CShader* shader = rig.Make();
    qmgl::CG1MModel* data = testsupport::LoadModelImage(testsupport::JointModelFile(1), &rig.allocator);
    ASSERT_NE(data, nullptr);
    Graphics::ModelObjectHandle model = Graphics::CreateModelObject(&rig.allocator, data, nullptr, nullptr, nullptr);
    ASSERT_NE(model.object, nullptr);
    Graphics::SetEntryDrawFunction(&DrawLogged);
    Graphics::CustomPrimitive part;
    Graphics::CoordinatorDrawRecord record;
    record.model = model.object;
    const Graphics::PrimitiveEntry entry{&part, &record};
    const auto draw = [&] {
        g_calls.clear();
        g_boundModel = nullptr;
        Graphics::CoordinatorDrawState pass;
        Graphics::DrawPassEntry(entry, pass, nullptr, shader);
        return g_calls;
    };
    using Calls = std::vector<std::string>;
    EXPECT_EQ(draw(), Calls{"draw"}) << "no record: drawn, nothing bound";
    ASSERT_TRUE(Graphics::InstallShaderHookTable(shader, &kLoggedHooks));
    EXPECT_EQ(draw(), (Calls{"filter", "bind", "draw"}));
    EXPECT_EQ(g_boundModel, model.object);
    g_skip = true;
    EXPECT_EQ(draw(), Calls{"filter"}) << "a rejected entry: nothing else";
    g_skip = false;
    Graphics::SetEntryDrawFunction(nullptr);
    Graphics::DestroyModelObject(&model);
    data->ReleaseReference();
    shader->ReleaseReference();
}

}  // namespace
