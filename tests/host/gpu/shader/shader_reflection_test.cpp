#include "host/gpu/shader/shader_reflection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "host/gpu/call_log.h"
#include "host/gpu/failure_injector.h"
#include "host/gpu/ref.h"
#include "host/gpu/shader/shader_container.h"
#include "support/shader/shader_container_writer.h"

namespace {

using namespace host::gpu;
using testsupport::ShaderContainerWriter;
using testsupport::ShaderKind;

Ref<ShaderReflection> Reflect(const std::vector<uint8_t>& bytes, Result expected = kOk)
{
    ShaderReflection* reflection = nullptr;
    EXPECT_EQ(ReflectShader(bytes.data(), bytes.size(), &reflection), expected);
    return Ref<ShaderReflection>::Adopt(reflection);
}

ShaderContainerWriter MaterialShader(uint32_t major)
{
    ShaderContainerWriter writer(ShaderKind::Pixel, major);
    testsupport::ShaderConstantBufferSpec material;
    material.name = "cbMaterial";
    material.size = 112;
    material.variables = {ShaderContainerWriter::Float("vATest", 0), ShaderContainerWriter::Float4("qsgColor", 16),
                          ShaderContainerWriter::Matrix("mWorld", 32), ShaderContainerWriter::Float4("vPad", 96)};
    testsupport::ShaderConstantBufferSpec lights;
    lights.name = "cbLights";
    lights.size = 96;
    lights.variables = {ShaderContainerWriter::Float4("qsgClipPlane", 0, 6)};
    testsupport::ShaderConstantBufferSpec table;
    table.name = "tbBones";
    table.type = 1;
    table.size = 64;
    writer.Creator("writer 1.0")
        .ConstantBuffer(material)
        .ConstantBuffer(table)
        .ConstantBuffer(lights)
        .Binding({"smpBase", 3, 0, 0, 0, 2, 1, 0})
        .Binding({"texBase", 2, 5, 4, 0xFFFFFFFFu, 5, 1, 12})
        .Binding({"tbBones", 1, 0, 1, 0, 0, 1, 0})
        .Binding({"cbMaterial", 0, 0, 0, 0, 2, 1, 0})
        .Binding({"cbLights", 0, 0, 0, 0, 7, 1, 0})
        .Input({"SV_Position", 0, 1, 3, 0, 0xF, 0x3})
        .Input({"TEXCOORD", 3, 0, 3, 1, 0x3, 0x3})
        .Output({"SV_Target", 0, 64, 3, 0, 0xF, 0x0})
        .Output({"SV_Target", 1, 64, 3, 1, 0xF, 0x0});
    return writer;
}

TEST(ShaderReflectionTest, ResourceDefinitionsOfBothRecordFormsReadAlike)
{
    for (uint32_t major : {4u, 5u}) {
        SCOPED_TRACE(major);
        Ref<ShaderReflection> reflection = Reflect(MaterialShader(major).Build());
        ASSERT_TRUE(reflection);
        const ShaderDesc& desc = reflection->GetDesc();
        EXPECT_EQ(desc.stage, ShaderStage::Pixel);
        EXPECT_TRUE(desc.hasCode);
        EXPECT_EQ(desc.majorVersion, major);
        EXPECT_EQ(desc.creator, "writer 1.0");
        EXPECT_EQ(desc.constantBuffers, 3u);
        EXPECT_EQ(desc.boundResources, 5u);
        EXPECT_EQ(desc.inputParameters, 2u);
        EXPECT_EQ(desc.outputParameters, 2u);

        const ShaderConstantBufferDesc* material = reflection->GetConstantBuffer(0);
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(material->name, "cbMaterial");
        EXPECT_EQ(material->size, 112u);
        EXPECT_EQ(material->type, ConstantBufferType::ConstantBuffer);
        EXPECT_EQ(reflection->GetConstantBuffer(1)->type, ConstantBufferType::TextureBuffer);
        const ShaderVariableDesc* world = reflection->FindVariable(0, "mWorld");
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(world->startOffset, 32u);
        EXPECT_EQ(world->size, 64u);
        EXPECT_EQ(world->type.variableClass, VariableClass::MatrixRows);
        EXPECT_EQ(world->type.rows, 4u);
        const ShaderVariableDesc* planes = reflection->FindVariable(2, "qsgClipPlane");
        ASSERT_NE(planes, nullptr);
        EXPECT_EQ(planes->type.elements, 6u);
        EXPECT_EQ(reflection->FindVariable(0, "qsgClipPlane"), nullptr) << "variables belong to their buffer";
        EXPECT_EQ(reflection->FindVariable(3, "vATest"), nullptr);

        const ShaderBindingDesc* texture = reflection->FindBinding("texBase");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->type, ShaderInputType::Texture);
        EXPECT_EQ(texture->bindPoint, 5u);
        EXPECT_EQ(texture->dimension, 4u);
        EXPECT_EQ(texture->flags, 12u);
        EXPECT_EQ(reflection->FindBinding("smpBase")->type, ShaderInputType::Sampler);
        EXPECT_EQ(reflection->GetBinding(4)->bindPoint, 7u);
        EXPECT_EQ(reflection->GetBinding(5), nullptr);

        const SignatureParameterDesc* coordinate = reflection->GetInputParameter(1);
        ASSERT_NE(coordinate, nullptr);
        EXPECT_EQ(coordinate->semanticName, "TEXCOORD");
        EXPECT_EQ(coordinate->semanticIndex, 3u);
        EXPECT_EQ(coordinate->reg, 1u);
        EXPECT_EQ(coordinate->mask, 0x3);
        EXPECT_EQ(reflection->GetInputParameter(0)->systemValue, kSystemValuePosition);
        EXPECT_EQ(reflection->GetOutputParameter(1)->semanticIndex, 1u);
        EXPECT_EQ(reflection->GetOutputParameter(1)->systemValue, kSystemValueTarget);
    }
}

