// Draws on the immediate context as a frame makes them: 2,000 indexed draws
// of 600 indices each, whose validation reads every index to find the
// vertices the draw reaches, against the same draws without indices (the
// same count and topology, checked by their vertex range alone). Both count
// under an event marker, as --stats has them.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/display/display_setup.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "host/gpu/shader/shader.h"
#include "support/shader/shader_container_writer.h"

namespace {

using namespace host::gpu;

constexpr uint32_t kDrawsPerFrame = 2000;
constexpr uint32_t kIndicesPerDraw = 600;
constexpr uint32_t kVertexBytes = 12;  // a position

template <class T>
Ref<T> Adopt(T* object)
{
    return Ref<T>::Adopt(object);
}

// A device whose immediate context has everything an indexed draw needs.
struct DrawRig {
    Ref<Device> device;
    Ref<Context> context;
    Ref<Shader> vertexShader, pixelShader;
    Ref<InputLayout> layout;
    Ref<Buffer> vertices, indices;
    Ref<Texture2D> target;
    Ref<RenderTargetView> view;
    bool ready = false;

    DrawRig()
    {
        ResetSystemSetup();
        Device* made = nullptr;
        Context* immediate = nullptr;
        if (CreateDevice(nullptr, DriverType::Hardware, 0, nullptr, 0, &made, nullptr, &immediate) != kOk)
            return;
        device = Adopt(made);
        context = Adopt(immediate);
        // Logs keep only counts, as a driver would keep nothing.
        context->Log().SetCapacity(0);
        const std::vector<uint8_t> vs = testsupport::ShaderContainerWriter(testsupport::ShaderKind::Vertex)
                                            .Input({"POSITION", 0, 0, 3, 0, 0x7, 0x7})
                                            .Output({"SV_Position", 0, 1, 3, 0, 0xF, 0x0})
                                            .Build();
        const std::vector<uint8_t> ps = testsupport::ShaderContainerWriter(testsupport::ShaderKind::Pixel)
                                            .Input({"SV_Position", 0, 1, 3, 0, 0xF, 0x0})
                                            .Output({"SV_Target", 0, 64, 3, 0, 0xF, 0x0})
                                            .Build();
        Shader* shader = nullptr;
        if (device->CreateShader(ShaderStage::Vertex, vs.data(), vs.size(), &shader) != kOk)
            return;
        vertexShader = Adopt(shader);
        if (device->CreateShader(ShaderStage::Pixel, ps.data(), ps.size(), &shader) != kOk)
            return;
        pixelShader = Adopt(shader);
        const InputElementDesc element{"POSITION", 0, Format::R32G32B32Float, 0, 0, InputClassification::PerVertex, 0};
        InputLayout* madeLayout = nullptr;
        if (device->CreateInputLayout(&element, 1, vs.data(), vs.size(), &madeLayout) != kOk)
            return;
        layout = Adopt(madeLayout);
        vertices = MakeBuffer(kIndicesPerDraw * kVertexBytes, kBindVertexBuffer, nullptr);
        std::vector<uint16_t> order(kIndicesPerDraw);
        for (uint32_t i = 0; i < kIndicesPerDraw; ++i)
            order[i] = static_cast<uint16_t>((i * 7) % kIndicesPerDraw);
        indices = MakeBuffer(kIndicesPerDraw * 2, kBindIndexBuffer, order.data());
        Texture2DDesc desc;
        desc.width = desc.height = 64;
        desc.format = Format::R8G8B8A8Unorm;
        desc.bindFlags = kBindRenderTarget;
        Texture2D* texture = nullptr;
        if (!vertices || !indices || device->CreateTexture2D(desc, nullptr, &texture) != kOk)
            return;
        target = Adopt(texture);
        RenderTargetView* madeView = nullptr;
        if (device->CreateRenderTargetView(target.Get(), nullptr, &madeView) != kOk)
            return;
        view = Adopt(madeView);

        context->SetShader(ShaderStage::Vertex, vertexShader.Get());
        context->SetShader(ShaderStage::Pixel, pixelShader.Get());
        context->SetInputLayout(layout.Get());
        Buffer* slot = vertices.Get();
        const uint32_t stride = kVertexBytes, offset = 0;
        context->SetVertexBuffers(0, 1, &slot, &stride, &offset);
        context->SetIndexBuffer(indices.Get(), Format::R16Uint, 0);
        context->SetPrimitiveTopology(kTopologyTriangleList);
        RenderTargetView* views[] = {view.Get()};
        context->SetRenderTargets(1, views, nullptr);
        Viewport viewport;
        viewport.width = viewport.height = 64;
        context->SetViewports(1, &viewport);
        ready = true;
    }
    ~DrawRig() { ResetSystemSetup(); }

    Ref<Buffer> MakeBuffer(uint32_t size, uint32_t bind, const void* data)
    {
        BufferDesc desc;
        desc.byteWidth = size;
        desc.bindFlags = bind;
        SubresourceData initial{data, 0, 0};
        Buffer* buffer = nullptr;
        if (device->CreateBuffer(desc, data != nullptr ? &initial : nullptr, &buffer) != kOk)
            return Ref<Buffer>();
        return Adopt(buffer);
    }
};

template <bool kIndexed>
void RunFrames(benchmark::State& state)
{
    DrawRig rig;
    if (!rig.ready) {
        state.SkipWithError("no pipeline");
        return;
    }
    Context& context = *rig.context;
    for (auto _ : state) {
        context.BeginEvent(u"Frame");
        for (uint32_t n = 0; n < kDrawsPerFrame; ++n) {
            if (kIndexed)
                context.DrawIndexed(kIndicesPerDraw, 0, 0);
            else
                context.Draw(kIndicesPerDraw, 0);
        }
        context.EndEvent();
    }
    const ContextStatistics statistics = context.GetStatistics();
    if (statistics.refusedDraws != 0 || statistics.draws != static_cast<uint64_t>(state.iterations()) * kDrawsPerFrame)
        state.SkipWithError("a draw was refused");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDrawsPerFrame);
}

void BM_DrawIndexedFrame(benchmark::State& state) { RunFrames<true>(state); }
BENCHMARK(BM_DrawIndexedFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawFrame(benchmark::State& state) { RunFrames<false>(state); }
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
