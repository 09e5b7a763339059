// 2D mode, 2D primitives, copies and user primitives recorded on the device
// and replayed by the dispatcher reach the recording context as the same
// device calls that the direct context operations make.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "../frame_test_rig.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"

namespace {

using namespace qmgl;
using devicetest::CallsOf;
using devicetest::FrameRig;
using host::gpu::Call;

// Both contexts draw into the game image; `other` is a second target of its shape.
struct RecordingRig2D {
    FrameRig frame;
    CTexture* other = nullptr;
    RecordingRig2D()
    {
        CRenderTarget* image = frame.device->GetGameImage();
        other = frame.device->CreateRenderTarget(image->GetWidth(), image->GetHeight(), 1, image->GetEngineFormat(),
                                                 0, image->IsSrgb());
        EXPECT_NE(other, nullptr);
        EXPECT_TRUE(frame.device->PushRenderTargetSet(&image, frame.device->GetDepthTarget(), 1, true, 0, 0, 1.0f, 0));
        EXPECT_TRUE(frame.direct->PushTargetSet(&image, frame.device->GetDepthTarget(), 1, true));
    }
    ~RecordingRig2D()
    {
        frame.device->PopRenderTargets(0);
        frame.direct->PopTargets(0);
        frame.Sync();
        if (other != nullptr)
            other->ReleaseReference();
    }
    CRenderTarget* Other() { return other->GetRenderTarget(0); }
};

TEST(Record2D, RecordedPrimitivesReplayAsTheDirectCalls)
{
    RecordingRig2D r;
    CGraphicsDevice& device = *r.frame.device;
    CGraphicsContext& direct = *r.frame.direct;
    const float rect[4] = {10, 20, 110, 70};
    const float uv[4] = {0, 0, 1, 1};
    const int32_t rectI[4] = {10, 20, 110, 70};
    const float corners[8] = {0, 0, 50, 0, 0, 40, 50, 40};
    const int32_t cornersI[8] = {0, 0, 50, 0, 0, 40, 50, 40};
    const float uvs[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    const uint32_t colours[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x80808080};
    const float triangle[6] = {5, 5, 60, 5, 5, 60};
    const int32_t triangleI[6] = {5, 5, 60, 5, 5, 60};
    struct Case {
        const char* name;
        std::function<void()> record;
        std::function<void()> direct;
    };
    const Case cases[] = {
        {"quad", [&] { device.DrawQuad(rect, uv, 0xFFFFFFFF, 0.5f); },
         [&] { direct.AddRect(rect, uv, 0xFFFFFFFF, 0.5f); }},
        {"integer quad", [&] { device.DrawQuadI(rectI, uv, 0xFF00FF00, 0.0f); },
         [&] { direct.AddRect(rect, uv, 0xFF00FF00, 0.0f); }},
        {"quad of points", [&] { device.DrawQuadEx(corners, uvs, 0xFFFFFFFF, 0.25f); },
         [&] { direct.AddQuad(corners, uvs, 0xFFFFFFFF, 0.25f); }},
        {"integer quad of points", [&] { device.DrawQuadExI(cornersI, uvs, 7, 0.0f); },
         [&] { direct.AddQuad(corners, uvs, 7, 0.0f); }},
        {"gouraud quad", [&] { device.DrawQuadGouraud(corners, uvs, colours, 0.0f); },
         [&] { direct.AddQuadGouraud(corners, uvs, colours, 0.0f); }},
        {"integer gouraud quad", [&] { device.DrawQuadGouraudI(cornersI, uvs, colours, 1.0f); },
         [&] { direct.AddQuadGouraud(corners, uvs, colours, 1.0f); }},
        {"triangle", [&] { device.DrawTriangle(triangle, uvs, 9, 0.0f); },
         [&] { direct.AddTriangle(triangle, uvs, 9, 0.0f); }},
        {"integer triangle", [&] { device.DrawTriangleI(triangleI, uvs, 9, 0.0f); },
         [&] { direct.AddTriangle(triangle, uvs, 9, 0.0f); }},
        {"gouraud triangle", [&] { device.DrawTriangleGouraud(triangle, uvs, colours, 0.0f); },
         [&] { direct.AddTriangleGouraud(triangle, uvs, colours, 0.0f); }},
        {"integer gouraud triangle", [&] { device.DrawTriangleGouraudI(triangleI, uvs, colours, 0.0f); },
         [&] { direct.AddTriangleGouraud(triangle, uvs, colours, 0.0f); }},
        {"kinds mixed in one batch",
         [&] {
             device.DrawQuad(rect, uv, 1, 0.0f);
             device.DrawTriangle(triangle, uvs, 2, 0.0f);
             device.Set2DPixelShader(3, nullptr);
             device.DrawQuad(rect, uv, 3, 0.0f);
             device.Set2DPixelShader(0, nullptr);
         },
         [&] {
             direct.AddRect(rect, uv, 1, 0.0f);
             direct.AddTriangle(triangle, uvs, 2, 0.0f);
             direct.Set2DPixelShader(3, nullptr);
             direct.AddRect(rect, uv, 3, 0.0f);
             direct.Set2DPixelShader(0, nullptr);
         }},
    };
    for (const Case& c : cases) {
        r.frame.ClearLogs();
        device.Begin2D();
        c.record();
        device.End2D();
        direct.Begin2D();
        c.direct();
        direct.End2D();
        r.frame.Sync();
        const auto replayed = CallsOf(r.frame.RecordingLog());
        EXPECT_EQ(replayed, CallsOf(r.frame.DirectLog())) << c.name;
        EXPECT_GT(r.frame.RecordingLog().Count(Call::DrawIndexed), 0u) << c.name;
    }
}

TEST(Record2D, CopiesReplayAsTheDirectCallsWithWholeTargetsForNullRectangles)
{
    RecordingRig2D r;
    CGraphicsDevice& device = *r.frame.device;
    CGraphicsContext& direct = *r.frame.direct;
    const int32_t part[4] = {0, 0, 64, 32};
    struct Case {
        const char* name;
        std::function<void()> record;
        std::function<void()> direct;
        Call call;
    };
    const Case cases[] = {
        {"whole blit", [&] { device.BlitToRenderTarget(0, nullptr, r.Other(), nullptr); },
         [&] { direct.CopyTargetRect(0, nullptr, r.Other(), nullptr); }, Call::CopySubresourceRegion},
        {"part blit", [&] { device.BlitToRenderTarget(0, part, r.Other(), part); },
         [&] { direct.CopyTargetRect(0, part, r.Other(), part); }, Call::CopySubresourceRegion},
    };
    for (const Case& c : cases) {
        r.frame.ClearLogs();
        c.record();
        c.direct();
        r.frame.Sync();
        EXPECT_EQ(CallsOf(r.frame.RecordingLog()), CallsOf(r.frame.DirectLog())) << c.name;
        EXPECT_EQ(r.frame.RecordingLog().Count(c.call), 1u) << c.name;
    }
    // A blit from a colour target the set does not have records nothing.
    const uint32_t* before = device.GetWritePosition();
    device.BlitToRenderTarget(1, nullptr, r.Other(), nullptr);
    EXPECT_EQ(device.GetWritePosition(), before);
}

TEST(Record2D, UserPrimitivesTravelInsideTheListAndAreDrawnWithTheirStride)
{
    RecordingRig2D r;
    CGraphicsDevice& device = *r.frame.device;
    // 5 vertices of 20 bytes: 100 bytes, padded to 25 words.
    uint8_t vertices[100];
    for (uint32_t n = 0; n < sizeof(vertices); ++n)
        vertices[n] = static_cast<uint8_t>(n);
    r.frame.ClearLogs();
    const uint32_t* at = device.GetWritePosition();
    ASSERT_TRUE(device.DrawUserPrimitives(3, 5, vertices, 20));
    ASSERT_EQ(device.GetWritePosition() - at, 27);
    EXPECT_EQ(at[0], MakeCommand(DL_DRAW_USER_PRIMITIVES, 3 | 20 << 8));
    EXPECT_EQ(at[1], 5u);
    EXPECT_EQ(std::memcmp(at + 2, vertices, sizeof(vertices)), 0);
    // No draw countdown for user primitives.
    const int32_t countdown = device.GetDrawCountdown();
    ASSERT_TRUE(device.DrawUserPrimitives(3, 5, vertices, 20));
    EXPECT_EQ(device.GetDrawCountdown(), countdown);
    r.frame.direct->DrawUserPrimitives(3, 5, vertices, 20);
    r.frame.direct->DrawUserPrimitives(3, 5, vertices, 20);
    r.frame.Sync();
    EXPECT_EQ(CallsOf(r.frame.RecordingLog()), CallsOf(r.frame.DirectLog()));
    const auto draws = r.frame.RecordingLog().Entries(Call::Draw);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].args[0], 5u);
}

