#include "qmgl/device/builtin_2d_shaders.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/gpu/ref.h"
#include "host/gpu/shader/shader_container.h"
#include "host/gpu/shader/shader_reflection.h"

namespace {

using host::gpu::Ref;
using host::gpu::ShaderReflection;

Ref<ShaderReflection> Reflect(const qmgl::S_SHADER_BYTECODE& code)
{
    ShaderReflection* reflection = nullptr;
    EXPECT_EQ(host::gpu::ReflectShader(code.bytes, code.size, &reflection), host::gpu::kOk);
    return Ref<ShaderReflection>::Adopt(reflection);
}

bool ChecksumMatches(const qmgl::S_SHADER_BYTECODE& code)
{
    host::gpu::ShaderContainer container;
    return host::gpu::ShaderContainer::Parse(code.bytes, code.size, &container) == host::gpu::kOk &&
           container.ChecksumMatches();
}

// The vertex program reads what the 2D vertex format gives (position,
// colour, texture coordinate) and declares the two constants 2D drawing sets.
TEST(Builtin2DShaders, VertexProgramMatchesThe2DVertex)
{
    const qmgl::S_SHADER_BYTECODE code = qmgl::Get2DVertexShaderBytecode();
    ASSERT_TRUE(ChecksumMatches(code));
    Ref<ShaderReflection> reflection = Reflect(code);
    ASSERT_TRUE(reflection);
    ASSERT_EQ(reflection->Inputs().size(), 3u);
    EXPECT_EQ(reflection->Inputs()[0].semanticName, "POSITION");
    EXPECT_EQ(reflection->Inputs()[1].semanticName, "COLOR");
    EXPECT_EQ(reflection->Inputs()[2].semanticName, "TEXCOORD");
    EXPECT_NE(reflection->FindVariable(0, "qmglViewport"), nullptr);
    EXPECT_NE(reflection->FindVariable(0, "qmglColorScale"), nullptr);
}

// Each pixel slot's interface, as the 2D modes and the final blit bind it.
TEST(Builtin2DShaders, PixelProgramsDeclareTheirSlotsInterface)
{
    struct Case {
        uint32_t slot;
        bool alphaTest;          // "vATest"
        bool gamma;              // "gamma"
        uint32_t textureDimension;  // 0: no texture; 4: 2D; 5: 2D array
        bool sampler;
        const char* output;
    };
    const Case cases[] = {
        {0, true, false, 0, false, "SV_Target"}, {1, true, false, 4, true, "SV_Target"},
        {2, true, false, 4, true, "SV_Target"},  {3, true, false, 4, true, "SV_Target"},
        {4, true, false, 4, true, "SV_Target"},  {6, false, false, 5, false, "SV_Target"},
        {7, false, false, 4, false, "SV_Depth"}, {8, false, false, 5, false, "SV_Depth"},
        {9, false, true, 4, true, "SV_Target"},
    };
    std::set<std::string> distinct;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        const qmgl::S_SHADER_BYTECODE code = qmgl::Get2DPixelShaderBytecode(c.slot);
        ASSERT_NE(code.bytes, nullptr);
        ASSERT_TRUE(ChecksumMatches(code));
        // Programs told apart by their bytes (CPU stand-ins are keyed by them).
        EXPECT_TRUE(distinct.insert(std::string(code.bytes, code.bytes + code.size)).second);
        Ref<ShaderReflection> reflection = Reflect(code);
        ASSERT_TRUE(reflection);
        EXPECT_EQ(reflection->FindVariable(0, "vATest") != nullptr, c.alphaTest);
        EXPECT_EQ(reflection->FindVariable(0, "gamma") != nullptr, c.gamma);
        const host::gpu::ShaderBindingDesc* texture = reflection->FindBinding("qmglTexture");
        EXPECT_EQ(texture != nullptr, c.textureDimension != 0);
        if (texture != nullptr) {
            EXPECT_EQ(texture->dimension, c.textureDimension);
            EXPECT_EQ(texture->bindPoint, 0u);
        }
        EXPECT_EQ(reflection->FindBinding("qmglSampler") != nullptr, c.sampler);
        ASSERT_EQ(reflection->Outputs().size(), 1u);
        EXPECT_EQ(reflection->Outputs()[0].semanticName, c.output);
    }
    EXPECT_EQ(qmgl::Get2DPixelShaderBytecode(qmgl::k2DCallerPixelShaderSlot).bytes, nullptr);
    EXPECT_EQ(qmgl::Get2DPixelShaderBytecode(qmgl::k2DPixelShaderSlots).bytes, nullptr);
}

}  // namespace
