// Writes libs/qmgl/cloth/gpu/cloth_gpu_shaders.cpp: the shader containers of the
// eleven cloth compute kernels (see cloth_gpu_shaders.h), built with the test
// fixtures' container writer like the morph kernel's. Each declares its
// "$Globals" constants and its unordered views; the work itself is done by
// the CPU programs registered for these bytes.
//   builtin_cloth_gpu_shaders_gen OUTPUT        writes the source file
//   builtin_cloth_gpu_shaders_gen --check FILE  exits 1 when FILE differs from it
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

constexpr uint32_t kBindConstantBuffer = 0;
constexpr uint32_t kBindReadWriteStructured = 6;
constexpr uint32_t kBindReadWriteBytes = 8;
constexpr uint32_t kReturnMixed = 6;
constexpr uint32_t kDimensionBuffer = 1;
constexpr uint32_t kVariableTypeUint = 19;
constexpr uint32_t kGroupThreads = 64;

ShaderVariableSpec Uint(const char* name, uint32_t offset)
{
    ShaderVariableSpec variable;
    variable.name = name;
    variable.offset = offset;
    variable.size = 4;
    variable.variableClass = 0;
    variable.variableType = kVariableTypeUint;
    variable.columns = 1;
    return variable;
}

// A view: a structured one gives its element stride, a raw one 0.
struct View {
    const char* name;
    uint32_t stride;
};

struct Kernel {
    const char* name;
    uint32_t constantBytes;
    std::vector<ShaderVariableSpec> constants;
    // Unordered views by register; a null name leaves the register out.
    std::vector<View> views;
};

std::vector<Kernel> Kernels()
{
    using W = ShaderContainerWriter;
    const std::vector<ShaderVariableSpec> constraint = {Uint("constraintNum", 0), W::Float("constraintWeight", 4)};
    const std::vector<ShaderVariableSpec> shape = {W::Matrix("w2l", 0), W::Matrix("l2w", 64), W::Float4("size", 128),
                                                   Uint("vertexNum", 144)};
    const std::vector<View> constraintViews3 = {{"positionBuffer", 0}, {"constraintBuffer", 28}, {"resultBuffer", 0}};
    const std::vector<View> bendViews = {{"positionBuffer", 0}, {"constraintBuffer", 40}, {"resultBuffer", 0}};
    const std::vector<View> applyViews = {
        {"positionBuffer", 0}, {"indexInfoBuffer", 12}, {"resultBuffer", 0}, {"ctrlPointInfoBuffer", 48}};
    const std::vector<View> shapeViews = {{"positionBuffer", 0}, {"ctrlPointInfoBuffer", 48}};
    return {
        {"clothIntegrateCS",
         128,
         {W::Float4("gravity", 0), W::Float4("exforce", 16), W::Float("dt", 32), W::Float("drag", 36),
          Uint("vertexNum", 40), Uint("fixNum", 44), W::Matrix("l2lMatrix", 48), W::Float4("angularVel", 112)},
         {{"positionBuffer", 0},
          {"velocityBuffer", 0},
          {"position0Buffer", 0},
          {"fixPositionBuffer", 0},
          {"normalBuffer", 0},
          {"normal0Buffer", 0},
          {"matrixSetBuffer", 64},
          {"ctrlPointInfoBuffer", 48}}},
        {"clothVelocityNormalCS",
         16,
         {W::Float("dt", 0), Uint("vertexNum", 4)},
         {{"positionBuffer", 0},
          {"prevPositionBuffer", 0},
          {"velocityBuffer", 0},
          {"normalBuffer", 0},
          {"neighborInfoBuffer", 20}}},
        {"clothDistanceCS", 16, constraint, constraintViews3},
        {"clothDistanceApplyCS", 16, {Uint("vertexNum", 0)}, applyViews},
        {"clothBendCS", 16, constraint, bendViews},
        {"clothBendApplyCS", 16, {Uint("vertexNum", 0)}, applyViews},
        {"clothFixDistanceCS", 16, {Uint("constraintNum", 0)}, {{"positionBuffer", 0}, {"constraintBuffer", 12}}},
        {"clothSphereCS", 160, shape, shapeViews},
        {"clothCapsuleCS", 160, shape, shapeViews},
        {"clothBoxCS", 160, shape, shapeViews},
        {"clothSurfaceCS",
         16,
         {W::Float("dt", 0), Uint("vertexNum", 4)},
         {{"positionBuffer", 0}, {"fixPositionBuffer", 0}, {nullptr, 0}, {"neighborInfoBuffer", 20}}},
    };
}

std::vector<uint8_t> Container(const Kernel& kernel)
{
    ShaderConstantBufferSpec constants;
    constants.name = "$Globals";
    constants.size = kernel.constantBytes;
    constants.variables = kernel.constants;
    ShaderContainerWriter writer(ShaderKind::Compute, 5, 0);
    writer.Creator(std::string("qmgl cloth kernel ") + kernel.name).ConstantBuffer(constants);
    for (uint32_t slot = 0; slot < kernel.views.size(); ++slot) {
        const View& view = kernel.views[slot];
        if (view.name == nullptr)
            continue;
        ShaderBindingSpec binding;
        binding.name = view.name;
        binding.type = view.stride == 0 ? kBindReadWriteBytes : kBindReadWriteStructured;
        binding.returnType = kReturnMixed;
        binding.dimension = kDimensionBuffer;
        binding.sampleCount = view.stride;
        binding.bindPoint = slot;
        writer.Binding(binding);
    }
    ShaderBindingSpec globals;
    globals.name = "$Globals";
    globals.type = kBindConstantBuffer;
    return writer.Binding(globals).ThreadGroup(kGroupThreads, 1, 1).Build();
}

std::string Source()
{
    std::ostringstream out;
    out << "// Shader containers of the cloth compute kernels (see cloth_gpu_shaders.h):\n"
           "// the resource definitions the device reflects, and the code chunks the\n"
           "// CPU programs of the GPU stand-in are registered for. Written by\n"
           "// tools/builtin_cloth_gpu_shaders_gen.cpp; do not edit by hand.\n"
           "#include \"qmgl/cloth/gpu/cloth_gpu_shaders.h\"\n\n"
           "namespace qmgl {\nnamespace {\n\n";
    const std::vector<Kernel> kernels = Kernels();
    for (size_t k = 0; k < kernels.size(); ++k) {
        const std::vector<uint8_t> bytes = Container(kernels[k]);
        out << "// " << kernels[k].name << "\n";
        out << "constexpr uint8_t kClothGpuKernel" << k + 1 << "[" << bytes.size() << "] = {\n";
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
    out << "const S_SHADER_BYTECODE kClothGpuKernels[kClothGpuKernelCount] = {\n";
    for (size_t k = 0; k < kernels.size(); ++k)
        out << "    {kClothGpuKernel" << k + 1 << ", sizeof(kClothGpuKernel" << k + 1 << ")},\n";
    out << "};\n\n}  // namespace\n\n"
           "S_SHADER_BYTECODE GetClothGpuShaderBytecode(uint32_t kernel)\n{\n"
           "    return kernel < kClothGpuKernelCount ? kClothGpuKernels[kernel] : S_SHADER_BYTECODE{nullptr, 0};\n"
           "}\n\n"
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
        std::fprintf(stderr, "%s is not what the generator writes now: run builtin_cloth_gpu_shaders_gen %s\n",
                     argv[2], argv[2]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: builtin_cloth_gpu_shaders_gen OUTPUT | --check FILE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << source;
    return out.good() ? 0 : 1;
}
