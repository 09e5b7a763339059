// The layout geometry writer on a byte buffer: quad placement by alignment,
// colour encoding, rectangles, cylinders (counts, closing columns, the
// reserve that covers every written vertex), meshes, wide vertices and the
// all-or-nothing room check.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qmgl/core/math/fast_trig.h"
#include "qmgl/scl/geometry/geometry_writer.h"
#include "qmgl/scl/geometry/layout_render_settings.h"
#include "support/scl/layout_geometry_sink.h"

namespace {

using namespace qmgl::scl;
using testsupport::LayoutGeometrySink;

S_QUAD_TEXCOORDS NumberedTexCoords()
{
    S_QUAD_TEXCOORDS uv{};
    for (int set = 0; set < kTexCoordSets; ++set)
        for (int corner = 0; corner < kQuadCorners; ++corner)
            uv.sets[set][corner] = {static_cast<float>(set * 10 + corner), static_cast<float>(-corner)};
    return uv;
}

constexpr uint32_t kWhiteCorners[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};

TEST(GeometryWriter, QuadPlacementByAlignment)
{
    const float size[2] = {100.0f, 40.0f};
    // Top-left and bottom-right corners for each alignment.
    const struct {
        uint8_t alignment;
        float left, top, right, bottom;
    } cases[] = {
        {0x00, 0.0f, 0.0f, 100.0f, -40.0f},    // origin at the top-left corner
        {0x11, -50.0f, 20.0f, 50.0f, -20.0f},  // centred
        {0x22, -100.0f, 40.0f, 0.0f, 0.0f},    // origin at the bottom-right corner
        {0x02, 0.0f, 40.0f, 100.0f, 0.0f},
        {0x10, -50.0f, 0.0f, 50.0f, -40.0f},
    };
    for (const auto& c : cases) {
        LayoutGeometrySink sink;
        ASSERT_TRUE(sink.Writer()->AddQuad(size, c.alignment, NumberedTexCoords(), kWhiteCorners));
        const S_LAYOUT_VERTEX tl = sink.Vertex(0);
        const S_LAYOUT_VERTEX tr = sink.Vertex(1);
        const S_LAYOUT_VERTEX bl = sink.Vertex(2);
        const S_LAYOUT_VERTEX br = sink.Vertex(3);
        EXPECT_EQ(c.left, tl.x) << int(c.alignment);
        EXPECT_EQ(c.top, tl.y) << int(c.alignment);
        EXPECT_EQ(c.right, br.x) << int(c.alignment);
        EXPECT_EQ(c.bottom, br.y) << int(c.alignment);
        EXPECT_EQ(c.right, tr.x);
        EXPECT_EQ(c.bottom, bl.y);
        EXPECT_EQ(0.0f, tl.z);
    }
}

TEST(GeometryWriter, QuadCarriesAllThreeSetsIndicesAndCommand)
{
    LayoutGeometrySink sink;
    const float size[2] = {8.0f, 8.0f};
    ASSERT_TRUE(sink.Writer()->AddQuad(size, 0x11, NumberedTexCoords(), kWhiteCorners));
    // A second quad: its indices start at base 4.
    const uint32_t colours[4] = {1, 2, 3, 4};
    ASSERT_TRUE(sink.Writer()->AddQuad(size, 0x11, NumberedTexCoords(), colours));
    for (uint32_t corner = 0; corner < 4; ++corner) {
        const S_LAYOUT_VERTEX v = sink.Vertex(4 + corner);
        EXPECT_EQ(static_cast<float>(corner), v.uv[0].u);
        EXPECT_EQ(static_cast<float>(10 + corner), v.uv[1].u);
        EXPECT_EQ(static_cast<float>(20 + corner), v.uv[2].u);
        EXPECT_EQ(-static_cast<float>(corner), v.uv[2].v);
        EXPECT_EQ(corner + 1, v.colour);
    }
    const uint16_t expected[6] = {4, 5, 6, 5, 7, 6};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], sink.Index(6 + i));
    EXPECT_EQ(4, sink.Command().vertexCount);
    EXPECT_EQ(6, sink.Command().indexCount);
    EXPECT_EQ(8u, sink.VerticesUsed());
    EXPECT_EQ(12u, sink.IndicesUsed());
}

TEST(GeometryWriter, ColourEncodingTouchesOnlyQuadColourChannels)
{
    CLayoutRenderSettings settings;
    settings.colourByte = CLayoutRenderSettings::kColourGammaBit;
    LayoutGeometrySink sink(64, 64, settings);
    const uint32_t colours[4] = {0x80404040u, 0x00FF00FFu, 0xFF000000u, 0x12FFFFFFu};
    const float size[2] = {2.0f, 2.0f};
    ASSERT_TRUE(sink.Writer()->AddQuad(size, 0x11, S_QUAD_TEXCOORDS{}, colours));
    EXPECT_EQ(0x80888888u, sink.Vertex(0).colour);  // 64 -> 136, alpha kept
    EXPECT_EQ(0x00FF00FFu, sink.Vertex(1).colour);  // 0 and 255 unchanged
    EXPECT_EQ(0xFF000000u, sink.Vertex(2).colour);
    EXPECT_EQ(0x12FFFFFFu, sink.Vertex(3).colour);

    // Meshes are copied unconverted.
    S_LAYOUT_VERTEX vertex{};
    vertex.colour = 0x80404040u;
    const int32_t index = 0;
    ASSERT_TRUE(sink.Writer()->AddMesh(&vertex, 1, &index, 1));
    EXPECT_EQ(0x80404040u, sink.Vertex(4).colour);
}

