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

}  // namespace
