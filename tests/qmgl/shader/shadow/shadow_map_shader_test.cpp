// Shadow-map shaders follow the mapper that renders now: its settings set
// and format class whatever mapper they were made for; their content
// version and state-block rules.
#include "qmgl/shader/shadow/shadow_map_shader.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmgl/model/draw/draw_context.h"
#include "qmgl/shader/shadow/active_shadow_mapper.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "../shader_test_rig.h"

namespace {

using namespace qmgl;
using shadertest::ProgramDeclaring;
using shadertest::ShaderRig;
using testsupport::ShaderFileSpec;
using testsupport::ShaderKind;

const S_SHADER_PARAMETER_DESC kSettings[] = {{"sbias", 0x03, kParameterFloat4, 0}};
const S_SHADER_PARAMETER_TABLE kSettingsTable = {nullptr, 0, 1, kSettings};

// A mapper of the given format class with a settings set of its own.
struct TestMapper : CShadowMapper {
    TestMapper(IMemoryAllocator* allocator, int32_t formatClass)
    {
        m_settings = CShaderParameterSet::Create(allocator, &kSettingsTable, 0);
        m_formatClass = formatClass;
    }
    ~TestMapper() override { m_settings->Release(); }
};

// Blocks {alpha test, format class, view kind}: class 2 and class 5.
ShaderFileSpec CasterSpec(uint32_t contentVersion)
{
    ShaderFileSpec spec;
    shadertest::NewestProfiles(spec);
    spec.contentVersion = contentVersion;
    spec.programs[0] = {ProgramDeclaring(ShaderKind::Vertex, {{"sbias", 0}})};
    spec.stateBlockSize = 12;
    spec.optionCounts[kOptionStateBlock] = 2;
    for (int32_t formatClass : {2, 5}) {
        const int32_t block[3] = {0, formatClass, 0};
        const auto* bytes = reinterpret_cast<const uint8_t*>(block);
        spec.optionTables[kOptionStateBlock].insert(spec.optionTables[kOptionStateBlock].end(), bytes, bytes + 12);
        spec.passes.push_back({0, -1});
    }
    return spec;
}

struct ActiveMapperScope {
    ~ActiveMapperScope() { SetActiveShadowMapper(nullptr); }
};

TEST(ShadowMapShader, EveryShaderDrawsWithTheRenderingMapper)
{
    ShaderRig rig;
    ActiveMapperScope scope;
    ASSERT_NE(rig.Load(CasterSpec(kShadowMapMinContentVersion)), nullptr);
    TestMapper a(&rig.allocator, 2);
    TestMapper b(&rig.allocator, 5);
    auto* ofA = rig.Make<CShadowMapShader>(nullptr, {a.GetSettings()});
    auto* ofB = rig.Make<CShadowMapShader>(nullptr, {b.GetSettings()});
    ofA->SetShadowMapper(&a);
    ofB->SetShadowMapper(&b);
    EXPECT_FALSE(ofA->Begin()) << "no mapper renders";

    SetActiveShadowMapper(&a);
    for (CShadowMapShader* shader : {ofA, ofB}) {
        ASSERT_TRUE(shader->Begin());
        EXPECT_EQ(rig.context->GetSet(kSetShaderOwn + 1), a.GetSettings()) << "A's settings are bound";
        EXPECT_EQ(GetStateWord(*shader, true, 1), 2) << "A's format class";
        shader->BeginPasses();
        EXPECT_EQ(shader->GetOptionIndex(kOptionStateBlock), 0u);
        shader->EndPasses();
        shader->End();
    }
    EXPECT_EQ(ofB->GetSharedSet(0), b.GetSettings()) << "the shader keeps its own mapper's set";
    SetActiveShadowMapper(&b);
    ASSERT_TRUE(ofA->Begin());
    EXPECT_EQ(rig.context->GetSet(kSetShaderOwn + 1), b.GetSettings());
    ofA->BeginPasses();
    EXPECT_EQ(ofA->GetOptionIndex(kOptionStateBlock), 1u) << "class 5's block";
    ofA->EndPasses();
    ofA->End();

    // Replacing the mapper moves the shared set along and the references.
    ofA->ReplaceShadowMapper(&b);
    EXPECT_EQ(ofA->GetSharedSet(0), b.GetSettings());
    EXPECT_EQ(b.GetReferenceCount(), 2);
    EXPECT_EQ(a.GetReferenceCount(), 0);
    ofA->ReleaseReference();
    ofB->ReleaseReference();
    EXPECT_EQ(b.GetReferenceCount(), 0);
}

// A mapper whose view begins and ends without a target of its own.
struct ViewMapper : TestMapper {
    using TestMapper::TestMapper;
    bool BeginView(CGraphicsDevice*, uint32_t) override { return true; }
    void EndView(CGraphicsDevice*) override {}
};

TEST(ShadowMapShader, TheMapperADrawContextDrawsFromIsTheOneTheShadersFollow)
{
    ShaderRig rig;
    ActiveMapperScope scope;
    ASSERT_NE(rig.Load(CasterSpec(kShadowMapMinContentVersion)), nullptr);
    ViewMapper drawn(&rig.allocator, 2);
    ViewMapper own(&rig.allocator, 5);
    auto* shader = rig.Make<CShadowMapShader>(nullptr, {own.GetSettings()});
    shader->SetShadowMapper(&own);
    CDrawContext* draw = CDrawContext::Create(rig.Device(), &rig.allocator);
    ASSERT_NE(draw, nullptr);

    ASSERT_TRUE(draw->BeginCameraDraw(&drawn, nullptr, 0, 0));
    EXPECT_EQ(GetActiveShadowMapper(), &drawn);
    ASSERT_TRUE(shader->Begin()) << "a mapper renders while its view is drawn";
    EXPECT_EQ(rig.context->GetSet(kSetShaderOwn + 1), drawn.GetSettings()) << "the drawn mapper's settings are bound";
    EXPECT_EQ(GetStateWord(*shader, true, 1), 2) << "the drawn mapper's format class";
    shader->End();
    draw->EndCameraDraw();
    EXPECT_EQ(GetActiveShadowMapper(), nullptr);
    EXPECT_FALSE(shader->Begin()) << "no mapper renders once the view has ended";

    {
        ViewMapper gone(&rig.allocator, 2);
        ASSERT_TRUE(draw->BeginCameraDraw(&gone, nullptr, 0, 0));
        EXPECT_EQ(GetActiveShadowMapper(), &gone);
        draw->EndCameraDraw();
        SetActiveShadowMapper(&gone);
    }
    EXPECT_EQ(GetActiveShadowMapper(), nullptr) << "a mapper destroyed while named as rendering is no longer named";
    draw->ReleaseReference();
    shader->ReleaseReference();
}

TEST(ShadowMapShader, ContentVersionAndBlockRules)
{
    ShaderRig rig;
    ASSERT_NE(rig.Load(CasterSpec(0x30303031)), nullptr);
    bool ok = true;
    CShadowMapShader* old = rig.Make<CShadowMapShader>(nullptr, {}, &ok);
    EXPECT_FALSE(ok) << "content version 0001 is refused";
    old->ReleaseReference();

    ASSERT_NE(rig.Load(CasterSpec(kShadowMapMinContentVersion)), nullptr);
    CShadowMapShader* shader = rig.Make<CShadowMapShader>();
    struct Case {
        const char* name;
        int32_t a[3];
        int32_t b[3];
        bool equal;
    } cases[] = {
        {"no alpha test: the view kind does not matter", {0, 2, 1}, {0, 2, 4}, true},
        {"alpha test as a truth value", {3, 2, 1}, {1, 2, 1}, true},
        {"alpha test: the view kind matters", {1, 2, 1}, {1, 2, 4}, false},
        {"format class differs", {0, 2, 0}, {0, 3, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shader->IsStateBlockEqual(c.a, c.b), c.equal) << c.name;
    shader->ReleaseReference();
}

}  // namespace