TEST(GeometryWriter, RectangleFromCornersAndTexCoordRectangle)
{
    LayoutGeometrySink sink;
    const float rect[4] = {10.0f, 30.0f, 50.0f, -10.0f};
    const float uvRect[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    ASSERT_TRUE(sink.Writer()->AddRect(rect, uvRect, 0xFF00FF00u));
    const S_LAYOUT_VERTEX tl = sink.Vertex(0);
    const S_LAYOUT_VERTEX br = sink.Vertex(3);
    EXPECT_EQ(10.0f, tl.x);
    EXPECT_EQ(30.0f, tl.y);
    EXPECT_EQ(50.0f, br.x);
    EXPECT_EQ(-10.0f, br.y);
    EXPECT_EQ(0.25f, tl.uv[0].u);
    EXPECT_EQ(0.5f, tl.uv[0].v);
    EXPECT_EQ(0.75f, br.uv[0].u);
    EXPECT_EQ(1.0f, br.uv[0].v);
    EXPECT_EQ(0.0f, tl.uv[1].u);
    EXPECT_EQ(0xFF00FF00u, br.colour);
}

TEST(GeometryWriter, CylinderCountsAndClosingColumns)
{
    LayoutGeometrySink sink;
    const float size[2] = {20.0f, 8.0f};
    ASSERT_TRUE(sink.Writer()->AddCylinder(size, S_QUAD_TEXCOORDS{}, 4, 2));
    EXPECT_EQ(15, sink.Command().vertexCount);
    EXPECT_EQ(60, sink.Command().indexCount);
    EXPECT_EQ(22u, sink.VerticesUsed());  // 4 x (2 + 3) + 2 reserved
    EXPECT_EQ(22u, CDrawGeometryWriter::GetCylinderReserve(4, 2));
    for (uint32_t ring = 0; ring <= 2; ++ring) {
        const S_LAYOUT_VERTEX first = sink.Vertex(ring * 5);
        const S_LAYOUT_VERTEX closing = sink.Vertex(ring * 5 + 4);
        EXPECT_EQ(1.0f, closing.uv[0].u);
        EXPECT_EQ(0.0f, first.uv[0].u);
        EXPECT_EQ(first.x, closing.x);  // the closing column repeats the first position
        EXPECT_EQ(first.z, closing.z);
        EXPECT_EQ(10.0f, first.x);      // angle 0: (cos 1, sin 0) exactly
        EXPECT_EQ(0.0f, first.z);
        EXPECT_EQ(static_cast<float>(ring) / 2.0f, first.uv[0].v);
        EXPECT_EQ(4.0f - 4.0f * static_cast<float>(ring), first.y);  // top ring first
        EXPECT_EQ(0xFFFFFFFFu, first.colour);
    }
    const S_LAYOUT_VERTEX quarter = sink.Vertex(1);
    EXPECT_EQ(0.25f, quarter.uv[0].u);
    EXPECT_EQ(qmgl::FastCos(6.2831855f / 4.0f) * 10.0f, quarter.x);
    EXPECT_EQ(qmgl::FastSin(6.2831855f / 4.0f) * 10.0f, quarter.z);
    // Sets 1 and 2 are not written.
    EXPECT_EQ(LayoutGeometrySink::kUntouched, sink.VertexBytes()[20]);
    // Band 0, column 0: (0, 1, 5), (1, 6, 5); the last quad of a band joins the closing vertex.
    const uint16_t first[6] = {0, 1, 5, 1, 6, 5};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(first[i], sink.Index(i));
    EXPECT_EQ(4u, sink.Index(24));
    EXPECT_EQ(9u, sink.Index(26));
}

TEST(GeometryWriter, CylinderReserveCoversEveryWrittenVertex)
{
    // Many rings over few segments: the classic reserve (1 x 13 + 2 = 15)
    // is below the 22 vertices written.
    EXPECT_EQ(22u, CDrawGeometryWriter::GetCylinderReserve(1, 10));
    EXPECT_EQ(306u, CDrawGeometryWriter::GetCylinderReserve(16, 16));
    EXPECT_EQ(0u, CDrawGeometryWriter::GetCylinderReserve(0, 4));
    EXPECT_EQ(0u, CDrawGeometryWriter::GetCylinderReserve(4, 0));

    // A buffer of exactly 21 vertices cannot take the 22 written.
    LayoutGeometrySink tight(21, 1024);
    const float size[2] = {4.0f, 4.0f};
    EXPECT_FALSE(tight.Writer()->AddCylinder(size, S_QUAD_TEXCOORDS{}, 1, 10));
    EXPECT_EQ(0u, tight.VertexBytesUsed());
    LayoutGeometrySink exact(22, 1024);
    ASSERT_TRUE(exact.Writer()->AddCylinder(size, S_QUAD_TEXCOORDS{}, 1, 10));
    EXPECT_EQ(22, exact.Command().vertexCount);

    LayoutGeometrySink sink;
    EXPECT_FALSE(sink.Writer()->AddCylinder(size, S_QUAD_TEXCOORDS{}, 0, 4));
    EXPECT_FALSE(sink.Writer()->AddCylinder(size, S_QUAD_TEXCOORDS{}, 4, 0));
    EXPECT_FALSE(sink.Writer()->AddCylinder(size, S_QUAD_TEXCOORDS{}, 0xFFFFFFFFu, 2));
    EXPECT_FALSE(sink.Writer()->AddCylinder(size, S_QUAD_TEXCOORDS{}, 2, 0xFFFFFFFFu));
    // More vertices than 16-bit indices reach.
    EXPECT_FALSE(sink.Writer()->AddCylinder(size, S_QUAD_TEXCOORDS{}, 255, 256));
    EXPECT_EQ(0u, sink.VertexBytesUsed());
    EXPECT_EQ(0u, sink.IndexBytesUsed());
}

TEST(GeometryWriter, MeshUsesTheLowSixteenBitsOfEachIndex)
{
    LayoutGeometrySink sink;
    const float size[2] = {1.0f, 1.0f};
    ASSERT_TRUE(sink.Writer()->AddQuad(size, 0, S_QUAD_TEXCOORDS{}, kWhiteCorners));  // base becomes 4
    std::vector<S_LAYOUT_VERTEX> vertices(3);
    vertices[2].x = 7.0f;
    const int32_t indices[2] = {1, 65538};
    ASSERT_TRUE(sink.Writer()->AddMesh(vertices.data(), 3, indices, 2));
    EXPECT_EQ(5u, sink.Index(6));
    EXPECT_EQ(6u, sink.Index(7));
    EXPECT_EQ(7.0f, sink.Vertex(6).x);
    EXPECT_EQ(3, sink.Command().vertexCount);
    EXPECT_EQ(2, sink.Command().indexCount);

    // Two counts of 0: a command without geometry.
    ASSERT_TRUE(sink.Writer()->AddMesh(nullptr, 0, nullptr, 0));
    EXPECT_EQ(0, sink.Command().vertexCount);
    EXPECT_EQ(0, sink.Command().indexCount);
    EXPECT_EQ(7u, sink.VerticesUsed());
}

TEST(GeometryWriter, WideVerticesLeaveTheirExtraBytes)
{
    CLayoutRenderSettings settings;
    settings.wideVertex = 1;
    LayoutGeometrySink sink(16, 16, settings);
    const float size[2] = {2.0f, 2.0f};
    ASSERT_TRUE(sink.Writer()->AddQuad(size, 0x11, S_QUAD_TEXCOORDS{}, kWhiteCorners));
    EXPECT_EQ(176u, sink.VertexBytesUsed());
    EXPECT_EQ(1.0f, sink.Vertex(1).x);  // read at stride 44
    for (uint32_t vertex = 0; vertex < 4; ++vertex)
        for (uint32_t b = 40; b < 44; ++b)
            EXPECT_EQ(LayoutGeometrySink::kUntouched, sink.VertexBytes()[vertex * 44 + b]);
    EXPECT_EQ(4u, sink.Writer()->GetFirstFreeVertex());
}

TEST(GeometryWriter, FullBuffersWriteAndAdvanceNothing)
{
    const float size[2] = {2.0f, 2.0f};
    S_LAYOUT_VERTEX vertices[4] = {};
    const int32_t indices[6] = {0, 1, 2, 1, 3, 2};
    const float rect[4] = {0, 0, 1, 1};
    const struct {
        uint32_t vertexRoom;
        uint32_t indexRoom;
    } rooms[] = {{3, 64}, {64, 5}};
    for (const auto& room : rooms) {
        LayoutGeometrySink sink(room.vertexRoom, room.indexRoom);
        CDrawGeometryWriter* writer = sink.Writer();
        EXPECT_FALSE(writer->AddQuad(size, 0, S_QUAD_TEXCOORDS{}, kWhiteCorners));
        EXPECT_FALSE(writer->AddRect(rect, rect, 0));
        EXPECT_FALSE(writer->AddMesh(vertices, 4, indices, 6));
        EXPECT_FALSE(writer->AddCylinder(size, S_QUAD_TEXCOORDS{}, 1, 1));
        EXPECT_EQ(0u, sink.VertexBytesUsed());
        EXPECT_EQ(0u, sink.IndexBytesUsed());
        EXPECT_EQ(0, sink.Command().vertexCount);
        for (uint8_t byte : sink.VertexBytes())
            ASSERT_EQ(LayoutGeometrySink::kUntouched, byte);
    }
}

}  // namespace
