// One frame of a thirty-entry post-effect chain on the GPU stand-in: the
// first frame after a new display list (every state recorded) against a
// second identical frame (only what changed). Each run reports the recorded
// words per frame; the ratio of the two benchmarks is the saving of the
// recorder's state comparison.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_instance.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/postfx/post_effect_system.h"
#include "qmgl/postfx/post_effect_target_pool.h"
#include "support/postfx/qps_writer.h"
#include "support/shader/shader_container_writer.h"

namespace {

using namespace testsupport;

constexpr uint32_t kEntries = 30;

void AddBuffer(ShaderContainerWriter& writer, const char* name, uint32_t size, uint32_t slot,
               std::vector<ShaderVariableSpec> variables)
{
    writer.ConstantBuffer({name, size, 0, 0, std::move(variables)});
    ShaderBindingSpec binding;
    binding.name = name;
    binding.type = 0;
    binding.bindPoint = slot;
    writer.Binding(binding);
}

std::vector<uint8_t> ChainPackage()
{
    QpsWriter w("4100");
    w.Size({});
    QpsSizeSpec fixed;
    fixed.baseWidth = fixed.baseHeight = 64;
    fixed.widthScale = fixed.heightScale = 0.0f;
    w.Size(fixed);
    w.Target({"Scene", "INPUT_SCENE", 0, 0});
    w.Target({"Ping", "", 3, 1});
    w.Target({"Pong", "", 3, 1});
    std::vector<uint8_t> colour(16, 0);
    w.Parameter({"g_vColor", "", 25, colour});
    w.Sampler({"smpScene", "", 0});
    w.Pass({"Chain", kEntries});
    w.RenderState({});
    std::vector<uint32_t> all;
    for (uint32_t e = 0; e < kEntries; ++e) {
        QpsEntryStateSpec state;
        state.functor = "PostEffectFunctorDefault";
        state.target = static_cast<uint16_t>(1 + e % 2);
        w.EntryState(state);
        w.Entry(QpsEntrySpec("E" + std::to_string(e), static_cast<uint16_t>(e)));
        all.push_back(e);
    }
    w.UseParameter(0, 0, all);
    w.UseSampler(0, 0, all);

    ShaderContainerWriter pixel(ShaderKind::Pixel);
    AddBuffer(pixel, "cbEntry", 16, 1, {ShaderContainerWriter::Float4("g_vColor", 0)});
    ShaderBindingSpec sampler;
    sampler.name = "smpScene";
    sampler.type = 3;
    pixel.Binding(sampler);
    w.PixelShader(pixel.Build());
    ShaderContainerWriter vertex(ShaderKind::Vertex);
    AddBuffer(vertex, "cbPostEffect", 32, 0,
              {ShaderContainerWriter::Float4("g_vPosOffset", 0), ShaderContainerWriter::Float4("g_vTexParam", 16)});
    ShaderSignatureSpec position;
    position.semantic = "POSITION";
    ShaderSignatureSpec uv;
    uv.semantic = "TEXCOORD";
    uv.reg = 1;
    vertex.Input(position).Input(uv);
    w.VertexProgram({4, 0, vertex.Build()});
    return w.Build();
}

struct Chain {
    void* block = nullptr;
    qmgl::CEngineContext* context = nullptr;
    host::gpu::Device* hostDevice = nullptr;
    host::gpu::Context* immediate = nullptr;
    qmgl::CGraphicsDevice* device = nullptr;
    qmgl::CPostEffectSystem* system = nullptr;
    qmgl::CPostEffectTargetPool* pool = nullptr;
    qmgl::CTexture* scene = nullptr;
    qmgl::CPostEffectInstance* instance = nullptr;
    qmgl::CPostEffectParameterSet* set = nullptr;
    std::vector<uint8_t> bytes;

