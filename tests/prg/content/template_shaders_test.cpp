// The template set's shader packages through the real boot: once the game
// has set up every slot of the shader manager, the device has its layout
// shader with a pass for every mode, each post-effect slot holds an
// instance whose parameters take every value and texture the HDR object
// binds, each shader slot holds the shaders
// of its class (a pipeline shader, a model slot's three shaders and its
// draw-context slot, a shadow shader with its mapper and slot), and every
// parameter those shaders bind finds its constant in the program that uses
// it; each of those shaders carries its class's hook record, so that a
// drawn model reaches its per-object binder, and the shaders of a player's
// skin, clothes and hair take the wet look the player's update writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <initializer_list>
#include <string>
#include <vector>

#include "graphics/postfx/hdr_object.h"
#include "character/model/factory_model_operations.h"
#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/model/game_model_object.h"
#include "graphics/model/submesh_parameters.h"
#include "graphics/model/submesh_uploads.h"
#include "graphics/model/model_operation_table.h"
#include "graphics/model/wet_costume.h"
#include "graphics/shader/classes/game_shader_classes.h"
#include "graphics/shader/shader_binders.h"
#include "graphics/shader/shader_extension.h"
#include "graphics/shader/shader_hook_table.h"
#include "graphics/shader/shader_manager.h"
#include "graphics/shader/shader_package_resource.h"
#include "qmgl/core/name_hash.h"
#include "qmgl/model/draw/draw_context.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/g1m/g1m_records.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/shader/accessory/gbuffer_type_registry.h"
#include "qmgl/scl/shader/layout_shader.h"
#include "qmgl/scl/shader/layout_shader_registry.h"
#include "qmgl/shader/parameter/program_binding_table.h"
#include "qmgl/shader/parameter/shader_parameter_fields.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"
#include "support/app/scene_flow_rig.h"
#include "support/content/characters/template_models.h"
#include "support/content/world/template_stage_layout.h"
#include "support/file/file_image.h"
#include "support/model/g1m_model_fixture.h"
#include "support/recording_allocator.h"
#include "system/resource/file/file_backed_resource.h"
#include "system/resource/model_package_resource.h"
#include "system/resource/post_effect_resources.h"

