// Shared by the shader tests: a device with a display list, a counting
// allocator, the render context, shader files built by the writer, shaders
// built in one block the way a creator lays them out, and texture sets of
// real device textures.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/parameter/program_binding_table.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shader_tags.h"
#include "shader_parameter_test_rig.h"
#include "support/recording_allocator.h"
#include "support/shader/shader_container_writer.h"
#include "support/shader/shader_file_writer.h"

namespace shadertest {

// A program whose constant buffer 0 declares `constants` as float4 values at
// 16-byte steps (name, element count; 0 = single value).
inline std::vector<uint8_t> ProgramDeclaring(testsupport::ShaderKind kind,
                                             const std::vector<std::pair<std::string, uint16_t>>& constants)
{
    testsupport::ShaderContainerWriter writer(kind, 5, 0);
    std::vector<testsupport::ShaderVariableSpec> variables;
    uint32_t offset = 0;
    for (const auto& constant : constants) {
        variables.push_back(testsupport::ShaderContainerWriter::Float4(constant.first, offset, constant.second));
        offset += 16 * (constant.second != 0 ? constant.second : 1);
    }
    devicetest::AddConstantBuffer(writer, "cb", offset != 0 ? offset : 16, 0, variables);
    if (kind == testsupport::ShaderKind::Hull)
        writer.ControlPoints(3, 3);
    if (kind == testsupport::ShaderKind::Compute)
        writer.ThreadGroup(8, 1, 1);
    return writer.Build();
}

// The profile codes of the newest profile, stage by stage.
inline void NewestProfiles(testsupport::ShaderFileSpec& spec)
{
    const uint32_t codes[6] = {0x41, 0x10041, 0x20041, 0x40041, 0x80041, 0x100041};
    for (int n = 0; n < 6; ++n)
        spec.profiles[n] = codes[n];
}

// A shader that keeps state blocks apart by their bytes and counts its hooks.
class TestShader : public qmgl::CShader {
public:
    bool IsStateBlockEqual(const void* a, const void* b) const override
    {
        return GetFile() == nullptr || std::memcmp(a, b, GetFile()->GetHeader().stateBlockSize) == 0;
    }
    void OnStateBlockMiss() override { ++misses; }
    void OnPassGroupContinued(int32_t pass) override { continuedPasses.push_back(pass); }
    bool MatchTextureLayout(const qmgl::S_TEXTURE_LAYOUT_OPTION& key) override
    {
        ++layoutMatches;
        return CShader::MatchTextureLayout(key);
    }
    bool CanCompute() const override { return true; }

    int misses = 0;
    int layoutMatches = 0;
    std::vector<int32_t> continuedPasses;
};

struct ShaderRig {
    RecordedList recorded;
    testsupport::RecordingAllocator allocator;
    std::vector<uint8_t> bytes;
    qmgl::CShaderFile* file = nullptr;
    qmgl::CRenderContext* context = nullptr;

    ShaderRig()
    {
        context = qmgl::CRenderContext::Create(Device(), &allocator);
        EXPECT_NE(context, nullptr);
    }
    ~ShaderRig()
    {
        if (file != nullptr)
            file->ReleaseReference();
        if (context != nullptr)
            context->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0) << "every block back";
    }
    qmgl::CGraphicsDevice* Device() { return recorded.list.rig.device; }