    Chain()
    {
        block = std::malloc(64 << 20);
        qmgl::S_ENGINE_CONTEXT_PARAM engineParams;
        engineParams.fileSystem.flags = 0;
        context = qmgl::CEngineContext::Create(block, 64 << 20, &engineParams);
        host::gpu::CreateDevice(nullptr, host::gpu::DriverType::Hardware, 0, nullptr, 0, &hostDevice, nullptr,
                                &immediate);
        qmgl::S_GRAPHICS_DEVICE_PARAM params;
        params.hostDevice = hostDevice;
        params.hostImmediateContext = immediate;
        device = qmgl::CGraphicsDevice::GetOrCreate(&params, nullptr);
        if (device == nullptr || !device->UseHostDevice())
            return;
        qmgl::S_CONTEXT_DESC desc;
        desc.displayListSize = 1 << 20;
        desc.wrapThreshold = 256;
        desc.drawCountdownReload = 100000;
        desc.jobRingEntries = 8;
        desc.fenceListCapacity = 128;
        desc.fencesPerFrame = 8;
        if (!device->CreateDisplayLists(desc, 4))
            return;
        device->ResetRenderState();
        system = qmgl::CPostEffectSystem::GetInstance(nullptr, device);
        pool = qmgl::CPostEffectTargetPool::Create(nullptr, device, 64);
        scene = device->CreateRenderTarget(128, 72, 1, 0, 0, false);
        if (system == nullptr || pool == nullptr || scene == nullptr)
            return;
        system->SetTargetPool(pool);
        pool->Register(scene, 0);
        bytes = ChainPackage();
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        instance = system->LoadInstance(&stream, nullptr);
        set = instance != nullptr ? instance->CreateParameterSet(0) : nullptr;
    }
    ~Chain()
    {
        if (set != nullptr)
            set->ReleaseReference();
        if (instance != nullptr)
            instance->ReleaseReference();
        if (scene != nullptr)
            scene->ReleaseReference();
        if (pool != nullptr)
            pool->ReleaseReference();
        if (system != nullptr)
            system->ReleaseReference();
        if (device != nullptr)
            qmgl::CSafeResource::Release(device);
        if (immediate != nullptr)
            immediate->Release();
        if (hostDevice != nullptr)
            hostDevice->Release();
        if (context != nullptr)
            qmgl::CSafeResource::Release(context);
        std::free(block);
    }
    bool Ready() const { return set != nullptr; }
    // A new display list after other drawing: the default render state and
    // nothing bound, as a frame's post effects find it.
    void NewList()
    {
        device->SubmitClosingDisplayList();
        device->ExecuteFrameCommandLists(device->GetFenceCount(), true, nullptr);
        device->BeginDisplayList(0);
        device->ResetRenderState();
        device->RecordUnbindAll();
    }
    bool Frame() { return instance->Run(scene, 0, set); }
};

void RunChain(benchmark::State& state, bool second)
{
    Chain chain;
    if (!chain.Ready()) {
        state.SkipWithError("the chain could not be set up");
        return;
    }
    uint64_t words = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        chain.NewList();
        if (second && !chain.Frame()) {
            state.SkipWithError("frame failed");
            break;
        }
        const uint32_t* from = chain.device->GetWritePosition();
        state.ResumeTiming();
        if (!chain.Frame()) {
            state.SkipWithError("frame failed");
            break;
        }
        words += static_cast<uint64_t>(chain.device->GetWritePosition() - from);
        ++frames;
    }
    state.counters["words"] = frames != 0 ? static_cast<double>(words) / static_cast<double>(frames) : 0.0;
}

// The reference: the first frame into a fresh list records every state.
void BM_PostEffectChainFirstFrame(benchmark::State& state) { RunChain(state, false); }
void BM_PostEffectChainSecondFrame(benchmark::State& state) { RunChain(state, true); }

BENCHMARK(BM_PostEffectChainFirstFrame)->Iterations(2000);
BENCHMARK(BM_PostEffectChainSecondFrame)->Iterations(2000);

}  // namespace