namespace {

// Passes the boot may take to set up every slot of the template content.
constexpr int32_t kShaderBootPasses = 2000;
// The vertex and pixel stages, the only ones the files have programs for.
constexpr uint32_t kBoundStages = 2;

class TemplateShadersTest : public testsupport::SceneFlowRig {
protected:
    void BootEverySlot();
};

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

// A package's shader: bound, and its file holds the hook record the
// package wrote for it.
void ExpectPackageShader(const qmgl::CShader* shader, const std::string& what)
{
    ExpectBound(shader, what);
    if (shader != nullptr) {
        EXPECT_NE(Graphics::FindShaderHookTable(shader), nullptr) << what << "'s file holds no hook record";
    }
}


void TemplateShadersTest::BootEverySlot()
{
    for (int32_t pass = 0; pass < kShaderBootPasses && !EverySlotSetUp(); ++pass) {
        ASSERT_TRUE(Pass()) << "the flow ended in the boot";
    }
    ASSERT_TRUE(EverySlotSetUp()) << "not every slot was set up within " << kShaderBootPasses << " passes";
}

// The first shader of the model package a material's shader name loads.
qmgl::CShader* MaterialShader(const std::string& name)
{
    const std::string path = "RES:/shader/" + name + "/" + name + ".gspk";
    uint32_t count = 0;
    const Graphics::ShaderSlotRow* rows = Graphics::GetShaderSlotTable(&count);
    for (uint32_t i = 0; i < count; ++i) {
        if (rows[i].path == path) {
            const auto* model = dynamic_cast<const Graphics::ModelShaderPackage*>(Graphics::GetShaderManagerSlot(i));
            return model != nullptr ? model->GetShader(0) : nullptr;
        }
    }
    return nullptr;
}

float ParameterX(const qmgl::CShader& shader, const char* name, int component)
{
    const qmgl::CShaderParameterSet* set = shader.GetOwnSet();
    const int32_t index = set->FindParameter(name);
    EXPECT_GE(index, 0) << name;
    if (index < 0)
        return -1.0f;
    float v[4] = {};
    std::memcpy(v, qmgl::CShaderParameterSet::ValueData(set->Records()[index]), sizeof(float) * (component + 1));
    return v[component];
}

TEST_F(TemplateShadersTest, EveryShaderOfTheSetIsCreatedAndBindsEveryParameter)
{
    ASSERT_NO_FATAL_FAILURE(BootEverySlot());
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
            ExpectPackageShader(plain->GetShader(0), "the shader");
            break;
        }
        case Graphics::ShaderPackageKind::kModel: {
            const auto* model = dynamic_cast<const Graphics::ModelShaderPackage*>(package);
            ASSERT_NE(model, nullptr);
            for (uint32_t k = 0; k < 3; ++k)
                ExpectPackageShader(model->GetShader(k), "file " + std::to_string(k));
            EXPECT_NE(model->GetSlot(), Graphics::kNoShaderSlot);
            break;
        }
        case Graphics::ShaderPackageKind::kShadow: {
            const auto* shadow = dynamic_cast<const Graphics::ShadowShaderPackage*>(package);
            ASSERT_NE(shadow, nullptr);
            ASSERT_EQ(shadow->GetShaderCount(), 1u);
            ExpectPackageShader(shadow->GetShader(0), "the shader");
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

// A player's materials drawn on a model whose wet look the player's
// update wrote: the draw's binder call gives the skin, clothes and hair
// shaders her wetness, and applying them puts it in their constants.
TEST_F(TemplateShadersTest, APlayersMaterialsTakeHerWetLookWhenDrawn)
{
    ASSERT_NO_FATAL_FAILURE(BootEverySlot());
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* data = testsupport::LoadModelImage(testsupport::JointModelFile(1), &allocator);
    ASSERT_NE(data, nullptr);
    Graphics::ModelObjectHandle model = Graphics::CreateModelObject(&allocator, data, nullptr, nullptr, nullptr);
    ASSERT_NE(model.object, nullptr);
    const int32_t kind = model.control->getKind(model.object);
    constexpr float kWetness = 0.75f;
    Graphics::WetnessParameterWriters[kind](Graphics::WetLook{kWetness, false}, model.object,
                                            Graphics::GetFactoryModelOperations(kind));

    namespace tm = testsupport::template_models;
    auto* skin = dynamic_cast<Graphics::ShaderExtension<Graphics::CTarq5SkinWet00Shader>*>(
        MaterialShader(tm::kSkinShader));
    auto* clothes = dynamic_cast<Graphics::ShaderExtension<Graphics::CTarq5ClothWet01Shader>*>(
        MaterialShader(tm::kClothesShader));
    auto* hair = dynamic_cast<Graphics::ShaderExtension<Graphics::HairWet00Shader>*>(
        MaterialShader(tm::kWetHairShader));
    ASSERT_NE(skin, nullptr) << "the skin's package makes the wet skin class";
    ASSERT_NE(clothes, nullptr) << "the clothes' package makes the wet cloth class";
    ASSERT_NE(hair, nullptr) << "the wet hair's package makes the wet hair class";
    EXPECT_NE(dynamic_cast<Graphics::ShaderExtension<Graphics::CTarq5HairShader>*>(MaterialShader(tm::kHairShader)),
              nullptr);
    for (qmgl::CShader* shader : std::initializer_list<qmgl::CShader*>{skin, clothes, hair})
        Graphics::BindShaderObject(shader, nullptr, nullptr, model.object);
    EXPECT_EQ(skin->dropWetRate, kWetness);
    EXPECT_EQ(clothes->wetRate, kWetness);
    EXPECT_TRUE(hair->IsWetDirty());

    for (qmgl::CShader* shader : std::initializer_list<qmgl::CShader*>{skin, clothes, hair}) {
        shader->GetOwnSet()->m_useMask = ~0ull;
        shader->ApplyParameters();
    }
    EXPECT_EQ(ParameterX(*skin, "vDropSdwColorScale", 3), kWetness);
    EXPECT_EQ(ParameterX(*clothes, "vWetBlendRate", 3), kWetness);
    EXPECT_EQ(ParameterX(*hair, "vWetParam", 3), kWetness);
    // Her skin is rim lit: the rim vector is built from the accessory's
    // scalars (2 and 2 from its initialisation).
    EXPECT_EQ(ParameterX(*skin, "cRim", 0), 2.0f);
    EXPECT_EQ(ParameterX(*skin, "cRim", 3), 2.0f);
    Graphics::DestroyModelObject(&model);
    data->ReleaseReference();
}

// Room A's stain as the stage's model package holds it: binding the room's
// model to a draw context that holds the stain's shader gives its material's
// values their handles, and drawing the stain hands them to the shader, whose
// blend accessory then blends it by subtraction with the material's depth
// bias, where an empty material left the ordinary blend and no bias.
TEST_F(TemplateShadersTest, TheStainsMaterialValuesReachItsBlendWhenDrawn)
{
    ASSERT_NO_FATAL_FAILURE(BootEverySlot());
    constexpr char kStain[] = "STD_FbN";
    constexpr uint32_t kSubtractByAlpha = 0x00114422;  // blend type 3
    constexpr float kStainBias = -1.0f;
    constexpr uint32_t kRoomAEntry = 4;  // after the shared slot, the door, the mirror and the pool
    qmgl::CShader* stain = MaterialShader(kStain);
    ASSERT_NE(stain, nullptr);
    qmgl::CGraphicsDevice* device = qmgl::CGraphicsDevice::GetProcessDevice();
    testsupport::RecordingAllocator allocator;
    qmgl::CDrawContext* context = qmgl::CDrawContext::Create(device, &allocator);
    ASSERT_NE(context, nullptr);
    context->SetShader(0, stain);
    context->SetShaderName(0, kStain);

    const std::string path = std::string("stage/") + testsupport::template_stage::kFolder + "/" +
                             testsupport::template_stage::kFolder + ".gmpk";
    std::ifstream in(ResourceFolder() + "/" + path, std::ios::binary);
    System::ModelPackageResource package(path.c_str(), &allocator);
    testsupport::GiveImage(&package, &allocator,
                           std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    package.Build(device, context);
    ASSERT_GT(package.GetEntryCount(), kRoomAEntry);
    qmgl::CG1MModel* room = package.GetEntry(kRoomAEntry)->model;
    ASSERT_NE(room, nullptr);
    const qmgl::S_G1M_MESH_GROUP* main = room->GetMeshGroups()->firstGroup[0][0];
    const qmgl::S_G1M_MESH* entry = nullptr;
    for (uint32_t e = 0; e < main->countA + main->countB; ++e)
        if (main->Entries()[e]->nameHash == qmgl::HashName(kStain, 16))
            entry = main->Entries()[e];
    ASSERT_NE(entry, nullptr) << "room A has no stain";
    ASSERT_EQ(entry->shaderSlot, 0) << "the stain is bound to its shader's slot";

    Graphics::ModelObjectHandle model = Graphics::CreateModelObject(&allocator, room, nullptr, nullptr, nullptr);
    ASSERT_NE(model.object, nullptr);
    Graphics::CustomPrimitive part;
    part.record = entry;
    Graphics::CoordinatorDrawRecord record;
    record.model = model.object;
    Graphics::CoordinatorDrawState state;
    const uint64_t before = Graphics::GetMaterialValuesSet();
    ASSERT_TRUE(stain->Begin());
    Graphics::DrawPrimitiveSubmeshes(context, stain, Graphics::PrimitiveEntry{&part, &record}, state);
    EXPECT_EQ(Graphics::GetMaterialValuesSet() - before, 2u) << "its blend type and its depth bias";
    EXPECT_EQ(device->GetBlendFunction(0), kSubtractByAlpha);
    EXPECT_EQ(device->GetDepthBiasConstant(), kStainBias);
    stain->End();
    Graphics::DestroyModelObject(&model);
    context->SetShader(0, nullptr);
    context->ReleaseReference();
}

int32_t ParameterInt(const qmgl::CShader& shader, const char* name)
{
    const qmgl::CShaderParameterSet* set = shader.GetOwnSet();
    const int32_t index = set->FindParameter(name);
    EXPECT_GE(index, 0) << name;
    int32_t value = -1;
    if (index >= 0)
        std::memcpy(&value, qmgl::CShaderParameterSet::ValueData(set->Records()[index]), sizeof(value));
    return value;
}

// The opaque materials' shaders write the G-buffer: making them recorded
// their type in the renderer's table (three colour targets), and each
// apply before a draw hands the shader the next draw id; the forward ones
// carry no such accessory. The camera-facing cards' shaders carry the
// billboard of their kind, bound and initialised as their file names it.
TEST_F(TemplateShadersTest, OpaqueMaterialsWriteTheGBufferAndCardsFaceTheCamera)
{
    ASSERT_NO_FATAL_FAILURE(BootEverySlot());
    constexpr int32_t kTemplateGBufferType = 1;
    const qmgl::S_GBUFFER_TYPE_RECORD* record = qmgl::GetGBufferTypeRegistry()->Find(&kTemplateGBufferType);
    ASSERT_NE(record, nullptr) << "no template shader recorded its G-buffer type";
    EXPECT_EQ(record->mrtCount, 3);
    EXPECT_EQ(record->depthInMrt, 0);

    namespace tm = testsupport::template_models;
    qmgl::CShader* opaque = MaterialShader(tm::kOpaqueShader);
    ASSERT_NE(opaque, nullptr);
    EXPECT_NE(opaque->FindAccessory("GBuffer"), nullptr);
    ASSERT_NE(MaterialShader("STD_FbN"), nullptr);
    EXPECT_EQ(MaterialShader("STD_FbN")->FindAccessory("GBuffer"), nullptr) << "a forward material";
    opaque->GetOwnSet()->m_useMask = ~0ull;
    opaque->ApplyParameters();
    const int32_t first = ParameterInt(*opaque, "drawID");
    opaque->ApplyParameters();
    EXPECT_EQ(ParameterInt(*opaque, "drawID"), (first + 1) % 256) << "each apply takes the next draw id";

    for (const char* card : {"CNS_At", "TRCP_AtNRc", "STD_AtT0"}) {
        SCOPED_TRACE(card);
        qmgl::CShader* shader = MaterialShader(card);
        ASSERT_NE(shader, nullptr);
        EXPECT_NE(shader->FindAccessory("Billboard"), nullptr);
        EXPECT_GE(shader->GetOwnSet()->FindParameter("mBbL2P"), 0);
    }
    // The halo's facing is stepped by the program: its step starts at 3.
    EXPECT_EQ(ParameterX(*MaterialShader("CNS_At"), "BbStep", 3), 3.0f);
    EXPECT_EQ(ParameterX(*MaterialShader("CNS_At"), "BbScl", 0), 1.0f);
}

}  // namespace
