// One frame of the HDR object over a thirty-entry package that declares all
// 69 names it binds: BindParameters and the package's run. The frame record
// makes a new object every frame, so every name is looked up again
// (BM_HdrFrameNewObject); the reference keeps one object, and with it the
// node positions, across frames (BM_HdrFrameKeptPositions). The ratio is
// the cost of the per-frame lookups.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "../../../qmgl/device/device_bench_rig.h"
#include "graphics/display_resolution.h"
#include "graphics/postfx/hdr_object.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/postfx/post_effect_instance.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/postfx/post_effect_system.h"
#include "qmgl/postfx/post_effect_target_pool.h"
#include "support/file/file_image.h"
#include "support/postfx/qps_writer.h"
#include "support/shader/shader_container_writer.h"
#include "system/resource/post_effect_resources.h"

namespace {

using namespace testsupport;

constexpr uint32_t kEntries = 30;
constexpr uint32_t kFloat = 21;
constexpr uint32_t kFloat4 = 25;

// The names the object binds and their value sizes (0: a texture).
struct Name {
    const char* name;
    uint32_t bytes;
};
const Name kNames[] = {
    {"texDownScale4x4", 0}, {"texBright", 0}, {"texStarSource", 0}, {"texBloom", 0}, {"texBloomHBlur8", 0},
    {"texBloomBlur8", 0}, {"texBloomHBlur16", 0}, {"texBloomBlur16", 0}, {"texBloomHBlur32", 0},
    {"texBloomBlur32", 0}, {"texNoise", 0}, {"texDownScale4x4Front", 0}, {"texBlurFront", 0},
    {"texDownScale4x4Back", 0}, {"texBlurBack", 0}, {"texGhostDistortDepth", 0}, {"texGhostMask", 0},
    {"texGhostID", 0}, {"texGhostDistort", 0}, {"texAfterimageCur", 0}, {"texAfterimageLast", 0},
    {"texWithoutGhost", 0}, {"fExposureKey", 4}, {"vExposureRange", 8}, {"fAdaptBaseRate", 4},
    {"fAdaptationFrameTime", 4}, {"fThreshold", 4}, {"fBloomWeight", 4}, {"fBloomScale", 4},
    {"color_conversion", 48}, {"vBlendColor", 16}, {"depthTexture", 0}, {"texWaterDisNormal", 0},
    {"vNormUVOffset", 512}, {"mGhostProjMatrix", 64}, {"mInvProjMatrix", 64}, {"texGhost", 0},
    {"vGhostDepthScaleWithTexCoordScale", 512}, {"vGhostDepthScaleKeyNear", 512},
    {"vGhostDepthScaleKeyMiddle", 512}, {"vGhostDepthScaleKeyFar", 512}, {"texGhost2", 0},
    {"vNoiseFilterParam0", 16}, {"vNoiseFilterParam1", 16}, {"vNoiseFilterParam2", 16}, {"vVignettingParam", 16},
    {"texFinal", 0}, {"texTmpRadial", 0}, {"vRadialBlurParam0", 16}, {"vRadialBlurParam1", 16}, {"rcpFrame", 16},
    {"tex_fxaa_rgbl", 0}, {"tex_fxaa_luma", 0}, {"fxaaConsoleRcpFrameOpt", 16}, {"fxaaConsoleRcpFrameOpt2", 16},
    {"fxaaConsoleAltRcpFrameOpt2", 16}, {"fxaaConsoleProperty", 16}, {"fxaaRGB2Y", 16}, {"fDarknessIngame", 4},
    {"fFxaaDisable", 4}, {"texDOFScene", 0}, {"fEyeToAtLength", 4}, {"fAperture", 4}, {"fFov", 4}, {"fNear", 4},
    {"fFar", 4}, {"fDofWeightRate", 4}, {"texSimulateFrameskip", 0}, {"numFrameskip", 4},
};
static_assert(sizeof(kNames) / sizeof(kNames[0]) == Graphics::kHdrBindingCount);

std::vector<uint8_t> Package()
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
    for (const Name& n : kNames) {
        if (n.bytes == 0)
            w.Target({n.name, "", 5, 1});
        else
            w.Parameter({n.name, "", n.bytes == 4 ? kFloat : kFloat4, std::vector<uint8_t>(n.bytes, 0)});
    }
    w.Pass({"Chain", kEntries});
    w.RenderState({});
    for (uint32_t e = 0; e < kEntries; ++e) {
        QpsEntryStateSpec state;
        state.functor = "PostEffectFunctorDefault";
        state.target = static_cast<uint16_t>(1 + e % 2);
        w.EntryState(state);
        w.Entry(QpsEntrySpec("E" + std::to_string(e), static_cast<uint16_t>(e)));
    }
    ShaderContainerWriter pixel(ShaderKind::Pixel);
    w.PixelShader(pixel.Build());
    ShaderContainerWriter vertex(ShaderKind::Vertex);
    ShaderSignatureSpec position;
    position.semantic = "POSITION";
    vertex.Input(position);
    w.VertexProgram({4, 0, vertex.Build()});
    return w.Build();
}

