// Stream-output geometry shaders and extended vertex formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device_test_rig.h"
#include "host/gpu/shader/shader.h"
#include "qmgl/device/buffer/vertex_format.h"

namespace {

using namespace qmgl;
using devicetest::DeviceRig;
using testsupport::ShaderContainerWriter;
using testsupport::ShaderKind;

std::vector<uint8_t> GeometryContainer()
{
    // Outputs on streams 0-2, which the declarations must name.
    ShaderContainerWriter writer(ShaderKind::Geometry, 5, 0);
    devicetest::AddConstantBuffer(writer, "cbPoints", 64, 0,
                                  {ShaderContainerWriter::Float4("qsgClipPlane", 0, 2)});
    writer.OutputStreams();
    uint32_t reg = 0;
    for (uint32_t stream = 0; stream < 3; ++stream) {
        for (const char* name : {"SV_Position", "NORMAL", "TEXCOORD", "COLOR"}) {
            testsupport::ShaderSignatureSpec output = devicetest::Input(name, 0, reg++);
            output.stream = stream;
            writer.Output(output);
        }
    }
    return writer.Build();
}

S_STREAM_OUTPUT_ELEMENT Out(uint8_t stream, uint8_t semantic, uint8_t slot = 0)
{
    return S_STREAM_OUTPUT_ELEMENT{stream, semantic, 0, 0, 4, slot, {0, 0}};
}

TEST(StreamOutputShader, RasterizedStreamIsThatOfTheLastPosition)
{
    DeviceRig rig;
    const std::vector<uint8_t> bytes = GeometryContainer();
    struct Case {
        const char* name;
        std::vector<S_STREAM_OUTPUT_ELEMENT> elements;
        uint32_t rasterized;
    };
    const Case cases[] = {
        {"no position", {Out(0, 3), Out(1, 5, 1)}, host::gpu::kNoRasterizedStream},
        {"one position", {Out(0, 3), Out(1, 0, 1)}, 1},
        {"last position wins", {Out(1, 0, 1), Out(2, 0, 2), Out(0, 10)}, 2},
    };
    const uint32_t strides[3] = {16, 16, 16};
    for (const Case& c : cases) {
        CGeometryProgram* program = rig.device->CreateGeometryShaderWithStreamOutput(
            bytes.data(), bytes.size(), c.elements.data(), static_cast<uint32_t>(c.elements.size()), strides, 3);
        ASSERT_NE(program, nullptr) << c.name;
        EXPECT_TRUE(program->GetShader()->HasStreamOutput()) << c.name;
        EXPECT_EQ(program->GetShader()->GetRasterizedStream(), c.rasterized) << c.name;
        // The names a geometry shader resolves are resolved here too.
        EXPECT_EQ(program->GetClipPlaneCount(), 2u) << c.name;
        program->ReleaseReference();
    }
    EXPECT_TRUE(rig.errors.codes.empty());
}

TEST(StreamOutputShader, DeclarationsThatCannotBeMadeAreRefused)
{
    DeviceRig rig;
    const std::vector<uint8_t> bytes = GeometryContainer();
    const S_STREAM_OUTPUT_ELEMENT unknown[1] = {Out(0, 14)};
    EXPECT_EQ(rig.device->CreateGeometryShaderWithStreamOutput(bytes.data(), bytes.size(), unknown, 1, nullptr, 0),
              nullptr);
    const std::vector<S_STREAM_OUTPUT_ELEMENT> tooMany(65, Out(0, 5));
    EXPECT_EQ(rig.device->CreateGeometryShaderWithStreamOutput(bytes.data(), bytes.size(), tooMany.data(), 65,
                                                               nullptr, 0),
              nullptr);
    const uint32_t strides[5] = {16, 16, 16, 16, 16};
    const S_STREAM_OUTPUT_ELEMENT one[1] = {Out(0, 0)};
    EXPECT_EQ(rig.device->CreateGeometryShaderWithStreamOutput(bytes.data(), bytes.size(), one, 1, strides, 5),
              nullptr);
}

S_VERTEX_ELEMENT Element(int16_t stream, int16_t offset, uint8_t semantic, int8_t index)
{
    return S_VERTEX_ELEMENT{stream, offset, 2, 0, semantic, index};
}

TEST(VertexFormatExtended, SharesTheFormatOfAllDescriptorsAndRefusesMoreThan32)
{
    DeviceRig rig;
    std::vector<S_VERTEX_ELEMENT> all;
    for (int8_t n = 0; n < 7; ++n)
        all.push_back(Element(0, static_cast<int16_t>(12 * n), 5, n));
    CVertexFormat* base = rig.device->AcquireVertexFormat(all.data(), 5);
    ASSERT_NE(base, nullptr);
    CVertexFormat* whole = rig.device->AcquireVertexFormat(all.data(), 7);
    CVertexFormat* extended = rig.device->AcquireVertexFormatExtended(base, all.data() + 5, 2);
    EXPECT_EQ(extended, whole);
    EXPECT_EQ(whole->GetReferenceCount(), 2);

    std::vector<S_VERTEX_ELEMENT> extra;
    for (int8_t n = 0; n < 28; ++n)
        extra.push_back(Element(1, static_cast<int16_t>(4 * n), 5, static_cast<int8_t>(n + 7)));
    EXPECT_EQ(rig.device->AcquireVertexFormatExtended(base, extra.data(), 28), nullptr);
    CVertexFormat* full = rig.device->AcquireVertexFormatExtended(base, extra.data(), 27);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->GetElementCount(), 32u);
    for (CVertexFormat* format : {full, extended, whole, base})
        format->ReleaseReference();
}

}  // namespace
