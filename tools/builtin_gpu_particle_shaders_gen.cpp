// Writes libs/qmgl/effect/gpu/gpu_particle_programs.cpp: the 29 compiled-shader
// containers of the GPU particle manager's compute shaders (see
// gpu_particle_programs.h), built with the test fixtures' container writer.
// They carry the constant names and types, the constant buffers, the
// resource slots and the thread-group sizes the particle types rely on;
// there is no CPU program behind them, so they are never executed.
//   builtin_gpu_particle_shaders_gen OUTPUT        writes the source file
//   builtin_gpu_particle_shaders_gen --check FILE  exits 1 when FILE differs from it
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
constexpr uint32_t kBindTexture = 2;
constexpr uint32_t kBindSampler = 3;
constexpr uint32_t kBindReadWriteTyped = 4;
constexpr uint32_t kBindBytes = 7;
constexpr uint32_t kBindReadWriteBytes = 8;
constexpr uint32_t kReturnFloat = 5;
constexpr uint32_t kReturnMixed = 6;
constexpr uint32_t kReturnUint = 4;
constexpr uint32_t kDimensionBuffer = 1;
constexpr uint32_t kDimensionTexture2D = 4;
constexpr uint32_t kDimensionTexture3D = 8;
constexpr uint32_t kNoSampleCount = 0xFFFFFFFFu;
constexpr uint16_t kTypeUint = 19;
constexpr uint16_t kTypeFloat = 3;
constexpr uint16_t kClassScalar = 0;
constexpr uint16_t kClassVector = 1;
constexpr uint16_t kClassMatrixColumns = 3;

// A constant: its element type, its columns (4 x 4 for a matrix) and an
// array length (0: not an array). Each element starts a 16-byte row.
struct Constant {
    const char* name;
    uint16_t type;
    uint16_t columns;
    uint16_t elements = 0;
    bool matrix = false;
};

Constant U(const char* name, uint16_t columns = 1) { return {name, kTypeUint, columns}; }
Constant F(const char* name, uint16_t columns = 1, uint16_t elements = 0)
{
    return {name, kTypeFloat, columns, elements};
}
Constant M(const char* name) { return {name, kTypeFloat, 4, 0, true}; }

struct Buffer {
    const char* name;
    uint32_t slot;
    std::vector<Constant> constants;
};

// A bound resource: kind (bind type), slot and the dimension it reads.
struct Resource {
    const char* name;
    uint32_t type;
    uint32_t slot;
    uint32_t dimension = kDimensionBuffer;
};

struct Program {
    std::string name;
    std::vector<Buffer> buffers;
    std::vector<Resource> resources;
    uint32_t groupThreads;
};

Resource Raw(const char* name, uint32_t slot) { return {name, kBindBytes, slot}; }
Resource RawView(const char* name, uint32_t slot) { return {name, kBindReadWriteBytes, slot}; }
Resource Texture(const char* name, uint32_t slot, uint32_t dimension = kDimensionTexture2D)
{
    return {name, kBindTexture, slot, dimension};
}
Resource Sampler(const char* name, uint32_t slot) { return {name, kBindSampler, slot, 0}; }

const Resource kEffectObjects = Raw("EffectObjectBuffer", 0);
const Resource kParticles = RawView("ParticleBuffer", 0);
const Resource kPermutation = Texture("_permutation_table", 125, kDimensionBuffer);
const Resource kValueNoise = Texture("_tableValueNoise", 126, kDimensionBuffer);
const Resource kVectorNoise = Texture("_tableVectorNoise", 127, kDimensionBuffer);

const char* const kTypeNames[] = {"01", "2", "7"};

