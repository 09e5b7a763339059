#include "qmgl/device/buffer/vertex_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../device_test_rig.h"
#include "host/gpu/shader/shader.h"
#include "qmgl/device/device_lookup.h"
#include "qmgl/device/buffer/input_signature.h"

namespace {

using namespace host::gpu;
using qmgl::CVertexFormat;
using qmgl::S_VERTEX_ELEMENT;

// Semantic codes used below.
constexpr uint8_t kPosition = 0, kNormal = 3, kTexcoord = 5, kColor = 10;

S_VERTEX_ELEMENT Element(int16_t stream, int16_t offset, uint8_t type, uint8_t semantic, int8_t index = 0)
{
    return S_VERTEX_ELEMENT{stream, offset, type, 0, semantic, index};
}

TEST(VertexFormat, HashOverTheSignedElementBytes)
{
    // Bytes 0 0 0 0 2 0 0 0: 2 * 31^5.
    const S_VERTEX_ELEMENT single = Element(0, 0, 2, kPosition);
    EXPECT_EQ(CVertexFormat::ComputeHash(&single, 1), 57258302u);
    // Byte 7 = 0xFF reads as -1: -(31^8) modulo 2^32.
    const S_VERTEX_ELEMENT negative = Element(0, 0, 0, kPosition, -1);
    EXPECT_EQ(CVertexFormat::ComputeHash(&negative, 1), 1807454463u);
    // The first byte counts twice: 1 + 1 * 31.
    const S_VERTEX_ELEMENT first = Element(1, 0, 0, kPosition);
    EXPECT_EQ(CVertexFormat::ComputeHash(&first, 1), 32u);
    EXPECT_EQ(CVertexFormat::ComputeHash(nullptr, 0), 0u);
}

TEST(VertexFormat, DescriptorsFromFilesAreChecked)
{
    struct Case {
        std::string name;
        std::vector<S_VERTEX_ELEMENT> elements;
        bool valid;
    } cases[] = {
        {"plain", {Element(0, 0, 2, kPosition), Element(0, 12, 1, kTexcoord)}, true},
        {"last stream, type and semantic", {Element(31, 0, 22, 13)}, true},
        {"negative stream", {Element(-1, 0, 2, kPosition)}, false},
        {"stream past the slots", {Element(32, 0, 2, kPosition)}, false},
        {"type past the table", {Element(0, 0, 23, kPosition)}, false},
        {"semantic past the table", {Element(0, 0, 2, 14)}, false},
        {"eight streams", {}, true},
        {"nine streams", {}, false},
        {"33 elements", std::vector<S_VERTEX_ELEMENT>(33, Element(0, 0, 0, kTexcoord)), false},
    };
    for (int16_t stream = 0; stream < 8; ++stream)
        cases[6].elements.push_back(Element(stream, 0, 0, kTexcoord, static_cast<int8_t>(stream)));
    cases[7].elements = cases[6].elements;
    cases[7].elements.push_back(Element(8, 0, 0, kTexcoord, 8));

    devicetest::DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    for (const Case& c : cases) {
        const auto count = static_cast<uint32_t>(c.elements.size());
        EXPECT_EQ(qmgl::ValidateVertexElements(c.elements.data(), count), c.valid) << c.name;
        CVertexFormat* format = rig.device->AcquireVertexFormat(c.elements.data(), count);
        EXPECT_EQ(format != nullptr, c.valid) << c.name;
        if (format != nullptr)
            format->ReleaseReference();
    }
}

TEST(VertexFormat, DistinctStreamsAndSharing)
{
    devicetest::DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    const S_VERTEX_ELEMENT elements[5] = {Element(0, 0, 2, kPosition), Element(1, 0, 1, kTexcoord),
                                          Element(0, 12, 2, kNormal), Element(3, 0, 13, kColor),
                                          Element(1, 8, 1, kTexcoord, 1)};
    CVertexFormat* format = rig.device->AcquireVertexFormat(elements, 5);
    ASSERT_NE(format, nullptr);
    ASSERT_EQ(format->GetDistinctStreamCount(), 3u);
    EXPECT_EQ(format->GetDistinctStream(0), 0);
    EXPECT_EQ(format->GetDistinctStream(1), 1);
    EXPECT_EQ(format->GetDistinctStream(2), 3);
    S_VERTEX_ELEMENT copy[5];
    EXPECT_EQ(format->CopyElements(copy), 5u);
    EXPECT_EQ(std::memcmp(copy, elements, sizeof(copy)), 0);

    EXPECT_EQ(rig.device->AcquireVertexFormat(elements, 5), format);
    EXPECT_EQ(format->GetReferenceCount(), 2);
    CVertexFormat* shorter = rig.device->AcquireVertexFormat(elements, 4);
    EXPECT_NE(shorter, format);
    shorter->ReleaseReference();
    format->ReleaseReference();
    format->ReleaseReference();
    // Released formats leave the device's list: a new request builds anew.
    CVertexFormat* again = rig.device->AcquireVertexFormat(elements, 5);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetReferenceCount(), 1);
    again->ReleaseReference();
}

