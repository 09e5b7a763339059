// The mask element: its quad (size, centring, texture coordinates, flip),
// its item (quad kind 2, texture, mask sense, snapshot), the mask number the
// renderer writes back, its matrix and its memory.
#include "qmgl/scl/draw/mask_element.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qmgl/scl/render/layout_renderer.h"
#include "support/aligned_buffer.h"
#include "support/scl/layout_geometry_sink.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;
using namespace qmgl::scl;

class MaskRecorder final : public CLayoutRenderer {
public:
    bool AddQuad(IQuadGeometry* geometry, IDrawItem* item, bool renderSideCopy, int32_t* maskNumber) override
    {
        if (refuse)
            return false;
        submitted.push_back({geometry, item, renderSideCopy});
        if (maskNumber != nullptr)
            *maskNumber = nextMask;
        return true;
    }
    struct Entry {
        IQuadGeometry* geometry;
        IDrawItem* item;
        bool copy;
    };
    std::vector<Entry> submitted;
    int32_t nextMask = 3;
    bool refuse = false;
};

TEST(MaskElement, NewElementDrawsAHundredSquareCentredWithTheFullTexture)
{
    CMaskElement element(nullptr);
    testsupport::LayoutGeometrySink sink;
    ASSERT_TRUE(element.GetJob()->Build(sink.Writer()));
    ASSERT_EQ(sink.VerticesUsed(), 4u);
    const struct {
        float x, y, u, v;
    } corners[] = {{-50, 50, 0, 0}, {50, 50, 1, 0}, {-50, -50, 0, 1}, {50, -50, 1, 1}};
    for (uint32_t i = 0; i < 4; ++i) {
        const S_LAYOUT_VERTEX v = sink.Vertex(i);
        EXPECT_EQ(v.x, corners[i].x) << i;
        EXPECT_EQ(v.y, corners[i].y) << i;
        EXPECT_EQ(v.uv[0].u, corners[i].u) << i;
        EXPECT_EQ(v.uv[0].v, corners[i].v) << i;
        EXPECT_EQ(v.colour, 0xFFFFFFFFu);
    }
    const CMaskNode& node = *element.GetNode();
    EXPECT_EQ(node.GetQuadKind(), kQuadMaskWriter);
    EXPECT_EQ(node.GetDrawKind(), kDrawKindQuad);
    EXPECT_EQ(node.GetTextureCount(), 0u);
    EXPECT_EQ(node.GetMaskNumber(), -1);
    EXPECT_EQ(node.GetAlphaScale(), 1.0f);
}

TEST(MaskElement, FlipSwapsTheCoordinateRowsAndSnapshotsKeepThem)
{
    CMaskElement element(nullptr);
    element.GetJob()->SetFlip(true);
    testsupport::LayoutGeometrySink sink;
    ASSERT_TRUE(element.GetJob()->Build(sink.Writer()));
    EXPECT_EQ(sink.Vertex(0).uv[0].v, 1.0f);  // the top corners show the bottom row
    EXPECT_EQ(sink.Vertex(1).uv[0].v, 1.0f);
    EXPECT_EQ(sink.Vertex(2).uv[0].v, 0.0f);

    testsupport::AlignedBuffer memory(element.GetJob()->GetSnapshotSize(), 16);
    IQuadGeometry* copy = element.GetJob()->CreateSnapshot(memory.data());
    element.SetSize(10, 10);
    element.GetJob()->SetFlip(false);
    testsupport::LayoutGeometrySink copied;
    ASSERT_TRUE(copy->Build(copied.Writer()));
    EXPECT_EQ(copied.Vertex(0).x, -50.0f);
    EXPECT_EQ(copied.Vertex(0).uv[0].v, 1.0f);
    copy->~IQuadGeometry();
}

TEST(MaskElement, TextureAndSenseReachTheItemAndItsSnapshot)
{
    CMaskElement element(nullptr);
    int texture = 0;
    element.SetTexture(&texture);
    element.SetMaskSense(0x101);  // the low byte
    const CMaskNode& node = *element.GetNode();
    EXPECT_EQ(node.GetTextureCount(), 1u);
    S_DRAW_TEXTURE_REF ref{};
    node.GetTexture(0, &ref);
    EXPECT_EQ(ref.texture, &texture);
    EXPECT_EQ(node.GetQuadExtra(), 1);

    testsupport::AlignedBuffer memory(node.GetSnapshotSize(), 16);
    IDrawItem* copy = node.WriteSnapshot(memory.data());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(static_cast<IQuadDrawItem*>(copy)->GetQuadKind(), kQuadMaskWriter);
    EXPECT_EQ(static_cast<IQuadDrawItem*>(copy)->GetQuadExtra(), 1);
    EXPECT_EQ(static_cast<ITexturedDrawItem*>(copy)->GetTextureCount(), 1u);
    copy->~IDrawItem();

    element.SetTexture(nullptr);
    EXPECT_EQ(node.GetTextureCount(), 0u);
}

TEST(MaskElement, SubmitAsksForACopyAndKeepsTheMaskNumber)
{
    CMaskElement element(nullptr);
    MaskRecorder recorder;
    EXPECT_TRUE(element.Submit(&recorder));
    ASSERT_EQ(recorder.submitted.size(), 1u);
    EXPECT_EQ(recorder.submitted[0].geometry, element.GetJob());
    EXPECT_EQ(recorder.submitted[0].item, static_cast<IDrawItem*>(element.GetNode()));
    EXPECT_TRUE(recorder.submitted[0].copy);
    EXPECT_EQ(element.GetMaskId(), 3);
    recorder.refuse = true;
    EXPECT_FALSE(element.SubmitNodes(&recorder));
    EXPECT_FALSE(element.Submit(nullptr));
}

TEST(MaskElement, MatrixComposesRotationInDegreesAndTranslation)
{
    CMaskElement element(nullptr);
    element.SetRotation(0.0f, 0.0f, 90.0f);
    element.SetTranslation(5.0f, 6.0f, 0.0f);
    element.UpdateMatrix();
    const Math::Matrix44& m = *element.GetNode()->GetWorldMatrix();
    // A quarter turn about z: the x axis goes to y, the y axis to -x
    // (row vectors), then the move.
    const float expected[4][4] = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 6, 0, 1}};
    const Math::Vector4* rows = m.r;
    for (int row = 0; row < 4; ++row) {
        const float got[4] = {rows[row].x, rows[row].y, rows[row].z, rows[row].w};
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(got[column], expected[row][column], 1e-5f) << row << "," << column;
    }
    // SetMatrix replaces it as given.
    Math::Matrix44 given{};
    given.r[3] = {1, 2, 3, 4};
    element.SetMatrix(given);
    EXPECT_EQ(element.GetNode()->GetWorldMatrix()->r[3].z, 3.0f);
}

TEST(MaskElement, LastReleaseReturnsTheMemoryToItsAllocator)
{
    testsupport::RecordingAllocator heap;
    CMaskElement* element = CMaskElement::Create(&heap);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(heap.LiveCount(), 1);
    EXPECT_EQ(element->GetOwner(), &heap);
    element->AddReference();
    element->AddReference();
    element->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 1);
    element->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
    EXPECT_EQ(CMaskElement::Create(nullptr), nullptr);
    heap.FailNext(1);
    EXPECT_EQ(CMaskElement::Create(&heap), nullptr);
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