std::vector<Program> Programs()
{
    const std::vector<Constant> emit = {U("nMaxParticleNum"),         U("nCreateNum"),     U("nStartIndex"),
                                        U("nSourceAddress"),          U("nFactoryAddress"), U("nParticleManagerAddress"),
                                        U("nRandomNumber")};
    std::vector<Constant> emitMain = emit;
    for (const Constant& c : {U("nMaxMainParticleNum"), U("nMainParticleManagerAddress"), U("nCounterOffset"),
                              F("fProbability")})
        emitMain.push_back(c);
    const std::vector<Constant> screenEmit = {
        U("nMaxParticleNum"),  U("nCounterOffset"),   U("vScreenSize", 2),        F("vRecipScreenSize", 2),
        F("fProbabilityScale"), U("nSourceAddress"), U("nFactoryAddress"),      U("nParticleManagerAddress"),
        M("matC2W"),           U("nDepthFormat"),     F("vDDot", 4),              F("vDPort", 4),
        U("nRandomNumber")};
    const std::vector<Constant> updateHead = {U("nMaxParticleNum"), F("dt"), U("nParticleManagerAddress")};
    const Buffer camera = {"CameraConstBuf", 1, {F("vViewZ", 4), F("fFadeParam", 4), F("fAlphaScaleParam", 4)}};
    const Buffer volume = {"VolumeFieldConstBuf", 2, {F("vVolumeFieldAabbScale", 4), F("vVolumeFieldAabbOffset", 4)}};
    const std::vector<Constant> vertexHead = {U("nMaxParticleNum"), U("nIndirectOffset"), M("matW2C"),
                                              F("vecCameraClipScale", 2), M("matLookAt")};

    std::vector<Program> programs;
    programs.push_back({"initialize",
                        {{"$Globals", 0, {U("nMaxParticleNum"), U("nCounterOffset"), {"prototype", kTypeUint, 4, 2}}}},
                        {kParticles},
                        64});
    for (const char* type : kTypeNames)
        programs.push_back({std::string("emit") + type, {{"$Globals", 0, emit}}, {kEffectObjects, kPermutation, kParticles}, 64});
    for (const char* type : {"10", "11"})
        programs.push_back({std::string("emit") + type,
                            {{"$Globals", 0, emitMain}},
                            {kEffectObjects, Raw("MainParticleBuffer", 1), kParticles},
                            64});
    for (const char* type : kTypeNames)
        programs.push_back({std::string("screenEmit") + type,
                            {{"$Globals", 0, screenEmit}},
                            {kEffectObjects, Texture("texSource", 1), Sampler("smplSource", 1), Texture("texDepth", 2),
                             Sampler("smplDepth", 2), kPermutation, kParticles},
                            64});
    for (const char* type : {"10", "11"}) {
        std::vector<Constant> head = updateHead;
        head.push_back(U("nMaxMainParticleNum"));
        head.push_back(U("nMainParticleManagerAddress"));
        programs.push_back({std::string("mainUpdate") + type,
                            {{"$Globals", 0, head}, camera},
                            {kEffectObjects, Raw("MainParticleBuffer", 1), kPermutation, kValueNoise, kParticles},
                            64});
    }
    for (const char* type : kTypeNames)
        programs.push_back({std::string("updateCamera") + type,
                            {{"$Globals", 0, updateHead}, camera},
                            {kEffectObjects, kPermutation, kValueNoise, kParticles},
                            64});
    for (const char* type : kTypeNames)
        programs.push_back({std::string("updateVolumeField") + type,
                            {{"$Globals", 0, updateHead}, volume},
                            {kEffectObjects, Texture("texVolumeField", 2, kDimensionTexture3D),
                             Sampler("smplVolumeField", 2), kPermutation, kValueNoise, kVectorNoise, kParticles,
                             {"ParticleCountBuffer", kBindReadWriteTyped, 1}},
                            64});
    for (const char* type : kTypeNames)
        programs.push_back({std::string("updateSimple") + type, {{"$Globals", 0, updateHead}}, {kEffectObjects, kParticles}, 64});
    programs.push_back({"depthCollision",
                        {{"$Globals",
                          0,
                          {U("nMaxParticleNum"), F("dt"), U("nParticleManagerAddress"), M("matW2V"), M("matV2W"),
                           M("matW2C"), F("vDDot", 4), U("nDepthFormat"), U("nNormalFormat"), U("nTexSize", 2)}}},
                        {kEffectObjects, Texture("texDepth", 1), Texture("texNormal", 2), kParticles},
                        64});
    programs.push_back(
        {"indirectArgs", {{"$Globals", 0, {U("nIndirectOffset", 2), U("nMeshData", 3)}}}, {kParticles}, 1});
    struct VertexBuild {
        const char* type;
        std::vector<Constant> tail;
    };
    for (const VertexBuild& build :
         {VertexBuild{"0",
                      {F("clrSpriteNormal", 4), F("clrSpriteTangent", 4), F("clrSpriteVolumeNormal", 4, 4),
                       F("clrSpriteVolumeNormal2", 4, 4), F("clrSpriteDir", 4, 2)}},
          VertexBuild{"1", {F("clrSpriteNormal", 4)}}, VertexBuild{"2", {}},
          VertexBuild{"7", {U("nInstanceNum"), F("vecBounding", 4)}}}) {
        std::vector<Constant> constants = vertexHead;
        constants.insert(constants.end(), build.tail.begin(), build.tail.end());
        programs.push_back({std::string("vertexBuild") + build.type,
                            {{"$Globals", 0, constants}},
                            {RawView("VertexBuffer", 0), RawView("ParticleBuffer", 1)},
                            32});
    }
    for (const char* type : {"10", "11"})
        programs.push_back({std::string("light") + type,
                            {{"$Globals",
                              0,
                              {U("nMaxParticleNum"), U("nParticleManagerAddress"), U("nMaxMainParticleNum"),
                               U("nMainParticleManagerAddress"), U("nExAttrFlags"), U("nExAttrNum"), U("nAttType"),
                               F("fOccRate"), F("vScatterAttr", 2), F("fAutoHDRScaleExposure"), U("nStartIndex")}}},
                            {kEffectObjects, Raw("ParticleBuffer", 1), Raw("MainParticleBuffer", 2),
                             RawView("LightCullingBuffer", 0), RawView("LightAttributeBuffer", 1),
                             RawView("LightExAttributeBuffer", 2), RawView("ScatterAttributeBuffer", 3)},
                            64});
    programs.push_back({"countClear", {}, {{"ParticleCountBuffer", kBindReadWriteTyped, 0}}, 1});
    return programs;
}

