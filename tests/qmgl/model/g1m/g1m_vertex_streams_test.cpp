#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/model/g1m_fixture.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::S_VERTEX_ELEMENT;

// The full test model (one layout on stream 0, one index buffer) loaded on
// the GPU stand-in; everything must be gone when the rig goes.
struct ModelRig {
    devicetest::DeviceRig device;
    testsupport::RecordingAllocator allocator;
    uint32_t liveBefore = device.hostDevice->LiveObjectCount();
    qmgl::CG1MModel* model = nullptr;

    ModelRig()
    {
        const std::vector<uint8_t> file = g1mtest::FullModel().Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        model = qmgl::LoadG1MModel(&stream, device.device, &allocator, nullptr);
        EXPECT_NE(model, nullptr);
    }
    ~ModelRig()
    {
        if (model != nullptr)
            model->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
        EXPECT_EQ(device.hostDevice->LiveObjectCount(), liveBefore);
    }
    const qmgl::CVertexFormat* Format() const { return (*model->GetVertexLayouts())[0]->format; }
    qmgl::CIndexBuffer* Indices() const { return (*model->GetIndexBuffers())[0].buffer; }
};

S_VERTEX_ELEMENT G1mVertexStreamsElement(int16_t stream, int16_t offset, uint8_t type)
{
    return S_VERTEX_ELEMENT{stream, offset, type, 0, 5, 0};
}

TEST(G1MVertexStreams, AddedStreamsReachEveryLayout)
{
    ModelRig rig;
    ASSERT_NE(rig.model, nullptr);
    const uint32_t ownElements = rig.Format()->GetElementCount();
    // Stream 2 before stream 1 in the list; strides from the widest element.
    const S_VERTEX_ELEMENT added[3] = {G1mVertexStreamsElement(2, 0, 2), G1mVertexStreamsElement(1, 0, 3), G1mVertexStreamsElement(1, 16, 15)};
    ASSERT_TRUE(rig.model->AddVertexStreams(rig.device.device, added, 3, 8, 0));
    EXPECT_EQ(static_cast<uint32_t>(rig.model->GetExtraStreamState()), 0xFFFF0201u);
    EXPECT_EQ(rig.model->GetExtraStreamCount(), 2u);
    EXPECT_EQ(rig.model->GetExtraStreamStride(0), 17u);  // 16 + one byte
    EXPECT_EQ(rig.model->GetExtraStreamStride(1), 12u);
    EXPECT_EQ(rig.model->GetInstanceCapacity(), 8);
    EXPECT_EQ(rig.Indices()->GetMultiplier(), 8u);
    ASSERT_EQ(rig.Format()->GetElementCount(), ownElements + 3);
    EXPECT_EQ(rig.Format()->GetElements()[ownElements + 1].stream, 1);

    // Once only.
    const S_VERTEX_ELEMENT more[1] = {G1mVertexStreamsElement(3, 0, 0)};
    EXPECT_FALSE(rig.model->AddVertexStreams(rig.device.device, more, 1, 16, 0));
    EXPECT_EQ(rig.model->GetInstanceCapacity(), 8);

    // A clone shares the new layouts and starts without extra streams.
    qmgl::CG1MModel* clone = rig.model->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetVertexLayouts(), rig.model->GetVertexLayouts());
    EXPECT_EQ(clone->GetExtraStreamState(), -1);
    clone->ReleaseReference();
}

TEST(G1MVertexStreams, RefusedStreamsLeaveTheModelAsItWas)
{
    struct Case {
        const char* what;
        std::vector<S_VERTEX_ELEMENT> elements;
    };
    const Case cases[] = {
        {"no elements", {}},
        {"five streams", {G1mVertexStreamsElement(1, 0, 0), G1mVertexStreamsElement(2, 0, 0), G1mVertexStreamsElement(3, 0, 0), G1mVertexStreamsElement(4, 0, 0), G1mVertexStreamsElement(5, 0, 0)}},
        {"a stream the model's layout already uses", {G1mVertexStreamsElement(0, 0, 0)}},
        {"stream 32", {G1mVertexStreamsElement(32, 0, 0)}},
        {"a negative stream", {G1mVertexStreamsElement(-1, 0, 0)}},
        {"a data type past the table", {G1mVertexStreamsElement(1, 0, 31)}},
        {"a type the vertex formats refuse", {G1mVertexStreamsElement(1, 0, 30)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelRig rig;
        ASSERT_NE(rig.model, nullptr);
        const qmgl::S_G1M_LAYOUT_TABLE* layouts = rig.model->GetVertexLayouts();
        const qmgl::CVertexFormat* format = rig.Format();
        EXPECT_FALSE(rig.model->AddVertexStreams(rig.device.device, c.elements.data(),
                                                 static_cast<uint32_t>(c.elements.size()), 4, 0));
        EXPECT_EQ(rig.model->GetExtraStreamState(), -1);
        EXPECT_EQ(rig.model->GetInstanceCapacity(), 1);
        EXPECT_EQ(rig.model->GetVertexLayouts(), layouts);
        EXPECT_EQ(rig.Format(), format);
    }
}

}  // namespace
