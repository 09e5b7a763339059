// Post-effect packages of the template game: one for each post-effect slot
// of the shader manager (in-game, cutscene, monitoring camera). Each holds
// every value and texture the frame's HDR object binds by name, at the size
// it writes, and one pass whose entry draws the scene into a work target
// through a quad vertex program and a pixel program that declares every
// value, so that loading the package and binding the HDR object find all
// they look up.
#include <cstdint>
#include <string>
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

// The value of a binding of `bytes` bytes: its type code and array length.
QpsParameterSpec ValueParameter(const Graphics::HdrBinding& binding)
{
    QpsParameterSpec parameter(binding.name, "", kFloat4, std::vector<uint8_t>(binding.bytes, 0));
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

std::vector<uint8_t> PostEffectPackage()
{
    QpsWriter w;
    w.Size({});  // the screen
    w.Target({"Scene", "INPUT_SCENE", kSceneTargetKind, 0});
    w.Target({"Work", "", kWorkTargetKind, 0});
    const Graphics::HdrBinding* bindings = Graphics::GetHdrBindings();
    std::vector<uint32_t> values;
    for (uint32_t n = 0; n < Graphics::kHdrBindingCount; ++n) {
        if (bindings[n].bytes == 0)
            w.Target({bindings[n].name, "", qmgl::kQpsInputTargetKind});
        else
            values.push_back(w.Parameter(ValueParameter(bindings[n])));
    }
    w.Pass({"Main", 1});
    QpsEntryStateSpec state;
    state.functor = "PostEffectFunctorDefault";
    state.target = kWorkTarget;
    w.EntryState(state);
    w.Entry(QpsEntrySpec("Draw", 0));
    for (const uint32_t parameter : values)
        w.UseParameter(0, parameter, {0});
    w.PixelShader(ValuePixelProgram());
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
            Write(rows[i].path, PostEffectPackage());
}

}  // namespace testsupport