// A vertex shader reading POSITION0, TEXCOORD0, TEXCOORD3 and the vertex id.
std::vector<uint8_t> LayoutShader()
{
    testsupport::ShaderContainerWriter writer(testsupport::ShaderKind::Vertex);
    writer.Input(devicetest::Input("POSITION", 0, 0))
        .Input(devicetest::Input("TEXCOORD", 0, 1))
        .Input(devicetest::Input("TEXCOORD", 3, 2))
        .Input(devicetest::Input("SV_VertexID", 0, 3, kSystemValueVertexId));
    return writer.Build();
}

TEST(InputSignature, RecordsComeFromTheReflection)
{
    devicetest::DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    const std::vector<uint8_t> bytes = LayoutShader();
    qmgl::CVertexProgram* shader = rig.device->CreateVertexShader(bytes.data(), bytes.size());
    ASSERT_NE(shader, nullptr);
    const qmgl::CInputSignature* signature = shader->GetInputSignature();
    ASSERT_EQ(signature->GetInputCount(), 4u);
    const qmgl::S_INPUT_RECORD* records = signature->GetRecords();
    EXPECT_EQ(records[0].semantic, kPosition);
    EXPECT_EQ(records[2].semantic, kTexcoord);
    EXPECT_EQ(records[2].semanticIndex, 3);
    EXPECT_EQ(records[2].reg, 2);
    EXPECT_EQ(records[2].componentType, 3);
    EXPECT_EQ(records[2].mask, 0xF);
    EXPECT_EQ(records[3].semantic, qmgl::kSemanticNotFound);
    EXPECT_EQ(records[3].systemValue, kSystemValueVertexId);
    shader->ReleaseReference();
}

