// Writes libs/qmgl/model/morph/morph_compute_shader.cpp: the shader container of
// the morph kernel (see morph_compute_shader.h), built with the test
// fixtures' container writer like the device's 2D programs.
//   builtin_morph_shader_gen OUTPUT        writes the source file
//   builtin_morph_shader_gen --check FILE  exits 1 when FILE differs from it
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
using testsupport::ShaderVariableSpec;

// Binding codes the container uses.
constexpr uint32_t kBindConstantBuffer = 0;
constexpr uint32_t kBindTexture = 2;
constexpr uint32_t kBindReadWriteBytes = 8;
constexpr uint32_t kReturnFloat = 5;
constexpr uint32_t kReturnMixed = 6;
constexpr uint32_t kDimensionBuffer = 1;
constexpr uint32_t kVariableTypeInt = 2;
// Threads per group: one vertex each.
constexpr uint32_t kGroupThreads = 64;

ShaderVariableSpec Int(const char* name, uint32_t offset)
{
    ShaderVariableSpec variable;
    variable.name = name;
    variable.offset = offset;
    variable.size = 4;
    variable.variableClass = 0;
    variable.variableType = kVariableTypeInt;
    variable.columns = 1;
    return variable;
}

ShaderBindingSpec Buffer(const char* name, uint32_t type, uint32_t returnType, uint32_t bindPoint)
{
    ShaderBindingSpec binding;
    binding.name = name;
    binding.type = type;
    binding.returnType = returnType;
    binding.dimension = kDimensionBuffer;
    binding.bindPoint = bindPoint;
    return binding;
}

std::vector<uint8_t> MorphKernel()
{
    ShaderConstantBufferSpec constants;
    constants.name = "qmglMorph";
    constants.size = 32;
    constants.variables = {Int("g_numVertex", 0), Int("g_numTarget", 4), Int("g_vertexStride", 8),
                           Int("g_positionOffset", 12), Int("g_normalOffset", 16)};
    ShaderBindingSpec buffer;
    buffer.name = "qmglMorph";
    buffer.type = kBindConstantBuffer;
    return ShaderContainerWriter(ShaderKind::Compute, 5, 0)
        .Creator("qmgl morph kernel")
        .ConstantBuffer(constants)
        .Binding(Buffer("g_basePosBuffer", kBindTexture, kReturnFloat, 0))
        .Binding(Buffer("g_baseNmlBuffer", kBindTexture, kReturnFloat, 1))
        .Binding(Buffer("g_targetPosBuffer", kBindTexture, kReturnFloat, 2))
        .Binding(Buffer("g_targetNmlBuffer", kBindTexture, kReturnFloat, 3))
        .Binding(Buffer("g_blendWeights", kBindTexture, kReturnFloat, 4))
        .Binding(Buffer("g_dstVertexBuffer", kBindReadWriteBytes, kReturnMixed, 0))
        .Binding(buffer)
        .ThreadGroup(kGroupThreads, 1, 1)
        .Build();
}

std::string Source()
{
    const std::vector<uint8_t> bytes = MorphKernel();
    std::ostringstream out;
    out << "// Shader container of the morph kernel (see morph_compute_shader.h): the\n"
           "// resource definitions the device reflects, and the code chunk the CPU\n"
           "// program of the GPU stand-in is registered for. Written by\n"
           "// tools/builtin_morph_shader_gen.cpp; do not edit by hand.\n"
           "#include \"qmgl/model/morph/morph_compute_shader.h\"\n\n"
           "namespace qmgl {\nnamespace {\n\n";
    out << "constexpr uint8_t kMorphKernel[" << bytes.size() << "] = {\n";
    for (size_t i = 0; i < bytes.size(); i += 16) {
        out << "    ";
        for (size_t j = i; j < bytes.size() && j < i + 16; ++j) {
            char hex[8];
            std::snprintf(hex, sizeof(hex), "0x%02X,", bytes[j]);
            out << hex;
        }
        out << "\n";
    }
    out << "};\n\n}  // namespace\n\n"
           "S_SHADER_BYTECODE GetMorphComputeShaderBytecode()\n{\n    return {kMorphKernel, sizeof(kMorphKernel)};\n}\n\n"
           "}  // namespace qmgl\n";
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
        std::fprintf(stderr, "%s is not what the generator writes now: run builtin_morph_shader_gen %s\n", argv[2],
                     argv[2]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: builtin_morph_shader_gen OUTPUT | --check FILE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << source;
    return out.good() ? 0 : 1;
}