TEST(ShaderReflectionTest, CodeDeclarationsGiveStageControlPointsAndThreadGroup)
{
    Ref<ShaderReflection> hull = Reflect(ShaderContainerWriter(ShaderKind::Hull, 5).ControlPoints(3, 4).Build());
    EXPECT_EQ(hull->GetDesc().stage, ShaderStage::Hull);
    EXPECT_EQ(hull->GetDesc().inputControlPoints, 3u);
    EXPECT_EQ(hull->GetDesc().outputControlPoints, 4u);
    EXPECT_EQ(hull->GetDesc().controlPoints, 3u);
    Ref<ShaderReflection> compute = Reflect(ShaderContainerWriter(ShaderKind::Compute, 5).ThreadGroup(8, 4, 2).Build());
    EXPECT_EQ(compute->GetDesc().threadGroup[0], 8u);
    EXPECT_EQ(compute->GetDesc().threadGroup[2], 2u);
    Ref<ShaderReflection> bare =
        Reflect(ShaderContainerWriter(ShaderKind::Vertex).WithoutCode().WithoutResourceDefinitions().Build());
    EXPECT_FALSE(bare->GetDesc().hasCode);
    EXPECT_EQ(bare->GetDesc().constantBuffers, 0u);
}

TEST(ShaderReflectionTest, StreamOutputSignaturesKeepTheirStreams)
{
    ShaderContainerWriter writer(ShaderKind::Geometry, 5);
    writer.OutputStreams()
        .Output({"SV_Position", 0, 1, 3, 0, 0xF, 0, 0})
        .Output({"TEXCOORD", 0, 0, 3, 1, 0x3, 0, 2});
    Ref<ShaderReflection> reflection = Reflect(writer.Build());
    ASSERT_EQ(reflection->Outputs().size(), 2u);
    EXPECT_EQ(reflection->Outputs()[1].stream, 2u);
    EXPECT_EQ(reflection->Outputs()[1].semanticName, "TEXCOORD");
}

