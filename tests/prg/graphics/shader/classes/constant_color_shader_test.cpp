// The constant colour shader's stencil rule: Begin clears stencil bits 6-7
// where the draw passes the depth test, End puts the previous state back,
// and a state that already matches the rule is left as it is.
#include "graphics/shader/classes/constant_color_shader.h"

#include <gtest/gtest.h>

#include "../../game_shader_test_rig.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "qmgl/device/context/graphics_context.h"
#include "qmgl/device/graphics_device.h"

namespace {

using shadertest::ShaderRig;
using Constant = Graphics::ConstantColorShader;

struct ConstantRig {
    qmgl::CShaderAccessoryRegistryScope creators;
    ShaderRig rig;
    Constant* shader = nullptr;
    ConstantRig()
    {
        rig.Load(accessorytest::MinimalSpec());
        shader = gameshadertest::Create<Constant>(rig, "Graphics::ShaderExtension<Graphics::ConstantColorShader>");
        EXPECT_NE(shader, nullptr);
    }
    ~ConstantRig()
    {
        if (shader != nullptr)
            shader->ReleaseReference();
    }
    qmgl::CGraphicsContext& Context() { return *rig.Device(); }
};

void SetRule(qmgl::CGraphicsContext& context)
{
    context.SetStencilEnable(true);
    context.SetStencilWriteMask(0xC0);
    context.SetStencilOperations(0, 0, 2);
    context.SetStencilFunction(qmgl::kCompareAlways, 0, 0xC0);
}

TEST(ConstantColorShader, BeginSetsTheStencilRuleAndEndRestoresTheState)
{
    ConstantRig c;
    ASSERT_NE(c.shader, nullptr);
    qmgl::CGraphicsContext& context = c.Context();
    context.SetStencilEnable(false);
    context.SetStencilWriteMask(0x0F);
    context.SetStencilOperations(1, 3, 4);
    context.SetStencilFunction(qmgl::kCompareEqual, 5, 0x3F);
    const uint64_t before = context.GetDepthStencilKey();

    ASSERT_TRUE(c.shader->Begin());
    EXPECT_TRUE(context.IsStencilEnabled());
    EXPECT_EQ(context.GetStencilWriteMask(), 0xC0u);
    EXPECT_EQ(context.GetStencilOperation(0), 0u) << "keep on stencil fail";
    EXPECT_EQ(context.GetStencilOperation(1), 0u) << "keep on depth fail";
    EXPECT_EQ(context.GetStencilOperation(2), 2u) << "replace on pass";
    EXPECT_EQ(context.GetStencilFunction(), static_cast<uint32_t>(qmgl::kCompareAlways));
    EXPECT_EQ(context.GetStencilReference(), 0u);
    EXPECT_EQ(context.GetStencilReadMask(), 0xC0u);
    c.shader->End();
    EXPECT_EQ(context.GetDepthStencilKey(), before);
    EXPECT_EQ(context.GetStencilReference(), 5u);
    EXPECT_FALSE(context.IsStencilEnabled());
}

TEST(ConstantColorShader, AMatchingStateIsLeftAlone)
{
    ConstantRig c;
    ASSERT_NE(c.shader, nullptr);
    qmgl::CGraphicsContext& context = c.Context();
    SetRule(context);
    const uint64_t key = context.GetDepthStencilKey();
    const uint32_t dirty = context.GetDirtyFlags();
    ASSERT_TRUE(c.shader->Begin());
    EXPECT_EQ(context.GetDepthStencilKey(), key);
    EXPECT_EQ(context.GetDirtyFlags(), dirty) << "nothing recorded";
    c.shader->End();
    EXPECT_EQ(context.GetDepthStencilKey(), key);
    EXPECT_EQ(context.GetStencilReference(), 0u);
}

}  // namespace
