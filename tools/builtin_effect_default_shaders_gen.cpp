// Writes libs/qmgl/effect/shader/effect_default_shader_programs.cpp: the shader
// containers of the built-in default effect shader (one vertex program, the
// modulate and the screen pixel programs), built with the test fixtures'
// container writer so that the table follows the container format.
//   builtin_effect_default_shaders_gen OUTPUT        writes the source file
//   builtin_effect_default_shaders_gen --check FILE  exits 1 when FILE differs
// CTest runs the check against the checked-in file.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/shader/shader_container_writer.h"

namespace {

using testsupport::ShaderBindingSpec;
using testsupport::ShaderConstantBufferSpec;
using testsupport::ShaderContainerWriter;
using testsupport::ShaderKind;
using testsupport::ShaderSignatureSpec;
using testsupport::ShaderVariableSpec;

constexpr uint32_t kBindTexture = 2;
constexpr uint32_t kBindSampler = 3;
constexpr uint32_t kReturnFloat = 5;
constexpr uint32_t kDimensionTexture2D = 4;
constexpr uint32_t kNoSampleCount = 0xFFFFFFFFu;
constexpr uint32_t kValuePosition = 1;
constexpr uint32_t kValueTarget = 64;
constexpr uint16_t kClassScalar = 0, kClassVector = 1, kClassMatrixRows = 2;
constexpr uint16_t kTypeBool = 1, kTypeFloat = 3;

ShaderSignatureSpec Parameter(const char* semantic, uint32_t index, uint32_t reg, uint8_t mask,
                              uint32_t systemValue = 0)
{
    ShaderSignatureSpec parameter;
    parameter.semantic = semantic;
    parameter.index = index;
    parameter.systemValue = systemValue;
    parameter.reg = reg;
    parameter.mask = mask;
    parameter.readWriteMask = mask;
    return parameter;
}

ShaderVariableSpec Variable(const char* name, uint32_t offset, uint16_t variableClass, uint16_t type, uint16_t rows,
                            uint16_t columns)
{
    ShaderVariableSpec variable;
    variable.name = name;
    variable.offset = offset;
    variable.size = 4u * rows * columns;
    variable.variableClass = variableClass;
    variable.variableType = type;
    variable.rows = rows;
    variable.columns = columns;
    return variable;
}

ShaderBindingSpec Binding(const char* name, uint32_t type)
{
    ShaderBindingSpec binding;
    binding.name = name;
    binding.type = type;
    if (type == kBindTexture) {
        binding.returnType = kReturnFloat;
        binding.dimension = kDimensionTexture2D;
        binding.sampleCount = kNoSampleCount;
    }
    return binding;
}

std::vector<uint8_t> VertexProgram()
{
    ShaderConstantBufferSpec buffer;
    buffer.name = "$Globals";
    buffer.size = 80;
    buffer.variables = {Variable("bFog0", 0, kClassScalar, kTypeBool, 1, 1),
                        Variable("bFog1", 4, kClassScalar, kTypeBool, 1, 1),
                        Variable("vFog", 8, kClassVector, kTypeFloat, 1, 2),
                        Variable("mLC", 16, kClassMatrixRows, kTypeFloat, 4, 4)};
    return ShaderContainerWriter(ShaderKind::Vertex)
        .Creator("qmgl effect default vertex")
        .ConstantBuffer(buffer)
        .Binding(Binding("$Globals", 0))
        .Input(Parameter("POSITION", 0, 0, 0xF))
        .Input(Parameter("COLOR", 0, 1, 0xF))
        .Input(Parameter("COLOR", 1, 2, 0xF))
        .Input(Parameter("TEXCOORD", 0, 3, 0x3))
        .Output(Parameter("SV_Position", 0, 0, 0xF, kValuePosition))
        .Output(Parameter("COLOR", 0, 1, 0xF))
        .Output(Parameter("TEXCOORD", 0, 2, 0x7))
        .Build();
}

std::vector<uint8_t> PixelProgram(const char* creator)
{
    ShaderConstantBufferSpec buffer;
    buffer.name = "$Globals";
    buffer.size = 16;
    buffer.variables = {Variable("clFog", 0, kClassVector, kTypeFloat, 1, 3)};
    return ShaderContainerWriter(ShaderKind::Pixel)
        .Creator(creator)
        .ConstantBuffer(buffer)
        .Binding(Binding("smp", kBindSampler))
        .Binding(Binding("tex", kBindTexture))
        .Binding(Binding("$Globals", 0))
        .Input(Parameter("SV_Position", 0, 0, 0xF, kValuePosition))
        .Input(Parameter("COLOR", 0, 1, 0xF))
        .Input(Parameter("TEXCOORD", 0, 2, 0x7))
        .Output(Parameter("SV_Target", 0, 0, 0xF, kValueTarget))
        .Build();
}

void Table(std::ostringstream& out, const std::string& name, const std::vector<uint8_t>& bytes)
{
    out << "constexpr uint8_t " << name << "[" << bytes.size() << "] = {\n";
    for (size_t i = 0; i < bytes.size(); i += 16) {
        out << "    ";
        for (size_t j = i; j < bytes.size() && j < i + 16; ++j) {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "0x%02X,", bytes[j]);
            out << hex;
        }
        out << "\n";
    }
    out << "};\n\n";
}

std::string Source()
{
    std::ostringstream out;
    out << "// Shader containers of the default effect shader (see\n"
           "// effect_default_shader.h): the resource definitions and signatures the\n"
           "// device reflects. Written by tools/builtin_effect_default_shaders_gen.cpp;\n"
           "// do not edit by hand.\n"
           "#include \"qmgl/effect/shader/effect_default_shader.h\"\n\n"
           "namespace qmgl {\nnamespace {\n\n";
    Table(out, "kEffectDefaultVertex", VertexProgram());
    Table(out, "kEffectDefaultModulate", PixelProgram("qmgl effect default modulate"));
    Table(out, "kEffectDefaultScreen", PixelProgram("qmgl effect default screen"));
    out << "}  // namespace\n\n"
           "S_EFFECT_SHADER_BYTES GetEffectDefaultProgram(EffectDefaultProgram program)\n{\n"
           "    switch (program) {\n"
           "    case EffectDefaultProgram::kVertex: return {kEffectDefaultVertex, sizeof(kEffectDefaultVertex)};\n"
           "    case EffectDefaultProgram::kModulate: return {kEffectDefaultModulate, sizeof(kEffectDefaultModulate)};\n"
           "    case EffectDefaultProgram::kScreen: return {kEffectDefaultScreen, sizeof(kEffectDefaultScreen)};\n"
           "    }\n    return {nullptr, 0};\n}\n\n}  // namespace qmgl\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string source = Source();
    if (argc == 3 && std::string(argv[1]) == "--check") {
        std::ifstream in(argv[2], std::ios::binary);
        const std::string current((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (current == source)
            return 0;
        std::fprintf(stderr, "%s is not what the generator writes now: run builtin_effect_default_shaders_gen %s\n",
                     argv[2], argv[2]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: builtin_effect_default_shaders_gen OUTPUT | --check FILE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << source;
    return out.good() ? 0 : 1;
}
