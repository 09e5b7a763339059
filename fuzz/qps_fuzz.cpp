// Fuzzes the post-effect package reader on the GPU stand-in: the whole input
// is the file. A package that loads answers every query by index and by
// name, and each entry of each pass is drawn without shaders or outputs.
// The same bytes are then loaded as an instance (shader section, render
// targets from a pool, the engine's functors), given a parameter set and
// run pass by pass. Every object the readers made must be released again.
#include <cstdint>
#include <cstdlib>

#include "fuzz_check.h"
#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/postfx/post_effect_functor.h"
#include "qmgl/postfx/post_effect_instance.h"
#include "qmgl/postfx/post_effect_package.h"
#include "qmgl/postfx/post_effect_parameter_set.h"
#include "qmgl/postfx/post_effect_system.h"
#include "qmgl/postfx/post_effect_target_pool.h"
#include "qmgl/device/texture/texture.h"

namespace {

using fuzz::Check;

qmgl::CGraphicsDevice* QpsDevice()
{
    static qmgl::CGraphicsDevice* device = [] {
        static uint8_t block[8 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM engineParams;
        engineParams.fileSystem.flags = 0;
        qmgl::CEngineContext::Create(block, sizeof(block), &engineParams);
        host::gpu::Device* hostDevice = nullptr;
        host::gpu::Context* immediate = nullptr;
        host::gpu::CreateDevice(nullptr, host::gpu::DriverType::Hardware, 0, nullptr, 0, &hostDevice, nullptr,
                                &immediate);
        qmgl::S_GRAPHICS_DEVICE_PARAM params;
        params.hostDevice = hostDevice;
        params.hostImmediateContext = immediate;
        qmgl::CGraphicsDevice* made = qmgl::CGraphicsDevice::GetOrCreate(&params, nullptr);
        if (made != nullptr)
            made->UseHostDevice();
        return made;
    }();
    return device;
}

void Query(qmgl::CPostEffectPackage* package)
{
    qmgl::S_POST_EFFECT_PARAMETER_INFO parameter;
    qmgl::S_POST_EFFECT_ANNOTATION_INFO annotation;
    for (uint32_t n = 0; n <= package->GetParameterCount(); ++n) {
        if (package->GetParameterInfo(n, &parameter) && parameter.name != nullptr)
            package->GetParameterInfoByName(parameter.name, &parameter);
        package->GetAnnotation(n, &annotation);
        void* value = nullptr;
        uint32_t size = 0;
        if (package->GetParameterValue(n, &value, &size))
            fuzz::ReadAll(value, size);
    }
    const uint8_t bytes[64] = {};
    package->SetConstant("g_vColor", bytes, sizeof(bytes));
    qmgl::S_POST_EFFECT_TARGET_INFO target;
    qmgl::S_POST_EFFECT_TARGET_SIZE size;
    for (uint32_t n = 0; n <= package->GetRenderTargetCount(); ++n) {
        if (package->GetRenderTargetInfo(n, &target) && target.name != nullptr)
            package->GetRenderTargetSizeByName(target.name, &size);
        package->GetRenderTargetSize(n, &size);
    }
    qmgl::S_POST_EFFECT_SAMPLER_INFO sampler;
    for (uint32_t n = 0; n <= package->GetSamplerCount(); ++n)
        package->GetSamplerInfo(n, &sampler);
    qmgl::S_POST_EFFECT_ENTRY_INFO entry;
    for (uint32_t n = 0; n <= package->GetEntryCount(); ++n) {
        if (package->GetEntryInfo(n, &entry) && entry.name != nullptr)
            package->GetEntryInfoByName(entry.name, &entry);
    }
    for (uint32_t n = 0; n < package->GetEntryStateCount(); ++n)
        package->GetText(package->GetEntryStateRecord(n)->functorName);
}

void Draw(qmgl::CPostEffectPackage* package)
{
    qmgl::CPostEffectFunctorDefault functor;
    functor.SetReferenceCount(1);
    qmgl::S_POST_EFFECT_PASS_INFO pass;
    for (uint32_t p = 0; package->GetPassInfo(p, &pass); ++p) {
        for (uint32_t e = 0; e <= pass.entryCount; ++e) {
            if (!package->BeginEntry(&functor, p, e, nullptr, 0, true))
                continue;
            package->SetTargetSize(640, 480);
            package->SetRects(nullptr, nullptr);
            package->CommitEntry();
            package->DrawEntry();
            Check(package->EndEntry());
        }
    }
    Check(functor.GetReferenceCount() == 1);
}

// The system, its pool and a scene image live for one input, so that what
// they cache is released with them.
void RunInstance(qmgl::CGraphicsDevice* device, const uint8_t* data, size_t size)
{
    qmgl::CPostEffectSystem* system = qmgl::CPostEffectSystem::Create(nullptr, device);
    Check(system != nullptr);
    qmgl::CPostEffectTargetPool* pool = qmgl::CPostEffectTargetPool::Create(nullptr, device, 8);
    qmgl::CTexture* scene = device->CreateRenderTarget(32, 32, 1, 0, 0, false);
    Check(pool != nullptr && scene != nullptr);
    system->SetTargetPool(pool);
    pool->Register(scene, 0);
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    const int32_t sizeOverride[2] = {64, 48};
    qmgl::CPostEffectInstance* instance = system->LoadInstance(&stream, sizeOverride);
    if (instance != nullptr) {
        qmgl::CPostEffectParameterSet* set = instance->CreateParameterSet(64);
        for (int32_t pass = 0; pass < instance->GetPassCount() && pass < 4; ++pass)
            instance->Run(scene, static_cast<uint32_t>(pass), set);
        if (set != nullptr)
            set->ReleaseReference();
        instance->ReleaseReference();
    }
    scene->ReleaseReference();
    pool->ReleaseReference();
    system->ReleaseReference();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::CGraphicsDevice* device = QpsDevice();
    Check(device != nullptr);
    qmgl::IMemoryAllocator* allocator = qmgl::GetEngineContext()->GetAllocator();
    const int32_t before = allocator->GetAllocationCount();
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::CPostEffectPackage* package = qmgl::CPostEffectPackage::Create(allocator, device, &stream);
    if (package != nullptr) {
        Query(package);
        Draw(package);
        package->BindShaderNames();
        package->ReleaseReference();
    }
    Check(allocator->GetAllocationCount() == before);
    // The device keeps what it caches for the programs it saw (input
    // layouts), so the instance path is run twice and the second run must
    // leave the count where the first left it.
    RunInstance(device, data, size);
    const int32_t warmed = allocator->GetAllocationCount();
    RunInstance(device, data, size);
    Check(allocator->GetAllocationCount() == warmed);
    return 0;
}
