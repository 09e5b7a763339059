// Writes libs/qmgl/device/builtin_2d_shaders.cpp: the shader containers of
// the device's 2D programs, built with the test fixtures' container writer,
// so that the table follows the container format whenever it changes.
//   builtin_2d_shaders_gen OUTPUT        writes the source file
//   builtin_2d_shaders_gen --check FILE  exits 1 when FILE differs from it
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

// Binding and signature codes the containers use.
constexpr uint32_t kBindTexture = 2;
constexpr uint32_t kBindSampler = 3;
constexpr uint32_t kReturnFloat = 5;
constexpr uint32_t kDimensionTexture2D = 4;
constexpr uint32_t kDimensionTexture2DArray = 5;
constexpr uint32_t kNoSampleCount = 0xFFFFFFFFu;
constexpr uint32_t kValuePosition = 1;
constexpr uint32_t kValueTarget = 64;
constexpr uint32_t kValueDepth = 65;
constexpr uint32_t kNoRegister = 0xFFFFFFFFu;

// What a pixel program reads besides the interpolated vertex.
enum class Constants { None, AlphaTest, Gamma };
enum class Texture { None, Plain, Array };
enum class Target { Colour, Depth };

struct PixelProgram {
    uint32_t slot;
    Constants constants;
    Texture texture;
    Target target;
};

// Slot 5 has no program: its mode takes the caller's.
const PixelProgram kPixelPrograms[] = {
    {0, Constants::AlphaTest, Texture::None, Target::Colour},
    {1, Constants::AlphaTest, Texture::Plain, Target::Colour},
    {2, Constants::AlphaTest, Texture::Plain, Target::Colour},
    {3, Constants::AlphaTest, Texture::Plain, Target::Colour},
    {4, Constants::AlphaTest, Texture::Plain, Target::Colour},
    {6, Constants::None, Texture::Array, Target::Colour},
    {7, Constants::None, Texture::Plain, Target::Depth},
    {8, Constants::None, Texture::Array, Target::Depth},
    {9, Constants::Gamma, Texture::Plain, Target::Colour},
};

ShaderSignatureSpec Parameter(const char* semantic, uint32_t reg, uint8_t mask, uint32_t systemValue = 0)
{
    ShaderSignatureSpec parameter;
    parameter.semantic = semantic;
    parameter.systemValue = systemValue;
    parameter.reg = reg;
    parameter.mask = mask;
    parameter.readWriteMask = mask;
    return parameter;
}

ShaderBindingSpec Binding(const char* name, uint32_t type)
{
    ShaderBindingSpec binding;
    binding.name = name;
    binding.type = type;
    return binding;
}

// One float4 or one float at `offset` of a constant buffer.
ShaderVariableSpec Variable(const char* name, uint32_t offset, bool vector)
{
    ShaderVariableSpec variable;
    variable.name = name;
    variable.offset = offset;
    variable.size = vector ? 16 : 4;
    variable.variableClass = vector ? 1 : 0;
    variable.columns = vector ? 4 : 1;
    return variable;
}

std::vector<uint8_t> VertexProgram()
{
    ShaderConstantBufferSpec buffer;
    buffer.name = "qmgl2D";
    buffer.size = 32;
    buffer.variables = {Variable("qmglViewport", 0, true), Variable("qmglColorScale", 16, true)};
    return ShaderContainerWriter(ShaderKind::Vertex)
        .Creator("qmgl 2D vertex")
        .ConstantBuffer(buffer)
        .Binding(Binding("qmgl2D", 0))
        .Input(Parameter("POSITION", 0, 0x7))
        .Input(Parameter("COLOR", 1, 0xF))
        .Input(Parameter("TEXCOORD", 2, 0x3))
        .Output(Parameter("SV_Position", 0, 0xF, kValuePosition))
        .Output(Parameter("COLOR", 1, 0xF))
        .Output(Parameter("TEXCOORD", 2, 0x3))
        .Build();
}

std::vector<uint8_t> Build(const PixelProgram& program)
{
    ShaderContainerWriter writer(ShaderKind::Pixel);
    writer.Creator("qmgl 2D pixel " + std::to_string(program.slot));
    if (program.constants != Constants::None) {
        const bool gamma = program.constants == Constants::Gamma;
        ShaderConstantBufferSpec buffer;
        buffer.name = gamma ? "qmglGamma" : "qmglAlphaTest";
        buffer.variables = {Variable(gamma ? "gamma" : "vATest", 0, false)};
        writer.ConstantBuffer(buffer).Binding(Binding(buffer.name.c_str(), 0));
    }
    if (program.texture != Texture::None) {
        // The colour programs sample; the depth copies and the array copy load.
        if (program.target == Target::Colour && program.texture == Texture::Plain)
            writer.Binding(Binding("qmglSampler", kBindSampler));
        ShaderBindingSpec texture = Binding("qmglTexture", kBindTexture);
        texture.returnType = kReturnFloat;
        texture.dimension = program.texture == Texture::Array ? kDimensionTexture2DArray : kDimensionTexture2D;
        texture.sampleCount = kNoSampleCount;
        writer.Binding(texture);
    }
    writer.Input(Parameter("SV_Position", 0, 0xF, kValuePosition))
        .Input(Parameter("COLOR", 1, 0xF))
        .Input(Parameter("TEXCOORD", 2, 0x3));
    if (program.target == Target::Depth)
        writer.Output(Parameter("SV_Depth", kNoRegister, 0x1, kValueDepth));
    else
        writer.Output(Parameter("SV_Target", 0, 0xF, kValueTarget));
    return writer.Build();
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
    out << "// Shader containers of the 2D programs (see builtin_2d_shaders.h): the\n"
           "// resource definitions and signatures the device reflects, and the code\n"
           "// chunk the CPU programs of the GPU stand-in are registered for. Written\n"
           "// by tools/builtin_2d_shaders_gen.cpp; do not edit by hand.\n"
           "#include \"qmgl/device/builtin_2d_shaders.h\"\n\n"
           "namespace qmgl {\nnamespace {\n\n";
    Table(out, "kVertex2D", VertexProgram());
    for (const PixelProgram& program : kPixelPrograms)
        Table(out, "kPixel2D" + std::to_string(program.slot), Build(program));
    out << "template <size_t N>\n"
           "S_SHADER_BYTECODE Of(const uint8_t (&bytes)[N])\n{\n    return {bytes, N};\n}\n\n"
           "}  // namespace\n\n"
           "S_SHADER_BYTECODE Get2DVertexShaderBytecode()\n{\n    return Of(kVertex2D);\n}\n\n"
           "S_SHADER_BYTECODE Get2DPixelShaderBytecode(uint32_t slot)\n{\n    switch (slot) {\n";
    for (const PixelProgram& program : kPixelPrograms)
        out << "    case " << program.slot << ": return Of(kPixel2D" << program.slot << ");\n";
    out << "    default: return {nullptr, 0};\n    }\n}\n\n}  // namespace qmgl\n";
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
        std::fprintf(stderr,
                     "%s is not what the generator writes now: run builtin_2d_shaders_gen %s\n",
                     argv[2], argv[2]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: builtin_2d_shaders_gen OUTPUT | --check FILE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << source;
    return out.good() ? 0 : 1;
}