TEST(InputSignature, LayoutsPadMissingInputsPerStreamChoice)
{
    devicetest::DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    const std::vector<uint8_t> bytes = LayoutShader();
    qmgl::CVertexProgram* shader = rig.device->CreateVertexShader(bytes.data(), bytes.size());
    ASSERT_NE(shader, nullptr);
    qmgl::CInputSignature* signature = shader->GetInputSignature();
    // Streams 0, 1, 0: two distinct streams, four layouts per format.
    const S_VERTEX_ELEMENT elements[3] = {Element(0, 0, 2, kPosition), Element(1, 4, 1, kTexcoord),
                                          Element(0, 12, 2, kNormal)};
    CVertexFormat* format = rig.device->AcquireVertexFormat(elements, 3);
    ASSERT_NE(format, nullptr);

    uint8_t values[qmgl::kMaxVertexStreams];
    std::memset(values, 1, sizeof(values));
    values[1] = 0;  // stream 1 holds per-instance data
    InputLayout* layout = signature->GetInputLayout(*rig.device, format, shader->GetBytecode(),
                                                    shader->GetBytecodeLength(), values, rig.device->GetDeviceLock());
    ASSERT_NE(layout, nullptr);
    const auto& out = layout->Elements();
    // POSITION and TEXCOORD0 from the format; NORMAL feeds no input; TEXCOORD3
    // reads the first matched element; the vertex id is never padded.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].semanticName, "POSITION");
    EXPECT_EQ(out[0].format, Format::R32G32B32Float);
    EXPECT_EQ(out[0].inputSlotClass, InputClassification::PerVertex);
    EXPECT_EQ(out[1].semanticName, "TEXCOORD");
    EXPECT_EQ(out[1].inputSlot, 1u);
    EXPECT_EQ(out[1].byteOffset, 4u);
    EXPECT_EQ(out[1].inputSlotClass, InputClassification::PerInstance);
    EXPECT_EQ(out[1].instanceDataStepRate, 1u);
    EXPECT_EQ(out[2].semanticName, "TEXCOORD");
    EXPECT_EQ(out[2].semanticIndex, 3u);
    EXPECT_EQ(out[2].format, Format::R32G32B32Float);
    EXPECT_EQ(out[2].inputSlot, 0u);

    // The same choice comes from the cache; another choice builds one more.
    const uint64_t made = rig.DeviceCalls(Call::CreateInputLayout);
    EXPECT_EQ(signature->GetInputLayout(*rig.device, format, shader->GetBytecode(), shader->GetBytecodeLength(),
                                        values, rig.device->GetDeviceLock()),
              layout);
    values[1] = 1;
    InputLayout* perVertex = signature->GetInputLayout(*rig.device, format, shader->GetBytecode(),
                                                       shader->GetBytecodeLength(), values, rig.device->GetDeviceLock());
    ASSERT_NE(perVertex, nullptr);
    EXPECT_NE(perVertex, layout);
    EXPECT_EQ(perVertex->Elements()[1].inputSlotClass, InputClassification::PerVertex);
    EXPECT_EQ(rig.DeviceCalls(Call::CreateInputLayout), made + 1);
    // The signature's cache holds the format until the cache is dropped.
    EXPECT_EQ(format->GetReferenceCount(), 2);
    EXPECT_TRUE(signature->DropCache(format));
    EXPECT_FALSE(signature->DropCache(format));
    EXPECT_EQ(format->GetReferenceCount(), 1);
    format->ReleaseReference();
    shader->ReleaseReference();
}

TEST(InputSignature, FormatMatchingNoInputGetsNoPadding)
{
    devicetest::DeviceRig rig;
    ASSERT_NE(rig.device, nullptr);
    const std::vector<uint8_t> bytes = LayoutShader();
    qmgl::CVertexProgram* shader = rig.device->CreateVertexShader(bytes.data(), bytes.size());
    ASSERT_NE(shader, nullptr);
    const S_VERTEX_ELEMENT elements[1] = {Element(0, 0, 13, kColor)};
    CVertexFormat* format = rig.device->AcquireVertexFormat(elements, 1);
    ASSERT_NE(format, nullptr);
    uint8_t values[qmgl::kMaxVertexStreams];
    std::memset(values, 1, sizeof(values));
    // An empty element list cannot feed the shader: the device refuses it,
    // the sink hears why and the next request tries again.
    EXPECT_EQ(shader->GetInputSignature()->GetInputLayout(*rig.device, format, shader->GetBytecode(),
                                                           shader->GetBytecodeLength(), values, nullptr),
              nullptr);
    EXPECT_EQ(rig.errors.codes.size(), 1u);
    EXPECT_EQ(shader->GetInputSignature()->GetInputLayout(*rig.device, format, shader->GetBytecode(),
                                                           shader->GetBytecodeLength(), values, nullptr),
              nullptr);
    EXPECT_EQ(rig.DeviceCalls(Call::CreateInputLayout), 2u);
    format->ReleaseReference();
    shader->ReleaseReference();
}

}  // namespace