struct Frame {
    devicebench::BenchDevice bench;
    qmgl::CPostEffectSystem* system = nullptr;
    qmgl::CPostEffectTargetPool* pool = nullptr;
    qmgl::CTexture* scene = nullptr;
    System::PostEffectResource* resource = nullptr;

    Frame()
    {
        qmgl::CGraphicsDevice* device = bench.device;
        qmgl::S_CONTEXT_DESC desc;
        desc.displayListSize = 4 << 20;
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
        Graphics::DisplayResolution::Create();
        resource = new System::PostEffectResource("RES:/bench/hdr.qps", bench.engine->GetAllocator());
        GiveImage(resource, bench.engine->GetAllocator(), Package());
        resource->TrySetup(nullptr);
    }
    ~Frame()
    {
        delete resource;
        if (scene != nullptr)
            scene->ReleaseReference();
        if (pool != nullptr)
            pool->ReleaseReference();
        if (system != nullptr)
            system->ReleaseReference();
    }
    bool Ready() const { return resource != nullptr && resource->GetParameterSet() != nullptr; }
    void NewList()
    {
        qmgl::CGraphicsDevice* device = bench.device;
        device->SubmitClosingDisplayList();
        device->ExecuteFrameCommandLists(device->GetFenceCount(), true, nullptr);
        device->BeginDisplayList(0);
        device->ResetRenderState();
        device->RecordUnbindAll();
    }
    bool Run(Graphics::HDRObject* object)
    {
        object->SetExposure(0.18f, 0.5f, 4.0f);
        object->BindParameters(nullptr, nullptr);
        // 22: "fExposureKey" must have been found, or the frame bound nothing.
        return object->GetCachedPosition(22) != -1 &&
               resource->GetInstance()->Run(scene, 0, resource->GetParameterSet());
    }
};

void RunFrames(benchmark::State& state, bool keepPositions)
{
    Frame frame;
    if (!frame.Ready()) {
        state.SkipWithError("the package could not be set up");
        return;
    }
    alignas(16) unsigned char memory[sizeof(Graphics::HDRObject)];
    Graphics::HDRObject* object = ::new (memory) Graphics::HDRObject(frame.resource);
    for (auto _ : state) {
        state.PauseTiming();
        frame.NewList();
        state.ResumeTiming();
        // The frame record's object is made anew every frame.
        if (!keepPositions)
            object = ::new (memory) Graphics::HDRObject(frame.resource);
        if (!frame.Run(object)) {
            state.SkipWithError("frame failed");
            break;
        }
    }
}

void BM_HdrFrameNewObject(benchmark::State& state)
{
    RunFrames(state, false);
}

void BM_HdrFrameKeptPositions(benchmark::State& state)
{
    RunFrames(state, true);
}

BENCHMARK(BM_HdrFrameNewObject);
BENCHMARK(BM_HdrFrameKeptPositions);

}  // namespace
