// The template set's shader packages through the real boot: once the boot
// has handed over, every slot of the shader manager is set up from its file
// and holds the shaders of its class (a pipeline shader, a model slot's three
// shaders and its draw-context slot, a shadow shader and its slot).
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/shader/shader_manager.h"
#include "graphics/shader/shader_package_resource.h"
#include "support/app/scene_flow_rig.h"
#include "system/resource/file_backed_resource.h"

namespace {

// Passes the boot may take over the template content.
constexpr int32_t kBootPasses = 2000;
// Passes for the last packages queued to reach their set-up step.
constexpr int32_t kSetupPasses = 10;

using TemplateShadersTest = testsupport::SceneFlowRig;

TEST_F(TemplateShadersTest, TheBootBuildsEveryShaderPackageOfTheSet)
{
    ASSERT_TRUE(PassUntilScene("out-game load", kBootPasses));
    Passes(kSetupPasses);
    ASSERT_TRUE(Graphics::HasShaderManager());
    uint32_t count = 0;
    const Graphics::ShaderSlotRow* rows = Graphics::GetShaderSlotTable(&count);
    for (uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].path);
        System::GraphicsResource* package = Graphics::GetShaderManagerSlot(i);
        ASSERT_NE(package, nullptr);
        EXPECT_TRUE(package->IsSetUp());
        switch (rows[i].kind) {
        case Graphics::ShaderPackageKind::kPipeline: {
            const auto* plain = dynamic_cast<const Graphics::PlainShaderPackage*>(package);
            ASSERT_NE(plain, nullptr);
            EXPECT_EQ(plain->GetShaderCount(), 1u);
            EXPECT_NE(plain->GetShader(0), nullptr);
            break;
        }
        case Graphics::ShaderPackageKind::kModel: {
            const auto* model = dynamic_cast<const Graphics::ModelShaderPackage*>(package);
            ASSERT_NE(model, nullptr);
            for (uint32_t k = 0; k < 3; ++k)
                EXPECT_NE(model->GetShader(k), nullptr) << "file " << k;
            EXPECT_NE(model->GetSlot(), Graphics::kNoShaderSlot);
            break;
        }
        case Graphics::ShaderPackageKind::kShadow: {
            const auto* shadow = dynamic_cast<const Graphics::ShadowShaderPackage*>(package);
            ASSERT_NE(shadow, nullptr);
            EXPECT_EQ(shadow->GetShaderCount(), 1u);
            EXPECT_NE(shadow->GetShader(0), nullptr);
            EXPECT_NE(shadow->GetSlot(0), Graphics::kNoShaderSlot);
            EXPECT_NE(shadow->GetMapper(), nullptr);
            break;
        }
        case Graphics::ShaderPackageKind::kPostEffect:
            break;
        }
    }
}

}  // namespace