    qmgl::CShaderFile* Load(const testsupport::ShaderFileSpec& spec)
    {
        if (file != nullptr)
            file->ReleaseReference();
        bytes = testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003);
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        file = qmgl::LoadShaderFile(&stream, &allocator, &allocator);
        EXPECT_NE(file, nullptr);
        return file;
    }

    // One zero-filled block: the shader, its own set, the six program arrays
    // and two state blocks; constructed and initialised. *ok gets Initialize's
    // answer; the shader is returned either way (release it).
    template <class Shader = TestShader>
    Shader* Make(const qmgl::S_SHADER_PARAMETER_TABLE* ownTable = nullptr,
                 std::vector<qmgl::CShaderParameterSet*> shared = {}, bool* ok = nullptr, bool useFile = true)
    {
        auto align = [](uint64_t n) { return (n + 15) & ~15ull; };
        qmgl::CShaderFile* f = useFile ? file : nullptr;
        uint64_t bytesNeeded = align(sizeof(Shader));
        const uint64_t setAt = bytesNeeded;
        if (ownTable != nullptr)
            bytesNeeded += align(qmgl::CShaderParameterSet::SizeFor(ownTable));
        uint64_t arrays[6] = {};
        for (uint32_t stage = 0; stage < 6; ++stage) {
            arrays[stage] = bytesNeeded;
            bytesNeeded += align(8ull * (f != nullptr ? f->GetProgramCount(stage) : 0));
        }
        const uint64_t blocksAt = bytesNeeded;
        if (f != nullptr)
            bytesNeeded += align(2ull * f->GetHeader().stateBlockSize);
        auto* block = static_cast<uint8_t*>(allocator.AllocateAligned(bytesNeeded, 16, &qmgl::kShaderTag));
        std::memset(block, 0, bytesNeeded);
        auto* shader = new (block) Shader;
        qmgl::S_PROGRAM_BINDING_TABLE** programs[6];
        for (uint32_t stage = 0; stage < 6; ++stage)
            programs[stage] = reinterpret_cast<qmgl::S_PROGRAM_BINDING_TABLE**>(block + arrays[stage]);
        const bool result = shader->Initialize(Device(), &allocator, f, ownTable != nullptr ? block + setAt : nullptr,
                                               ownTable, static_cast<uint32_t>(shared.size()), shared.data(),
                                               programs, block + blocksAt, context);
        if (ok != nullptr)
            *ok = result;
        else
            EXPECT_TRUE(result);
        return shader;
    }
};

// A texture set of `count` 16x16 device textures.
struct TextureSetRig {
    qmgl::CGraphicsDevice* device;
    std::vector<qmgl::CTexture*> textures;
    qmgl::CTextureSet* set = nullptr;

    TextureSetRig(qmgl::CGraphicsDevice* d, uint32_t count) : device(d)
    {
        void* block = device->GetDeviceAllocator()->AllocateAligned(qmgl::CTextureSet::AllocationSize(count), 16,
                                                                    &qmgl::kShaderTag);
        set = new (block) qmgl::CTextureSet(device, nullptr, count);
        for (uint32_t n = 0; n < count; ++n) {
            textures.push_back(device->CreateTexture2D(16, 16, 1, 1, 0));
            set->SetTexture(n, &textures.back()->Record());
        }
    }
    ~TextureSetRig()
    {
        set->ReleaseReference();
        for (qmgl::CTexture* texture : textures)
            texture->ReleaseReference();
    }
    const qmgl::S_TEXTURE* Texture(uint32_t n) const { return &textures[n]->Record(); }
};

// A texture-set description of `stages` stages with identity coordinate sets.
inline qmgl::S_TEXTURE_SET_DESC StageTextures(uint16_t stages)
{
    qmgl::S_TEXTURE_SET_DESC desc{};
    desc.elementCount = stages;
    desc.stageCount = stages;
    desc.specialMap = -1;
    for (uint16_t i = 0; i < stages; ++i) {
        desc.elements[i].resourceIndex = i;
        desc.elements[i].texCoordSet = i;
    }
    return desc;
}

// A mip-chain blur file: two file passes, one state block {mode, taps, 0, 0}.
inline testsupport::ShaderFileSpec MipChainBlurSpec(int32_t mode, int32_t taps)
{
    testsupport::ShaderFileSpec spec;
    NewestProfiles(spec);
    spec.passCount = 2;
    spec.programs[0] = {ProgramDeclaring(testsupport::ShaderKind::Vertex, {{"mcInput", 0}})};
    spec.stateBlockSize = 16;
    spec.optionCounts[qmgl::kOptionStateBlock] = 1;
    const int32_t block[4] = {mode, taps, 0, 0};
    spec.optionTables[qmgl::kOptionStateBlock].resize(16);
    std::memcpy(spec.optionTables[qmgl::kOptionStateBlock].data(), block, 16);
    spec.passes.push_back({0, -1, -1});
    spec.passes.push_back({0, -1, -1});
    return spec;
}

}  // namespace shadertest
