// The ghost shaders: the model shader's parameter table, its member reset,
// the texture-blend weight and its clamp, uploads only on change and the
// world-to-view matrix only when the file uses it; the effect shader's pass,
// texture and draw routine, read back from the recorded display list.
#include "graphics/shader/classes/ghost_shaders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../game_shader_test_rig.h"
#include "graphics/shader/classes/deferred_shader.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/shader/effect_draw_routines.h"
#include "qmgl/model/light_view.h"
#include "qmgl/shader/render_context.h"

namespace {

using gameshadertest::Bits;
using gameshadertest::Vector;
using shadertest::ShaderRig;

constexpr const char kGhostClass[] = "Graphics::ShaderExtension<Graphics::CTarq5Ghost00Shader>";

struct GhostRig {
    qmgl::CShaderAccessoryRegistryScope creators;
    ShaderRig rig;
    Graphics::CTarq5Ghost00Shader* shader = nullptr;
    int32_t first = 0;
    GhostRig()
    {
        rig.Load(accessorytest::MinimalSpec());
        shader = gameshadertest::Create<Graphics::CTarq5Ghost00Shader>(rig, kGhostClass);
        EXPECT_NE(shader, nullptr);
        first = static_cast<int32_t>(Graphics::CTarq5Ghost00Shader::GetParameterRange()->firstIndex);
    }
    ~GhostRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    qmgl::CShaderParameterSet* Set() const { return shader->GetOwnSet(); }
    void SetCoefficient(float value) { shader->SetParameterByName("fGhostTexBlendCoef", qmgl::kParameterFloat, 1, &value); }
    uint64_t GhostBits() const
    {
        return Bits({first + Graphics::kGhostParam, first + Graphics::kGhostWorldToView, first + Graphics::kGhostDepth,
                     first + Graphics::kGhostAlpha});
    }
};

void GhostShadersExpectVector(const Math::Vector4& v, float x, float y, float z, float w)
{
    EXPECT_FLOAT_EQ(v.x, x);
    EXPECT_FLOAT_EQ(v.y, y);
    EXPECT_FLOAT_EQ(v.z, z);
    EXPECT_FLOAT_EQ(v.w, w);
}

TEST(GhostShader, ParametersFollowTheLevelsFirstIndexAndMembersStartReset)
{
    GhostRig g;
    ASSERT_NE(g.shader, nullptr);
    using qmgl::kParameterFloat, qmgl::kParameterFloat4, qmgl::kParameterMatrix;
    const int32_t f = g.first;
    gameshadertest::ExpectParameters(g.shader->GetParameterRange(), g.Set(),
                                     {{f + 0, "vGhostParam", kParameterFloat4, 2, 0},
                                      {f + 1, "fGhostTexBlendCoef", kParameterFloat, 0, 0},
                                      {f + 2, "fGhostTexBlendRate", kParameterFloat, 0, 0},
                                      {f + 3, "mW2V", kParameterMatrix, 1, 0},
                                      {f + 4, "vGhostDepth", kParameterFloat4, 1, 0},
                                      {f + 5, "vGhostAlpha", kParameterFloat4, 1, 0}});
    GhostShadersExpectVector(g.shader->ghostColor, 0, 1.0f / 255.0f, 0, 0);
    GhostShadersExpectVector(g.shader->ghostDepth, 0, 1, 2, 0);
    GhostShadersExpectVector(g.shader->ghostAlpha, 1, 1, 1, 1);
    EXPECT_FALSE(Graphics::MatrixDiffers(g.shader->worldToView, Math::IdentityMatrix()));
    EXPECT_EQ(qmgl::CShaderParameterSet::ValueData(g.Set()->Records()[f + Graphics::kGhostWorldToView]),
              reinterpret_cast<const uint8_t*>(&g.shader->worldToView))
        << "mW2V reads the member";
}

TEST(GhostShader, TheTextureBlendWeightIsScaledAndHeldAtOne)
{
    struct Case {
        float w, coefficient, expected;
    };
    for (const Case c : {Case{2.0f, 0.75f, 1.0f}, Case{2.0f, 0.25f, 0.5f}, Case{0.5f, 4.0f, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.coefficient);
        GhostRig g;
        ASSERT_NE(g.shader, nullptr);
        g.SetCoefficient(c.coefficient);
        g.shader->ghostColor = {0.25f, 0.5f, 0.0f, c.w};
        g.shader->ApplyParameters();
        GhostShadersExpectVector(Vector(g.Set(), g.first + Graphics::kGhostParam), 0.25f, 0.5f, 0.0f, c.expected);
    }
}

TEST(GhostShader, ASecondIdenticalApplyRaisesNoDirtyBit)
{
    GhostRig g;
    ASSERT_NE(g.shader, nullptr);
    g.Set()->m_useMask = ~0ull;
    g.shader->ghostDepth = {1, 2, 3, 4};
    g.shader->ghostAlpha = {0.5f, 0.25f, 0, 0.5f};
    g.Set()->m_dirtyMask = 0;
    g.shader->ApplyParameters();
    GhostShadersExpectVector(Vector(g.Set(), g.first + Graphics::kGhostDepth), 1, 2, 3, 4);
    GhostShadersExpectVector(Vector(g.Set(), g.first + Graphics::kGhostAlpha), 0.5f, 0.25f, 0, 0.5f);
    g.Set()->m_dirtyMask = 0;
    g.shader->ApplyParameters();
    EXPECT_EQ(g.Set()->m_dirtyMask & g.GhostBits(), 0u);
    g.shader->ghostAlpha.w = 0.75f;
    g.shader->ApplyParameters();
    EXPECT_NE(g.Set()->m_dirtyMask & Bits({g.first + Graphics::kGhostAlpha}), 0u);
}

TEST(GhostShader, TheWorldToViewMatrixIsWrittenTransposedOnlyWhenTheFileUsesIt)
{
    for (bool used : {false, true}) {
        SCOPED_TRACE(used);
        GhostRig g;
        ASSERT_NE(g.shader, nullptr);
        const int32_t matrix = g.first + Graphics::kGhostWorldToView;
        if (used)
            g.Set()->m_useMask |= Bits({matrix});
        else
            g.Set()->m_useMask &= ~Bits({matrix});
        qmgl::S_CAMERA camera{};
        camera.rolledView = {{{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 1}}};
        qmgl::S_LIGHT_VIEW view{};
        view.camera = &camera;
        g.rig.context->SetLightViews(&view, nullptr);
        g.shader->ghostDepth = {9, 8, 7, 6};
        g.shader->ApplyParameters();
        g.rig.context->SetLightViews(nullptr, nullptr);
        const Math::Matrix44 transposed = {{{1, 4, 7, 10}, {2, 5, 8, 11}, {3, 6, 9, 12}, {0, 0, 0, 1}}};
        EXPECT_EQ(!Graphics::MatrixDiffers(g.shader->worldToView, transposed), used);
        // The vectors are written either way.
        GhostShadersExpectVector(Vector(g.Set(), g.first + Graphics::kGhostDepth), 9, 8, 7, 6);
    }
}

// Effect programs are "0038" or newer; two passes over one program pair,
// binding 135 at pixel slot 3.
testsupport::ShaderFileSpec GhostEffectSpec()
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.contentVersion = qmgl::kEffectMinContentVersion;
    spec.bindingLists = {{0, {{Graphics::kGhostTextureBinding, -1, 3, -1, "sGhost"}}}};
    spec.passes = {{0, 0, 0}, {0, 0, 0}};
    spec.passCount = 2;
    return spec;
}

struct GhostEffectRig {
    qmgl::CShaderAccessoryRegistryScope creators;
    ShaderRig rig;
    Graphics::GhostEffectShader* shader = nullptr;
    GhostEffectRig()
    {
        rig.Load(GhostEffectSpec());
        shader = gameshadertest::Create<Graphics::GhostEffectShader>(rig, "Graphics::GhostEffectShader");
        EXPECT_NE(shader, nullptr);
    }
    ~GhostEffectRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
};

TEST(GhostEffectShader, AlwaysDrawsItsOwnPassAndBindsItsTexture)
{
    GhostEffectRig g;
    ASSERT_NE(g.shader, nullptr);
    EXPECT_EQ(g.shader->passIndex, 1);
    EXPECT_EQ(g.shader->ghostTexture, nullptr);
    ASSERT_TRUE(g.shader->Begin());
    ASSERT_TRUE(g.shader->BeginPass(0));
    EXPECT_EQ(g.shader->GetCurrentPass(), 1) << "pass 0 asked, pass 1 begun";
    g.shader->EndPass();

    qmgl::CTexture* texture = g.rig.Device()->CreateTexture2D(4, 4, 1, 1, 0);
    ASSERT_NE(texture, nullptr);
    g.shader->ghostTexture = &texture->Record();
    g.shader->SetFlags(g.shader->GetFlags() & ~qmgl::kShaderChoosePrograms);
    g.shader->ApplyParameters();
    EXPECT_EQ(g.shader->GetResourceSlot(3), &texture->Record());
    g.shader->ghostTexture = nullptr;
    g.shader->ApplyParameters();
    EXPECT_EQ(g.shader->GetResourceSlot(3), nullptr);
    g.shader->End();
    texture->ReleaseReference();
}

TEST(GhostEffectShader, DrawGhostBatchCommands)
{
    GhostEffectRig g;
    ASSERT_NE(g.shader, nullptr);
    qmgl::CTexture* texture = g.rig.Device()->CreateTexture2D(4, 4, 1, 1, 0);
    ASSERT_NE(texture, nullptr);
    const qmgl::S_TEXTURE* entries[1] = {&texture->Record()};
    const qmgl::S_EFFECT_TEXTURE_LIST list{1, entries};
    qmgl::CEffectDrawContext context;
    context.Construct(nullptr);

    struct Case {
        const char* name;
        uint32_t word0, second, flags;
        uint16_t textureIndex;
        uint32_t opcode;
        std::vector<uint32_t> payload;
        bool listTexture;
    };
    const Case cases[] = {
        {"half rate", 7 * 512 + 3, 10, qmgl::kEffectBatchWideVertex, 0, qmgl::DL_DRAW, {5, 7}, true},
        {"plain", 7 * 256 + 2, 10, 0, 0, qmgl::DL_DRAW, {10, 7}, true},
        {"indirect", 5, 64, qmgl::kEffectBatchIndirect, 0, qmgl::DL_DRAW_INSTANCED_INDIRECT, {64, 0x1234, 0x5678},
         true},
        {"index past the set", 256 + 1, 0, 0, 1, qmgl::DL_DRAW, {0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qmgl::S_EFFECT_DRAW_BATCH batch{};
        batch.word0 = c.word0;
        batch.firstUnit = c.second;
        batch.flags = c.flags;
        batch.textureIndex = c.textureIndex;
        batch.textureList = &list;
        batch.argument = 0x0000567800001234ull;
        // The device's bindings are forgotten, so the texture goes out again.
        g.rig.Device()->SetPixelTexture(0, nullptr);
        g.rig.recorded.Take();
        Graphics::DrawGhostBatch(g.shader, &context, &batch);
        const std::vector<testsupport::DecodedCommand> commands = g.rig.recorded.Take();
        const std::vector<testsupport::DecodedCommand> draws = testsupport::CommandsWithOpcode(commands, c.opcode);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].argument, c.word0 & 7) << "topology";
        EXPECT_EQ(draws[0].payload, c.payload);
        const std::vector<testsupport::DecodedCommand> textures =
            testsupport::CommandsWithOpcode(commands, qmgl::DL_SET_TEXTURE);
        EXPECT_EQ(textures.size(), c.listTexture ? 1u : 0u) << "the default texture (none here) is already bound";
        if (!textures.empty()) {
            EXPECT_EQ(textures[0].stage, 4);
            EXPECT_EQ(textures[0].slot, 0);
        }

        // Cached states and the same texture record nothing the second time.
        Graphics::DrawGhostBatch(g.shader, &context, &batch);
        const std::vector<testsupport::DecodedCommand> again = g.rig.recorded.Take();
        EXPECT_EQ(again.size(), 1u) << "only the draw";
    }
    context.Destroy();
    texture->ReleaseReference();
}

}  // namespace
