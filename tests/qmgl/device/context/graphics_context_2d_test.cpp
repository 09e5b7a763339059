#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "device_2d_rig.h"

namespace {

using devicetest::Rig2D;
using host::gpu::Call;

TEST(Batch2D, QuadsAndTrianglesShareOneIndexedDrawAndLinesTheirOwn)
{
    Rig2D r;
    ASSERT_TRUE(r.created && r.pushed);
    ASSERT_TRUE(r.context->Begin2D());
    r.Log().Clear();
    const uint64_t drawsBefore = r.Valid();
    r.context->DrawQuadI(0, 0, 10, 10, 0xFF0000FFu);
    r.device->DrawRectI(20, 20, 5, 5, 0xFF00FF00u);
    const float triangle[6] = {0, 0, 8, 0, 0, 8};
    const float uv[6] = {0, 0, 1, 0, 0, 1};
    r.device->AddTriangle(triangle, uv, ~0u, 0.5f);
    EXPECT_EQ(r.Log().Count(Call::DrawIndexed), 0u) << "nothing is drawn while primitives of one kind arrive";
    EXPECT_EQ(r.VertexMaps().size(), 1u) << "one map per batch";

    r.device->DrawLineI(0, 0, 100, 50, ~0u);  // another kind: the triangles go first
    auto indexed = r.Log().Entries(Call::DrawIndexed);
    ASSERT_EQ(indexed.size(), 1u);
    EXPECT_EQ(indexed[0].args[0], 15u) << "two quads and a triangle";
    EXPECT_EQ(indexed[0].args[1], 0u);

    r.context->End2D();  // draws the pending line
    auto lines = r.Log().Entries(Call::Draw);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].args[0], 2u);
    EXPECT_EQ(lines[0].args[1], 11u) << "the line follows the quads and triangle in the same buffer";
    EXPECT_EQ(r.Valid() - drawsBefore, 2u) << "both draws pass the stand-in's checks";
    EXPECT_EQ(r.device->Get2DBatchCount(), 2u);
    EXPECT_FALSE(r.device->Is2D());
}

TEST(Batch2D, AFullBufferWrapsToTheStartAndTheNextMapDiscards)
{
    Rig2D r(8);  // two quads
    ASSERT_TRUE(r.created && r.pushed);
    ASSERT_TRUE(r.context->Begin2D());
    r.Log().Clear();
    r.context->DrawQuadI(0, 0, 1, 1, ~0u);
    r.context->DrawQuadI(0, 0, 2, 2, ~0u);
    r.context->DrawQuadI(0, 0, 3, 3, ~0u);  // no room: the first two are drawn, then the buffers start over
    r.context->End2D();
    auto draws = r.Log().Entries(Call::DrawIndexed);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].args[0], 12u);
    EXPECT_EQ(draws[1].args[0], 6u);
    EXPECT_EQ(draws[1].args[1], 0u) << "the wrapped batch starts at index 0";
    const uint32_t discard = static_cast<uint32_t>(host::gpu::MapType::WriteDiscard);
    EXPECT_EQ(r.VertexMaps(), (std::vector<uint32_t>{discard, discard}));

    // After a flush that did not wrap, the next batch appends without discarding.
    r.Log().Clear();
    ASSERT_TRUE(r.context->Begin2D());
    r.context->DrawQuadI(0, 0, 1, 1, ~0u);
    r.context->End2D();
    EXPECT_EQ(r.VertexMaps(), (std::vector<uint32_t>{static_cast<uint32_t>(host::gpu::MapType::WriteNoOverwrite)}));
}

TEST(Batch2D, ASetterDrawsThePendingBatchWithTheOldStateFirst)
{
    Rig2D r;
    ASSERT_TRUE(r.created && r.pushed);
    ASSERT_TRUE(r.context->Begin2D());
    r.context->DrawQuadI(0, 0, 10, 10, ~0u);
    r.Log().Clear();
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    r.device->Set2DColorScale(half);
    EXPECT_EQ(r.Log().Count(Call::DrawIndexed), 1u);
    r.device->Set2DColorScale(half);  // unchanged: nothing to draw, nothing written
    r.context->DrawQuadI(0, 0, 10, 10, ~0u);
    r.device->SetDepthWrite(!(r.device->GetDepthStencilKey() & 2));
    EXPECT_EQ(r.Log().Count(Call::DrawIndexed), 2u);
    r.context->End2D();
}

TEST(Batch2D, TheViewportConstantMapsPixelsToClipSpace)
{
    Rig2D r;
    ASSERT_TRUE(r.created && r.pushed);
    qmgl::S_VIEWPORT viewport{1280, 720, 0, 0, 0.0f, 1.0f};
    r.context->SetViewports(1, &viewport);
    ASSERT_TRUE(r.context->Begin2D());
    const uint32_t handle = r.device->Get2DViewportHandle();
    ASSERT_NE(handle, 0u);
    const uint8_t* shadow = r.device->GetConstantShadow(qmgl::kStageVertex, qmgl::ConstantHandleSlot(handle));
    ASSERT_NE(shadow, nullptr);
    float value[4];
    std::memcpy(value, shadow + qmgl::ConstantHandleOffset(handle), sizeof value);
    EXPECT_FLOAT_EQ(value[0], 2.0f / 1280.0f);
    EXPECT_FLOAT_EQ(value[1], -2.0f / 720.0f);
    EXPECT_FLOAT_EQ(value[2], -1.0f);
    EXPECT_FLOAT_EQ(value[3], 1.0f);
    r.device->Set2DScale(2.0f, 1.0f);
    std::memcpy(value, shadow + qmgl::ConstantHandleOffset(handle), sizeof value);
    EXPECT_FLOAT_EQ(value[0], 4.0f / 1280.0f);
    r.context->End2D();
}

