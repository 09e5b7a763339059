// The template set's shader packages through the real boot: once the game
// has set up every slot of the shader manager, the device has its layout
// shader with a pass for every mode, each post-effect slot holds an
// instance whose parameters take every value and texture the HDR object
// binds, each shader slot holds the shaders
// of its class (a pipeline shader, a model slot's three shaders and its
// draw-context slot, a shadow shader with its mapper and slot), and every
// parameter those shaders bind finds its constant in the program that uses
// it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/postfx/hdr_object.h"
#include "graphics/shader/shader_manager.h"
#include "graphics/shader/shader_package_resource.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/scl/shader/layout_shader.h"
#include "qmgl/scl/shader/layout_shader_registry.h"
#include "qmgl/shader/parameter/program_binding_table.h"
#include "qmgl/shader/parameter/shader_parameter_fields.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"
#include "support/app/scene_flow_rig.h"
#include "system/resource/file_backed_resource.h"
#include "system/resource/post_effect_resources.h"

namespace {

// Passes the boot may take to set up every slot of the template content.
constexpr int32_t kShaderBootPasses = 2000;
// The vertex and pixel stages, the only ones the files have programs for.
constexpr uint32_t kBoundStages = 2;

using TemplateShadersTest = testsupport::SceneFlowRig;

const qmgl::scl::CLayoutShader* DeviceLayoutShader()
{
    return qmgl::scl::GetDefaultLayoutShader(qmgl::CGraphicsDevice::GetProcessDevice());
}

// Every slot of the manager set up, and the layout package too.
bool EverySlotSetUp()
{
    if (!Graphics::HasShaderManager() || DeviceLayoutShader() == nullptr)
        return false;
    uint32_t count = 0;
    Graphics::GetShaderSlotTable(&count);
    for (uint32_t i = 0; i < count; ++i) {
        const System::GraphicsResource* package = Graphics::GetShaderManagerSlot(i);
        if (package == nullptr || !package->IsSetUp())
            return false;
    }
    return true;
}

// The names the shader's own and shared sets bind at `stage`, in the order
// of the binding table entries behind the render context's.
std::vector<std::string> BoundNames(const qmgl::CShader& shader, uint32_t stage)
{
    std::vector<std::string> names;
    std::vector<const qmgl::CShaderParameterSet*> sets = {shader.GetOwnSet()};
    for (uint32_t n = 0; n < qmgl::kShaderSharedSets; ++n)
        sets.push_back(shader.GetSharedSet(n));
    for (const qmgl::CShaderParameterSet* set : sets) {
        for (int32_t p = 0; set != nullptr && p < set->GetParameterCount(); ++p)
            if (qmgl::StageSlot(set->Records()[p], stage) >= 0)
                names.emplace_back(set->GetParameterName(p));
    }
    return names;
}

// The parameters of the shader's sets that no program of their stage declares.
std::string UnboundParameters(const qmgl::CShader& shader)
{
    std::string unbound;
    for (uint32_t stage = 0; stage < kBoundStages; ++stage) {
        const std::vector<std::string> names = BoundNames(shader, stage);
        const uint32_t base = static_cast<uint32_t>(shader.GetRenderContext()->GetStageBase(stage, &shader));
        for (uint32_t index = 0; index < shader.GetFile()->GetProgramCount(stage); ++index) {
            const qmgl::S_PROGRAM_BINDING_TABLE* table = shader.GetProgramTable(stage, index);
            if (table == nullptr) {
                unbound += " (stage " + std::to_string(stage) + " has no binding table)";
                continue;
            }
            for (uint32_t j = 0; j < names.size() && base + j < table->entryCount; ++j)
                if (table->Entries()[base + j].location == 0)
                    unbound += " " + names[j];
        }
    }
    return unbound;
}

// The HDR object's bindings the package's parameter set does not take: a
// name it lacks, or a value of another size.
std::string UnboundHdrBindings(qmgl::CPostEffectParameterSet* set)
{
    std::string unbound;
    const Graphics::HdrBinding* bindings = Graphics::GetHdrBindings();
    for (uint32_t n = 0; n < Graphics::kHdrBindingCount; ++n) {
        const int32_t position = set->FindNodeByName(bindings[n].name);
        const std::vector<uint8_t> zeros(bindings[n].bytes, 0);
        const bool taken = bindings[n].bytes == 0 ? set->SetTextureAt(position, nullptr)
                                                  : set->SetValueAt(position, zeros.data(), bindings[n].bytes);
        if (!taken)
            unbound += std::string(" ") + bindings[n].name;
    }
    return unbound;
}

void ExpectBound(const qmgl::CShader* shader, const std::string& what)
{
    ASSERT_NE(shader, nullptr) << what << " was not created";
    EXPECT_EQ(UnboundParameters(*shader), "") << what << " binds parameters its programs lack";
}

TEST_F(TemplateShadersTest, EveryShaderOfTheSetIsCreatedAndBindsEveryParameter)
{
    for (int32_t pass = 0; pass < kShaderBootPasses && !EverySlotSetUp(); ++pass)
        ASSERT_TRUE(Pass()) << "the flow ended in the boot";
    ASSERT_TRUE(EverySlotSetUp()) << "not every slot was set up within " << kShaderBootPasses << " passes";
    {
        const qmgl::scl::CLayoutShader* layout = DeviceLayoutShader();
        ExpectBound(layout, "the device's layout shader");
        EXPECT_EQ(layout->GetPassCount(), qmgl::scl::CLayoutShader::kModeCount) << "a pass for every mode";
    }
    uint32_t count = 0;
    const Graphics::ShaderSlotRow* rows = Graphics::GetShaderSlotTable(&count);
    for (uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(rows[i].path);
        System::GraphicsResource* package = Graphics::GetShaderManagerSlot(i);
        switch (rows[i].kind) {
        case Graphics::ShaderPackageKind::kPipeline: {
            const auto* plain = dynamic_cast<const Graphics::PlainShaderPackage*>(package);
            ASSERT_NE(plain, nullptr);
            ASSERT_EQ(plain->GetShaderCount(), 1u);
            ExpectBound(plain->GetShader(0), "the shader");
            break;
        }
        case Graphics::ShaderPackageKind::kModel: {
            const auto* model = dynamic_cast<const Graphics::ModelShaderPackage*>(package);
            ASSERT_NE(model, nullptr);
            for (uint32_t k = 0; k < 3; ++k)
                ExpectBound(model->GetShader(k), "file " + std::to_string(k));
            EXPECT_NE(model->GetSlot(), Graphics::kNoShaderSlot);
            break;
        }
        case Graphics::ShaderPackageKind::kShadow: {
            const auto* shadow = dynamic_cast<const Graphics::ShadowShaderPackage*>(package);
            ASSERT_NE(shadow, nullptr);
            ASSERT_EQ(shadow->GetShaderCount(), 1u);
            ExpectBound(shadow->GetShader(0), "the shader");
            EXPECT_NE(shadow->GetSlot(0), Graphics::kNoShaderSlot);
            EXPECT_NE(shadow->GetMapper(), nullptr);
            break;
        }
        case Graphics::ShaderPackageKind::kPostEffect: {
            auto* effect = dynamic_cast<System::PostEffectResource*>(package);
            ASSERT_NE(effect, nullptr);
            ASSERT_NE(effect->GetInstance(), nullptr) << "the package did not load as an instance";
            ASSERT_NE(effect->GetParameterSet(), nullptr);
            EXPECT_EQ(UnboundHdrBindings(effect->GetParameterSet()), "");
            break;
        }
        }
    }
}

}  // namespace
