#include "app/run_control/frame_work_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/gpu/gpu_test_support.h"
#include "host/gpu/resource/view.h"
#include "support/temp_directory.h"

namespace {

using namespace host::gpu;
using testsupport::ShaderContainerWriter;
using testsupport::ShaderKind;

std::string Written(const Game::FrameWorkRecord& record)
{
    testsupport::TempDirectory folder;
    std::FILE* out = std::fopen(folder.At("stats.txt").c_str(), "w");
    EXPECT_NE(out, nullptr);
    if (out == nullptr)
        return {};
    record.Write(out);
    std::fclose(out);
    const std::vector<uint8_t> bytes = folder.Read("stats.txt");
    return std::string(bytes.begin(), bytes.end());
}

// A device that draws without vertex input (the vertex id only) into a 4x4
// target, and dispatches.
struct WorkRig : gputest::TestDevice {
    Ref<Shader> vertexShader, pixelShader, computeShader;
    Ref<Texture2D> target;
    Ref<RenderTargetView> view;

    WorkRig()
    {
        vertexShader = MakeShader(ShaderStage::Vertex, ShaderContainerWriter(ShaderKind::Vertex)
                                                           .Input({"SV_VertexID", 0, 6, 1, 0, 0x1, 0x1})
                                                           .Output({"SV_Position", 0, 1, 3, 0, 0xF, 0x0})
                                                           .Build());
        pixelShader = MakeShader(ShaderStage::Pixel, gputest::PixelShaderBytes());
        computeShader = MakeShader(ShaderStage::Compute, ShaderContainerWriter(ShaderKind::Compute, 5).Build());
        target = gputest::MakeTexture(*device, 4, 4, Format::R8G8B8A8Unorm, Usage::Default, kBindRenderTarget);
        RenderTargetView* made = nullptr;
        EXPECT_EQ(device->CreateRenderTargetView(target.Get(), nullptr, &made), kOk);
        view = Ref<RenderTargetView>::Adopt(made);
        context->SetShader(ShaderStage::Vertex, vertexShader.Get());
        context->SetShader(ShaderStage::Pixel, pixelShader.Get());
        context->SetShader(ShaderStage::Compute, computeShader.Get());
        context->SetPrimitiveTopology(kTopologyTriangleList);
        RenderTargetView* views[] = {view.Get()};
        context->SetRenderTargets(1, views, nullptr);
        Viewport viewport;
        viewport.width = viewport.height = 4;
        context->SetViewports(1, &viewport);
    }
    ~WorkRig() { ResetSystemSetup(); }

    Ref<Shader> MakeShader(ShaderStage stage, const std::vector<uint8_t>& bytes)
    {
        Shader* shader = nullptr;
        EXPECT_EQ(device->CreateShader(stage, bytes.data(), bytes.size(), &shader), kOk);
        return Ref<Shader>::Adopt(shader);
    }

    void EndFrame(Game::FrameWorkRecord& record)
    {
        context->ReadWorkCounters(&record.Scratch());
        record.Add(record.Scratch());
    }
};

// Three drawn frames of a known sequence: the figures are per frame, a pass
// that first shows in a later frame counts 0 in the frames before it, and
// a frame without work counts in the means.
TEST(FrameWorkRecord, FiguresArePerDrawnFrameByPass)
{
    WorkRig rig;
    Context& c = *rig.context;
    Game::FrameWorkRecord record;

    c.Draw(3, 0);  // 1 primitive outside every marker
    c.BeginEvent(u"Shadow");
    c.Draw(6, 0);
    c.Draw(6, 0);  // 4 primitives
    c.EndEvent();
    c.BeginEvent(u"Post");
    c.Dispatch(1, 1, 1);
    c.Dispatch(65536, 1, 1);  // refused
    c.EndEvent();
    rig.EndFrame(record);

    c.BeginEvent(u"Shadow");
    for (int i = 0; i < 4; ++i)
        c.Draw(3, 0);
    c.BeginEvent(u"Light \u00e9");
    c.Draw(3, 0);  // 5 primitives in this frame
    c.EndEvent();
    c.EndEvent();
    rig.EndFrame(record);

    rig.EndFrame(record);  // nothing drawn

    EXPECT_EQ(record.GetFrameCount(), 3u);
    EXPECT_EQ(Written(record),
              "stats: pass (none): draws mean 0.33, worst 1; dispatches mean 0.00, worst 0\n"
              "stats: pass Shadow: draws mean 2.00, worst 4; dispatches mean 0.00, worst 0\n"
              "stats: pass Post: draws mean 0.00, worst 0; dispatches mean 0.33, worst 1\n"
              "stats: pass Light \xc3\xa9: draws mean 0.33, worst 1; dispatches mean 0.00, worst 0\n"
              "stats: primitives drawn per frame: mean 3.33, worst 5\n"
              "stats: refused draws: 1\n");
}

// A device made again (after a loss) counts from 0 and may meet its passes
// in another order: each pass keeps its own figures.
TEST(FrameWorkRecord, ANewDeviceStartsItsCountsAgain)
{
    Game::FrameWorkRecord record;
    host::gpu::WorkCounters counts;
    counts.passes = {{u"", 2, 0}, {u"Main", 5, 1}};
    counts.primitivesDrawn = 40;
    counts.refusedDraws = 3;
    record.Add(counts);
    counts.passes = {{u"", 1, 0}, {u"Menu", 1, 0}, {u"Main", 2, 0}};
    counts.primitivesDrawn = 10;
    counts.refusedDraws = 1;
    record.Add(counts);
    EXPECT_EQ(Written(record),
              "stats: pass (none): draws mean 1.50, worst 2; dispatches mean 0.00, worst 0\n"
              "stats: pass Main: draws mean 3.50, worst 5; dispatches mean 0.50, worst 1\n"
              "stats: pass Menu: draws mean 0.50, worst 1; dispatches mean 0.00, worst 0\n"
              "stats: primitives drawn per frame: mean 25.00, worst 40\n"
              "stats: refused draws: 4\n");
}

TEST(FrameWorkRecord, WithoutFramesThereIsOnlyTheOutsidePass)
{
    const Game::FrameWorkRecord record;
    EXPECT_EQ(Written(record),
              "stats: pass (none): draws mean 0.00, worst 0; dispatches mean 0.00, worst 0\n"
              "stats: primitives drawn per frame: mean 0.00, worst 0\n"
              "stats: refused draws: 0\n");
}

}  // namespace
