// Post-effect packages of the template game: one for each post-effect slot
// of the shader manager (in-game, cutscene, monitoring camera). Each holds
// every value and texture the frame's HDR object binds by name, at the size
// it writes, and one pass whose entry draws the scene into a work target
// through a quad vertex program and a pixel program that declares every
// value, so that loading the package and binding the HDR object find all
// they look up.
//
// The in-game package's pass goes on with the game's depth of field: the
// merge writes the blur weight (through its lookup texture, read by
// "smplDofWeight") into the scene copy's alpha, the multiple-target blur
// spreads the copy into the front and back quarter targets, and the
// depth-of-field pass draws them back over the frame. The five lens values
// the HDR object binds by name carry the camera semantics the merge reads
// them by.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "graphics/postfx/hdr_object.h"
#include "graphics/shader/shader_manager.h"
#include "qmgl/postfx/post_effect_constants.h"
#include "qmgl/postfx/qps_format.h"
#include "support/content/template_content.h"
#include "support/postfx/qps_writer.h"
#include "support/shader/shader_container_writer.h"

namespace testsupport {
namespace {

// Type codes of the values: floats 1 x n, three and four rows of four
// floats, a 4-byte integer.
constexpr uint32_t kFloat1 = 22;
constexpr uint32_t kFloat2 = 23;
constexpr uint32_t kFloat4 = 25;
constexpr uint32_t kFloat3x4 = 37;
constexpr uint32_t kInteger1 = 43;
constexpr uint32_t kVectorBytes = 16;
constexpr uint32_t kMatrixBytes = 64;
// Render-target kinds: the scene handed to the run, a work target of the
// package's own.
constexpr uint32_t kSceneTargetKind = 0;
constexpr uint32_t kWorkTargetKind = 3;
// Target 1 is the work target the entry draws into.
constexpr uint16_t kWorkTarget = 1;
// A vertex program every kind of entry shares: the quad without offsets.
constexpr uint32_t kQuadProgramFamily = 4;
constexpr int32_t kQuadProgramKind = 0;
// The package whose pass carries the depth of field.
constexpr char kInGamePackage[] = "/ingame/";
// One float, the type the depth-of-field merge reads the lens values as.
constexpr uint32_t kCameraFloat = 21;
// The lens values the HDR object binds by name, and the semantic of each.
struct CameraValue {
    const char* name;
    const char* semantic;
};
constexpr CameraValue kCameraValues[] = {{"fEyeToAtLength", "CAMERA_PARAM_EYE_TO_AT_LENGTH"},
                                         {"fFov", "CAMERA_PARAM_FOV"},
                                         {"fAperture", "CAMERA_PARAM_APERTURE"},
                                         {"fNear", "CAMERA_PARAM_NEAR"},
                                         {"fFar", "CAMERA_PARAM_FAR"}};
// The merge's lookup texture: 64 depths of one row, in the format the game
// makes 8-bit (11), at a fixed size (no screen scale).
constexpr uint32_t kDofWeightFormat = 11;
constexpr uint32_t kDofWeightTexels = 64;
// The multiple-target blur writes two quarter targets: the front and the
// back of the focus (the HDR object binds them as the first two quarters).
constexpr float kDofQuarterArguments[4] = {2.0f, 0.0f, 1.0f, 0.0f};
// The depth-of-field pass draws over the frame, not into a quarter.
constexpr float kDofPassArguments[4] = {-1.0f, 0.0f, 0.0f, 0.0f};
// Shader binding kinds: a texture and its sampler.
constexpr uint32_t kTextureBinding = 2;
constexpr uint32_t kSamplerBinding = 3;

// The value of a binding of `bytes` bytes: its type code and array length.
QpsParameterSpec ValueParameter(const Graphics::HdrBinding& binding)
{
    QpsParameterSpec parameter(binding.name, "", kFloat4, std::vector<uint8_t>(binding.bytes, 0));
    for (const CameraValue& camera : kCameraValues)
        if (std::strcmp(binding.name, camera.name) == 0) {
            parameter.semantic = camera.semantic;
            parameter.type = kCameraFloat;
            return parameter;
        }
    if (binding.integer)
        parameter.type = kInteger1;
    else if (binding.bytes == kMatrixBytes)
        parameter.type = qmgl::kPostEffectMatrixType;
    else if (binding.bytes == 3 * kVectorBytes)
        parameter.type = kFloat3x4;
    else if (binding.bytes == 2 * sizeof(float))
        parameter.type = kFloat2;
    else if (binding.bytes == sizeof(float))
        parameter.type = kFloat1;
    else if (binding.bytes > kVectorBytes)
        parameter.elementCount = static_cast<uint8_t>(binding.bytes / kVectorBytes);
    return parameter;
}

std::vector<uint8_t> QuadVertexProgram()
{
    ShaderConstantBufferSpec buffer{"cbPostEffectQuad", 2 * kVectorBytes, 0, 0, {}};
    buffer.variables = {ShaderContainerWriter::Float4("g_vPosOffset", 0),
                        ShaderContainerWriter::Float4("g_vTexParam", kVectorBytes)};
    ShaderBindingSpec binding;
    binding.name = buffer.name;
    ShaderSignatureSpec position;
    position.semantic = "POSITION";
    ShaderSignatureSpec texture;
    texture.semantic = "TEXCOORD";
    texture.reg = 1;
    ShaderContainerWriter writer(ShaderKind::Vertex);
    writer.ConstantBuffer(buffer).Binding(binding).Input(position).Input(texture);
    return writer.Build();
}

// Every value binding as a constant of one buffer, at its size.
std::vector<uint8_t> ValuePixelProgram()
{
    ShaderConstantBufferSpec buffer{"cbPostEffectValues", 0, 0, 0, {}};
    const Graphics::HdrBinding* bindings = Graphics::GetHdrBindings();
    for (uint32_t n = 0; n < Graphics::kHdrBindingCount; ++n) {
        if (bindings[n].bytes == 0)
            continue;
        ShaderVariableSpec variable = ShaderContainerWriter::Float4(bindings[n].name, buffer.size);
        variable.size = (bindings[n].bytes + kVectorBytes - 1) / kVectorBytes * kVectorBytes;
        buffer.variables.push_back(variable);
        buffer.size += variable.size;
    }
    ShaderBindingSpec binding;
    binding.name = buffer.name;
    ShaderContainerWriter writer(ShaderKind::Pixel);
    writer.ConstantBuffer(buffer).Binding(binding);
    return writer.Build();
}

// A pixel program that samples each (texture, sampler) pair, at bind points
// 0, 1, ...
std::vector<uint8_t> SamplingPixelProgram(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    ShaderContainerWriter writer(ShaderKind::Pixel);
    for (uint32_t n = 0; n < pairs.size(); ++n) {
        ShaderBindingSpec texture;
        texture.name = pairs[n].first;
        texture.type = kTextureBinding;
        texture.bindPoint = n;
        ShaderBindingSpec sampler;
        sampler.name = pairs[n].second;
        sampler.type = kSamplerBinding;
        sampler.bindPoint = n;
        writer.Binding(texture).Binding(sampler);
    }
    return writer.Build();
}

// One entry of the pass: its functor and arguments, drawn by its own pixel
// program, sampling the named targets.
struct DofEntry {
    const char* name;
    const char* functor;
    const float* arguments;
    std::vector<std::pair<std::string, std::string>> samples;  // {target, sampler}
};

std::vector<uint8_t> PostEffectPackage(bool depthOfField)
{
    QpsWriter w;
    w.Size({});  // the screen
    w.Target({"Scene", "INPUT_SCENE", kSceneTargetKind, 0});
    w.Target({"Work", "", kWorkTargetKind, 0});
    const Graphics::HdrBinding* bindings = Graphics::GetHdrBindings();
    std::vector<uint32_t> values;
    std::vector<std::pair<std::string, uint32_t>> targets;
    for (uint32_t n = 0; n < Graphics::kHdrBindingCount; ++n) {
        if (bindings[n].bytes == 0)
            targets.emplace_back(bindings[n].name, w.Target({bindings[n].name, "", qmgl::kQpsInputTargetKind}));
        else
            values.push_back(w.Parameter(ValueParameter(bindings[n])));
    }
    std::vector<DofEntry> dof;
    if (depthOfField) {
        QpsSizeSpec weight;
        weight.format = kDofWeightFormat;
        weight.baseWidth = kDofWeightTexels;
        weight.baseHeight = 1;
        weight.widthScale = weight.heightScale = 0.0f;
        const uint32_t weightSize = w.Size(weight);
        const uint16_t weightSizeIndex = static_cast<uint16_t>(weightSize);
        targets.emplace_back("texDofWeight",
                             w.Target({"texDofWeight", "", qmgl::kQpsInputTargetKind, weightSizeIndex}));
        dof = {{"DofMerge", "Tarq5PostEffectFunctorDOFMerge", nullptr, {{"texDofWeight", "smplDofWeight"}}},
               {"DofQuarters", "Tarq5PostEffectFunctorDofMRT", kDofQuarterArguments, {{"texDOFScene", "smplDOFScene"}}},
               {"DofPass", "PostEffectFunctorDOFPass", kDofPassArguments,
                {{"texDOFScene", "smplDOFScene"},
                 {"texDownScale4x4Front", "smplDownScale4x4Front"},
                 {"texBlurFront", "smplBlurFront"}}}};
    }
    w.Pass({"Main", static_cast<uint16_t>(1 + dof.size())});
    QpsEntryStateSpec state;
    state.functor = "PostEffectFunctorDefault";
    state.target = kWorkTarget;
    w.EntryState(state);
    w.Entry(QpsEntrySpec("Draw", 0));
    for (const uint32_t parameter : values)
        w.UseParameter(0, parameter, {0});
    w.PixelShader(ValuePixelProgram());
    // Samplers are told apart by name: an entry that samples a target
    // another entry samples shares its sampler record.
    std::vector<std::pair<std::string, uint32_t>> samplers;
    for (uint32_t k = 0; k < dof.size(); ++k) {
        QpsEntryStateSpec dofState;
        dofState.functor = dof[k].functor;
        if (dof[k].arguments != nullptr)
            std::memcpy(dofState.arguments, dof[k].arguments, sizeof(dofState.arguments));
        QpsEntrySpec entry(dof[k].name, static_cast<uint16_t>(w.EntryState(dofState)));
        entry.pixelShader = w.PixelShader(SamplingPixelProgram(dof[k].samples));
        w.Entry(entry);
        for (const auto& [target, name] : dof[k].samples) {
            uint32_t sampler = UINT32_MAX;
            for (const auto& known : samplers)
                if (known.first == name)
                    sampler = known.second;
            if (sampler == UINT32_MAX) {
                uint32_t source = 0;
                for (const auto& known : targets)
                    if (known.first == target)
                        source = known.second;
                sampler = w.Sampler({name, "", source});
                samplers.emplace_back(name, sampler);
            }
            w.UseSampler(0, sampler, {k + 1});
        }
    }
    w.VertexProgram({kQuadProgramFamily, kQuadProgramKind, QuadVertexProgram()});
    return w.Build();
}

}  // namespace

void TemplateContent::WritePostEffectPackages()
{
    uint32_t count = 0;
    const Graphics::ShaderSlotRow* rows = Graphics::GetShaderSlotTable(&count);
    for (uint32_t i = 0; i < count; ++i)
        if (rows[i].kind == Graphics::ShaderPackageKind::kPostEffect)
            Write(rows[i].path, PostEffectPackage(std::strstr(rows[i].path, kInGamePackage) != nullptr));
}

}  // namespace testsupport