TEST(Record2D, UserPrimitivesLargerThanThe2DBufferDrawNothing)
{
    RecordingRig2D r;
    // The default 2D buffer holds 1,024 vertices of 24 bytes.
    std::vector<uint8_t> vertices(1025 * 24);
    r.frame.ClearLogs();
    r.frame.direct->DrawUserPrimitives(3, 1025, vertices.data(), 24);
    EXPECT_EQ(r.frame.DirectLog().Count(Call::Draw), 0u);
    EXPECT_EQ(r.frame.DirectLog().Count(Call::Map), 0u);
    // Refused by the recorder too: the argument field holds a stride up to 255.
    EXPECT_FALSE(r.frame.device->DrawUserPrimitives(3, 1, vertices.data(), 256));
}

}  // namespace

namespace {

// The context keeps the 3D state it saved at the first begin and ends 2D
// mode at the first end, whatever begins came between; the recorded state
// follows it, so recorders that compare with it drop no needed command.
TEST(Record2D, NestedBeginsAndAnEndOutside2DLeaveTheRecordedStateAsTheReplay)
{
    RecordingRig2D r;
    CGraphicsDevice& device = *r.frame.device;
    device.ResetRenderState();  // depth test on among others
    const uint64_t depth3D = device.GetDepthStencilKey();
    device.Begin2D();
    device.Begin2D();
    device.End2D();
    device.End2D();
    r.frame.Sync();
    CGraphicsContext& recording = r.frame.Recording();
    EXPECT_FALSE(recording.Is2D());
    EXPECT_FALSE(device.Is2D());
    EXPECT_EQ(recording.GetDepthStencilKey(), depth3D);
    EXPECT_EQ(device.GetDepthStencilKey(), depth3D);
}

}  // namespace