// Offset of a chunk's data (behind its 8-byte header) in a container.
uint32_t ChunkData(const std::vector<uint8_t>& bytes, uint32_t index)
{
    uint32_t offset = 0;
    std::memcpy(&offset, bytes.data() + 32 + index * 4, 4);
    return offset + 8;
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST(ShaderReflectionTest, DamagedContainersAreRefused)
{
    // Chunk order of MaterialShader: RDEF, ISGN, OSGN, SHDR.
    struct Case {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    const Case cases[] = {
        {"too short", [](std::vector<uint8_t>& b) { b.resize(31); }},
        {"wrong magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"wrong version", [](std::vector<uint8_t>& b) { Put32(b, 20, 2); }},
        {"total past the bytes", [](std::vector<uint8_t>& b) { Put32(b, 24, static_cast<uint32_t>(b.size() + 4)); }},
        {"too many chunks", [](std::vector<uint8_t>& b) { Put32(b, 28, kMaxContainerChunks + 1); }},
        {"chunk table past the end", [](std::vector<uint8_t>& b) { Put32(b, 28, static_cast<uint32_t>(b.size() / 4)); }},
        {"chunk inside the table", [](std::vector<uint8_t>& b) { Put32(b, 32, 36); }},
        {"chunk unaligned", [](std::vector<uint8_t>& b) { Put32(b, 32, ChunkData(b, 0) - 8 + 2); }},
        {"chunk past the end", [](std::vector<uint8_t>& b) { Put32(b, 36, static_cast<uint32_t>(b.size() - 4)); }},
        {"chunk size past the end", [](std::vector<uint8_t>& b) { Put32(b, ChunkData(b, 0) - 4, 0x7FFFFFF0u); }},
        {"buffer table outside the chunk", [](std::vector<uint8_t>& b) { Put32(b, ChunkData(b, 0) + 4, 0xFFFFFFF0u); }},
        {"too many buffers", [](std::vector<uint8_t>& b) { Put32(b, ChunkData(b, 0), kMaxReflectedConstantBuffers + 1); }},
        {"too many bindings", [](std::vector<uint8_t>& b) { Put32(b, ChunkData(b, 0) + 8, kMaxReflectedBindings + 1); }},
        {"creator outside the chunk", [](std::vector<uint8_t>& b) { Put32(b, ChunkData(b, 0) + 24, 0x10000); }},
        {"buffer name outside the chunk",
         [](std::vector<uint8_t>& b) { Put32(b, ChunkData(b, 0) + 28, 0x7FFFFFFF); }},
        {"variable past its buffer",
         [](std::vector<uint8_t>& b) { Put32(b, ChunkData(b, 0) + 28 + 12, 16); }},  // cbMaterial shrunk to 16 bytes
        {"unknown binding type",
         [](std::vector<uint8_t>& b) { Put32(b, ChunkData(b, 0) + 28 + 3 * 24 + 4, 40); }},
        {"unterminated name",
         [](std::vector<uint8_t>& b) {
             // The last string of the chunk runs to the chunk's end.
             const uint32_t data = ChunkData(b, 0);
             uint32_t size = 0;
             std::memcpy(&size, b.data() + data - 4, 4);
             for (uint32_t i = data; i < data + size; ++i)
                 if (b[i] == 0 && i > data + size - 8)
                     b[i] = 'x';
         }},
        {"signature count too large", [](std::vector<uint8_t>& b) { Put32(b, ChunkData(b, 1), kMaxSignatureParameters + 1); }},
        {"signature records past the chunk", [](std::vector<uint8_t>& b) { Put32(b, ChunkData(b, 2), 9); }},
        {"signature name outside", [](std::vector<uint8_t>& b) { Put32(b, ChunkData(b, 1) + 8, 0x8000); }},
        {"code length past the chunk", [](std::vector<uint8_t>& b) { Put32(b, ChunkData(b, 3) + 4, 1000); }},
        {"code of another stage", [](std::vector<uint8_t>& b) { Put32(b, ChunkData(b, 3), 1u << 16 | 0x40); }},
        {"code of an unknown stage", [](std::vector<uint8_t>& b) { Put32(b, ChunkData(b, 3), 9u << 16 | 0x40); }},
        {"instruction of length 0", [](std::vector<uint8_t>& b) { Put32(b, ChunkData(b, 3) + 8, 62); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = MaterialShader(4).Build();
        ASSERT_TRUE(Reflect(bytes));
        c.damage(bytes);
        Reflect(bytes, kErrorInvalidArg);
    }
}

TEST(ShaderReflectionTest, LongRecordFormsNeedTheirSizeHeader)
{
    std::vector<uint8_t> bytes = MaterialShader(5).Build();
    const uint32_t rdef = ChunkData(bytes, 0);
    std::vector<uint8_t> noMagic = bytes;
    noMagic[rdef + 28] = 'X';
    Reflect(noMagic, kErrorInvalidArg);
    std::vector<uint8_t> shortVariables = bytes;
    Put32(shortVariables, rdef + 44, 20);  // variable records below their minimum
    Reflect(shortVariables, kErrorInvalidArg);
    std::vector<uint8_t> hugeTypes = bytes;
    Put32(hugeTypes, rdef + 48, kMaxReflectionEntrySize + 4);
    Reflect(hugeTypes, kErrorInvalidArg);
}

TEST(ShaderReflectionTest, EveryTruncationAndEveryByteFlipIsReadSafely)
{
    const std::vector<uint8_t> bytes = MaterialShader(5).ControlPoints(3, 3).Build();
    for (size_t size = 0; size < bytes.size(); ++size) {
        ShaderReflection* reflection = nullptr;
        EXPECT_EQ(ShaderReflection::Create(bytes.data(), size, &reflection), kErrorInvalidArg) << size;
        EXPECT_EQ(reflection, nullptr);
    }
    // Flips either leave a container the reader accepts or are refused; the
    // sanitizers watch that no flip makes it read outside the bytes.
    for (size_t at = 0; at < bytes.size(); ++at) {
        for (uint8_t mask : {0x01, 0x80, 0xFF}) {
            std::vector<uint8_t> flipped = bytes;
            flipped[at] ^= mask;
            ShaderReflection* reflection = nullptr;
            const Result result = ShaderReflection::Create(flipped.data(), flipped.size(), &reflection);
            EXPECT_TRUE(result == kOk || result == kErrorInvalidArg);
            if (reflection != nullptr)
                reflection->Release();
        }
    }
}

TEST(ShaderReflectionTest, ChecksumsOfTheWriterMatchTheReader)
{
    std::vector<uint8_t> bytes = MaterialShader(4).Build();
    ShaderContainer container;
    ASSERT_EQ(ShaderContainer::Parse(bytes.data(), bytes.size(), &container), kOk);
    EXPECT_TRUE(container.ChecksumMatches());
    EXPECT_EQ(container.Chunks().size(), 4u);
    EXPECT_NE(container.Find(kChunkCode4), nullptr);
    bytes[bytes.size() - 1] ^= 1;
    ASSERT_EQ(ShaderContainer::Parse(bytes.data(), bytes.size(), &container), kOk);
    EXPECT_FALSE(container.ChecksumMatches());
}

TEST(ShaderReflectionTest, ReflectionFailuresCanBeInjected)
{
    const std::vector<uint8_t> bytes = MaterialShader(4).Build();
    SystemFailures().Inject(Call::ReflectShader, kErrorOutOfMemory);
    Reflect(bytes, kErrorOutOfMemory);
    Reflect(bytes, kOk);
    EXPECT_GE(SystemLog().Count(Call::ReflectShader), 2u);
}

}  // namespace
