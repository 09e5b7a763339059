#include "host/gpu/shader/shader.h"

#include <gtest/gtest.h>

#include "../gpu_test_support.h"

namespace {

using namespace gputest;
using testsupport::ShaderContainerWriter;
using testsupport::ShaderKind;

TEST(ShaderTest, EachStageIsMadeFromCodeOfItsOwnKind)
{
    TestDevice t;
    const struct {
        ShaderStage stage;
        ShaderKind kind;
        Call call;
    } stages[] = {
        {ShaderStage::Vertex, ShaderKind::Vertex, Call::CreateVertexShader},
        {ShaderStage::Hull, ShaderKind::Hull, Call::CreateHullShader},
        {ShaderStage::Domain, ShaderKind::Domain, Call::CreateDomainShader},
        {ShaderStage::Geometry, ShaderKind::Geometry, Call::CreateGeometryShader},
        {ShaderStage::Pixel, ShaderKind::Pixel, Call::CreatePixelShader},
        {ShaderStage::Compute, ShaderKind::Compute, Call::CreateComputeShader},
    };
    for (const auto& s : stages) {
        SCOPED_TRACE(StageIndex(s.stage));
        const std::vector<uint8_t> bytes = ShaderContainerWriter(s.kind, 5).Build();
        Shader* shader = nullptr;
        const uint64_t calls = t.device->Log().Count(s.call);
        ASSERT_EQ(t.device->CreateShader(s.stage, bytes.data(), bytes.size(), &shader), kOk);
        EXPECT_EQ(shader->GetStage(), s.stage);
        EXPECT_EQ(shader->GetBytecodeLength(), bytes.size());
        EXPECT_EQ(shader->GetBytecodeHash(), HashShaderBytecode(bytes.data(), bytes.size()));
        EXPECT_EQ(shader->Reflection().GetDesc().stage, s.stage);
        EXPECT_EQ(t.device->Log().Count(s.call), calls + 1);
        shader->Release();
        const ShaderStage other = s.stage == ShaderStage::Pixel ? ShaderStage::Vertex : ShaderStage::Pixel;
        EXPECT_EQ(t.device->CreateShader(other, bytes.data(), bytes.size(), &shader), kErrorInvalidArg);
        EXPECT_EQ(shader, nullptr);
    }
}

TEST(ShaderTest, ContainersThatCannotRunAreRefused)
{
    TestDevice t;
    std::vector<uint8_t> changed = ShaderContainerWriter(ShaderKind::Pixel).Build();
    changed.back() ^= 0x40;  // a changed byte breaks the checksum
    const std::vector<uint8_t> noCode = ShaderContainerWriter(ShaderKind::Pixel).WithoutCode().Build();
    Shader* shader = nullptr;
    EXPECT_EQ(t.device->CreatePixelShader(changed.data(), changed.size(), &shader), kErrorInvalidArg);
    EXPECT_EQ(t.device->CreatePixelShader(noCode.data(), noCode.size(), &shader), kErrorInvalidArg);
    EXPECT_EQ(t.device->CreatePixelShader(nullptr, 0, &shader), kErrorInvalidArg);
    EXPECT_EQ(t.device->Core().LiveCount(ObjectKind::Shader), 0u);
}

TEST(ShaderTest, StreamOutputDeclarationsMustNameGeometryOutputs)
{
    TestDevice t;
    ShaderContainerWriter writer(ShaderKind::Geometry, 5);
    writer.OutputStreams()
        .Output({"SV_Position", 0, 1, 3, 0, 0xF, 0, 0})
        .Output({"TEXCOORD", 1, 0, 3, 1, 0xF, 0, 1});
    const std::vector<uint8_t> bytes = writer.Build();
    StreamOutputEntry entries[] = {
        {0, "SV_POSITION", 0, 0, 4, 0},
        {1, "texcoord", 1, 0, 2, 1},
        {1, nullptr, 0, 0, 2, 1},  // a gap
    };
    const uint32_t strides[] = {16, 16};
    StreamOutputDesc desc{entries, 3, strides, 2, 0};
    Shader* shader = nullptr;
    ASSERT_EQ(t.device->CreateGeometryShaderWithStreamOutput(bytes.data(), bytes.size(), desc, &shader), kOk);
    EXPECT_TRUE(shader->HasStreamOutput());
    shader->Release();

    struct Case {
        const char* name;
        StreamOutputEntry entry;
        uint32_t rasterized;
    };
    const Case bad[] = {
        {"unknown semantic", {0, "NORMAL", 0, 0, 3, 0}, 0},
        {"wrong stream", {0, "TEXCOORD", 1, 0, 2, 0}, 0},
        {"too many components", {0, "SV_Position", 0, 2, 3, 0}, 0},
        {"slot 4", {0, "SV_Position", 0, 0, 4, 4}, 0},
        {"rasterized stream 4", {0, "SV_Position", 0, 0, 4, 0}, 4},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        StreamOutputDesc one{&c.entry, 1, strides, 1, c.rasterized};
        EXPECT_EQ(t.device->CreateGeometryShaderWithStreamOutput(bytes.data(), bytes.size(), one, &shader),
                  kErrorInvalidArg);
    }
    StreamOutputDesc none{entries, 1, strides, 1, kNoRasterizedStream};
    ASSERT_EQ(t.device->CreateGeometryShaderWithStreamOutput(bytes.data(), bytes.size(), none, &shader), kOk);
    EXPECT_EQ(shader->GetRasterizedStream(), kNoRasterizedStream);
    shader->Release();
}

TEST(ShaderTest, InputLayoutsAreCheckedAgainstTheShadersInputs)
{
    TestDevice t;
    const std::vector<uint8_t> vs = VertexShaderBytes();  // POSITION, TEXCOORD0, SV_VertexID
    using E = InputElementDesc;
    const auto V = InputClassification::PerVertex;
    const auto I = InputClassification::PerInstance;
    struct Case {
        const char* name;
        std::vector<E> elements;
        Result expected;
    };
    const Case cases[] = {
        {"both inputs", {{"POSITION", 0, Format::R32G32B32Float, 0, 0, V, 0}, {"TEXCOORD", 0, Format::R32G32Float, 0, 12, V, 0}}, kOk},
        {"names without case",
         {{"position", 0, Format::R32G32B32Float, 0, 0, V, 0}, {"TexCoord", 0, Format::R16G16Float, 1, 0, I, 1}}, kOk},
        {"extra elements", {{"POSITION", 0, Format::R32G32B32Float, 0, 0, V, 0}, {"TEXCOORD", 0, Format::R32G32Float, 0, 12, V, 0},
                            {"COLOR", 0, Format::R8G8B8A8Unorm, 0, 20, V, 0}}, kOk},
        {"missing input", {{"POSITION", 0, Format::R32G32B32Float, 0, 0, V, 0}}, kErrorInvalidArg},
        {"wrong index", {{"POSITION", 0, Format::R32G32B32Float, 0, 0, V, 0}, {"TEXCOORD", 1, Format::R32G32Float, 0, 12, V, 0}},
         kErrorInvalidArg},
        {"system value", {{"POSITION", 0, Format::R32G32B32Float, 0, 0, V, 0}, {"TEXCOORD", 0, Format::R32G32Float, 0, 12, V, 0},
                          {"SV_VertexID", 0, Format::R32Uint, 0, 20, V, 0}}, kErrorInvalidArg},
        {"twice the same", {{"POSITION", 0, Format::R32G32B32Float, 0, 0, V, 0}, {"TEXCOORD", 0, Format::R32G32Float, 0, 12, V, 0},
                            {"TEXCOORD", 0, Format::R32G32Float, 1, 0, V, 0}}, kErrorInvalidArg},
        {"not a vertex format", {{"POSITION", 0, Format::Bc1Unorm, 0, 0, V, 0}, {"TEXCOORD", 0, Format::R32G32Float, 0, 12, V, 0}},
         kErrorInvalidArg},
        {"slot 32", {{"POSITION", 0, Format::R32G32B32Float, 32, 0, V, 0}, {"TEXCOORD", 0, Format::R32G32Float, 0, 12, V, 0}},
         kErrorInvalidArg},
        {"step rate per vertex", {{"POSITION", 0, Format::R32G32B32Float, 0, 0, V, 1}, {"TEXCOORD", 0, Format::R32G32Float, 0, 12, V, 0}},
         kErrorInvalidArg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputLayout* layout = nullptr;
        EXPECT_EQ(t.device->CreateInputLayout(c.elements.data(), static_cast<uint32_t>(c.elements.size()), vs.data(),
                                              vs.size(), &layout),
                  c.expected);
        if (layout != nullptr)
            layout->Release();
    }

    // Only generated inputs: nothing to feed.
    const std::vector<uint8_t> idOnly =
        ShaderContainerWriter(ShaderKind::Vertex).Input({"SV_VertexID", 0, 6, 1, 0, 1, 1}).Build();
    InputLayout* empty = nullptr;
    ASSERT_EQ(t.device->CreateInputLayout(nullptr, 0, idOnly.data(), idOnly.size(), &empty), kOk);
    empty->Release();
}

TEST(ShaderTest, AppendedElementsFollowThePreviousOneOfTheirSlot)
{
    TestDevice t;
    const std::vector<uint8_t> vs = VertexShaderBytes();
    const InputElementDesc elements[] = {
        {"POSITION", 0, Format::R32G32B32Float, 0, kAppendAlignedElement, InputClassification::PerVertex, 0},
        {"COLOR", 0, Format::R8G8B8A8Unorm, 1, kAppendAlignedElement, InputClassification::PerVertex, 0},
        {"TEXCOORD", 0, Format::R32G32Float, 0, kAppendAlignedElement, InputClassification::PerVertex, 0},
    };
    InputLayout* layout = nullptr;
    ASSERT_EQ(t.device->CreateInputLayout(elements, 3, vs.data(), vs.size(), &layout), kOk);
    EXPECT_EQ(layout->Elements()[0].byteOffset, 0u);
    EXPECT_EQ(layout->Elements()[1].byteOffset, 0u);
    EXPECT_EQ(layout->Elements()[2].byteOffset, 12u);
    EXPECT_EQ(layout->Elements()[2].byteSize, 8u);
    layout->Release();
}

}  // namespace