// Inputs of the whole-pixel cases; 16777217 is a value a float cannot hold.
constexpr int32_t kRect[4] = {-3, 7, 16777217, 40};
constexpr float kRectF[4] = {-3.0f, 7.0f, 16777216.0f, 40.0f};
constexpr int32_t kQuad[8] = {1, 2, 30, 2, 30, 20, 1, 20};
constexpr float kQuadF[8] = {1.0f, 2.0f, 30.0f, 2.0f, 30.0f, 20.0f, 1.0f, 20.0f};
constexpr int32_t kTriangle[6] = {5, 0, 8, -5, 0, 8};
constexpr float kTriangleF[6] = {5.0f, 0.0f, 8.0f, -5.0f, 0.0f, 8.0f};
constexpr float kUv[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
constexpr uint32_t kColours[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80808080u};

// The whole-pixel forms write exactly the vertices of the float forms with
// the positions converted.
TEST(Batch2D, WholePixelPrimitivesWriteTheFloatFormsVertices)
{
    using Append = void (*)(qmgl::CGraphicsContext&, bool whole);
    struct Case {
        const char* name;
        uint32_t vertices;
        float firstX;
        Append append;
    };
    const Case cases[] = {
        {"rect", 4, -3.0f,
         [](qmgl::CGraphicsContext& c, bool whole) {
             whole ? c.AddRectI(kRect, kUv, kColours[0], 0.25f) : c.AddRect(kRectF, kUv, kColours[0], 0.25f);
         }},
        {"quad", 4, 1.0f,
         [](qmgl::CGraphicsContext& c, bool whole) {
             whole ? c.AddQuadI(kQuad, kUv, kColours[1], 0.5f) : c.AddQuad(kQuadF, kUv, kColours[1], 0.5f);
         }},
        {"gouraud quad", 4, 1.0f,
         [](qmgl::CGraphicsContext& c, bool whole) {
             whole ? c.AddQuadGouraudI(kQuad, kUv, kColours, 0.5f) : c.AddQuadGouraud(kQuadF, kUv, kColours, 0.5f);
         }},
        {"triangle", 3, 5.0f,
         [](qmgl::CGraphicsContext& c, bool whole) {
             whole ? c.AddTriangleI(kTriangle, kUv, kColours[2], 0.75f)
                   : c.AddTriangle(kTriangleF, kUv, kColours[2], 0.75f);
         }},
        {"gouraud triangle", 3, 5.0f,
         [](qmgl::CGraphicsContext& c, bool whole) {
             whole ? c.AddTriangleGouraudI(kTriangle, kUv, kColours, 0.75f)
                   : c.AddTriangleGouraud(kTriangleF, kUv, kColours, 0.75f);
         }},
    };
    constexpr size_t kVertexBytes = 24;
    for (const Case& c : cases) {
        Rig2D r;
        ASSERT_TRUE(r.created && r.pushed);
        ASSERT_TRUE(r.context->Begin2D());
        c.append(*r.context, false);
        c.append(*r.context, true);
        ASSERT_EQ(r.context->GetBatchVertexPosition(), 2 * c.vertices) << c.name;
        const host::gpu::Resource* buffer = r.context->GetBatchVertexBuffer();
        const uint8_t* bytes = buffer->GetData();
        const size_t size = c.vertices * kVertexBytes;
        EXPECT_EQ(std::memcmp(bytes, bytes + size, size), 0) << c.name;
        float firstX = 0.0f;
        std::memcpy(&firstX, bytes + size, sizeof firstX);
        EXPECT_EQ(firstX, c.firstX) << c.name;
        r.context->End2D();
    }
}

TEST(Batch2D, TheRgbWriteMaskSwitchesRedGreenAndBlueTogether)
{
    Rig2D r;
    ASSERT_TRUE(r.created);
    const auto nibble = [&r](uint32_t target) { return (r.device->GetBlendKey() >> (4 * target)) & 0xF; };
    struct Case {
        uint32_t target;
        bool rgb;
        bool alpha;
        uint64_t nibble;
    };
    const Case cases[] = {{0, false, true, 0x8}, {0, true, false, 0x7}, {1, true, true, 0xF}, {2, false, false, 0x0}};
    for (const Case& c : cases) {
        r.device->SetColorWriteMaskRGB(c.target, c.rgb, c.alpha);
        EXPECT_EQ(nibble(c.target), c.nibble) << "target " << c.target << " rgb " << c.rgb << " alpha " << c.alpha;
    }
    EXPECT_EQ(nibble(0), 0x7u) << "another target's mask leaves target 0's alone";
}

}  // namespace