ShaderVariableSpec Variable(const Constant& constant, uint32_t offset)
{
    ShaderVariableSpec variable;
    variable.name = constant.name;
    variable.offset = offset;
    variable.variableType = constant.type;
    variable.elements = constant.elements;
    if (constant.matrix) {
        variable.variableClass = kClassMatrixColumns;
        variable.rows = 4;
        variable.columns = 4;
        variable.size = 64;
    } else {
        variable.variableClass = constant.columns == 1 ? kClassScalar : kClassVector;
        variable.rows = 1;
        variable.columns = constant.columns;
        const uint32_t count = constant.elements == 0 ? 1 : constant.elements;
        variable.size = 16 * (count - 1) + 4u * constant.columns;
    }
    return variable;
}

std::vector<uint8_t> Container(const Program& program)
{
    ShaderContainerWriter writer(ShaderKind::Compute, 5, 0);
    writer.Creator("qmgl gpu particle program " + program.name);
    for (const Buffer& buffer : program.buffers) {
        ShaderConstantBufferSpec spec;
        spec.name = buffer.name;
        uint32_t offset = 0;
        for (const Constant& constant : buffer.constants) {
            spec.variables.push_back(Variable(constant, offset));
            const uint32_t rows = constant.matrix ? 4 : (constant.elements == 0 ? 1 : constant.elements);
            offset += 16 * rows;
        }
        spec.size = offset == 0 ? 16 : offset;
        writer.ConstantBuffer(spec);
    }
    for (const Resource& resource : program.resources) {
        ShaderBindingSpec binding;
        binding.name = resource.name;
        binding.type = resource.type;
        binding.bindPoint = resource.slot;
        binding.dimension = resource.dimension;
        if (resource.type == kBindTexture) {
            binding.returnType = kReturnFloat;
            binding.sampleCount = kNoSampleCount;
        } else if (resource.type == kBindReadWriteTyped) {
            binding.returnType = kReturnUint;
            binding.sampleCount = kNoSampleCount;
        } else if (resource.type != kBindSampler) {
            binding.returnType = kReturnMixed;
        }
        writer.Binding(binding);
    }
    for (const Buffer& buffer : program.buffers) {
        ShaderBindingSpec binding;
        binding.name = buffer.name;
        binding.type = kBindConstantBuffer;
        binding.bindPoint = buffer.slot;
        writer.Binding(binding);
    }
    return writer.ThreadGroup(program.groupThreads, 1, 1).Build();
}

std::string Source()
{
    std::ostringstream out;
    out << "// Shader containers of the GPU particle manager's compute shaders (see\n"
           "// gpu_particle_programs.h): their constants, constant buffers, resource\n"
           "// slots and thread groups. Written by\n"
           "// tools/builtin_gpu_particle_shaders_gen.cpp; do not edit by hand.\n"
           "#include \"qmgl/effect/gpu/gpu_particle_programs.h\"\n\n"
           "namespace qmgl {\nnamespace {\n\n";
    const std::vector<Program> programs = Programs();
    for (size_t k = 0; k < programs.size(); ++k) {
        const std::vector<uint8_t> bytes = Container(programs[k]);
        out << "// " << programs[k].name << "\n";
        out << "constexpr uint8_t kGpuParticleProgram" << k << "[" << bytes.size() << "] = {\n";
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
    out << "const S_SHADER_BYTECODE kGpuParticlePrograms[kGpuParticleProgramCount] = {\n";
    for (size_t k = 0; k < programs.size(); ++k)
        out << "    {kGpuParticleProgram" << k << ", sizeof(kGpuParticleProgram" << k << ")},\n";
    out << "};\n\n}  // namespace\n\n"
           "S_SHADER_BYTECODE GetGpuParticleProgramBytecode(uint32_t program)\n{\n"
           "    return program < kGpuParticleProgramCount ? kGpuParticlePrograms[program] : S_SHADER_BYTECODE{nullptr, 0};\n"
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
        std::fprintf(stderr, "%s is not what the generator writes now: run builtin_gpu_particle_shaders_gen %s\n",
                     argv[2], argv[2]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: builtin_gpu_particle_shaders_gen OUTPUT | --check FILE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << source;
    return out.good() ? 0 : 1;
}
