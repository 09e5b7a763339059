// Fuzzes the texture file reader on the GPU stand-in: the whole input is the
// file. It is loaded at once (with a level drop and size limit taken from
// its length), and again in two phases (descriptions, then pixels). Every
// loaded texture must hold a resource of its record's shape, and releasing
// the sets must bring the texture counters back to where they were. Two
// copies of the input also make one array texture when they qualify.
#include <cstdint>
#include <cstdlib>

#include "fuzz_check.h"
#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/gpu/resource/resource.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"

namespace {

using fuzz::Check;

qmgl::CGraphicsDevice* G1tDevice()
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

void CheckSet(const qmgl::CTextureSet* set)
{
    for (uint32_t index = 0; index < set->GetCount(); ++index) {
        const qmgl::S_TEXTURE* record = set->GetTexture(index);
        Check(record != nullptr);
        if (record->resource == nullptr)
            continue;
        Check(record->resource->GetMipLevels() == record->MipCount());
        Check(record->resource->Shape().width == record->width);
        Check(record->width >= 1 && record->height >= 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::CGraphicsDevice* device = G1tDevice();
    Check(device != nullptr);
    const int64_t before = device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures);
    const uint32_t drop = static_cast<uint32_t>(size % 3);
    const uint32_t largest = size % 5 == 0 ? 0x7FFFFFFFu : static_cast<uint32_t>(size % 13);

    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::CTextureSet* set = device->CreateTextureFromG1TLimited(&stream, drop, largest);
    if (set != nullptr) {
        CheckSet(set);
        Check(device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures) == before + set->GetCountedSize());
        set->ReleaseReference();
    }

    stream.Open(data, 0, size);
    qmgl::CTextureSet* described = nullptr;
    device->ReadG1TDescriptionsLimited(&described, &stream, drop, largest);
    if (described != nullptr) {
        stream.Open(data, 0, size);
        described = device->UploadG1T(described, &stream);
        if (described != nullptr) {
            CheckSet(described);
            described->ReleaseReference();
        }
    }
    // The same file twice as the inputs of one array.
    qmgl::CByteArrayInputStream second;
    stream.Open(data, 0, size);
    second.Open(data, 0, size);
    qmgl::CByteArrayInputStream* streams[] = {&stream, &second};
    qmgl::CTextureSet* array = device->CreateTextureArrayFromG1T(streams, 2);
    if (array != nullptr) {
        CheckSet(array);
        Check(array->GetCount() == 1 && array->GetTexture(0)->Kind() == qmgl::kTextureKind2DArray);
        array->ReleaseReference();
    }
    Check(device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures) == before);
    return 0;
}
