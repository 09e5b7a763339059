// Fuzzes the texture-list reader on the GPU stand-in: the whole input is a
// list. Every entry it accepts is looked up by name and read as a texture
// and as a sprite sheet; textures it makes must have a positive size, and
// closing the reader must bring the texture counters back to where they were.
#include <cstdint>
#include <cstdlib>

#include "fuzz_check.h"
#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/package/qslt_file_reader.h"
#include "qmgl/scl/resource/texture_part.h"

namespace {

using fuzz::Check;

qmgl::CGraphicsDevice* QsltReaderDevice()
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::CGraphicsDevice* device = QsltReaderDevice();
    Check(device != nullptr);
    const int64_t before = device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures);
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::scl::CQSLTFileReader reader(device, nullptr);
    if (reader.Open(&stream, 0, nullptr, nullptr, (size & 1) != 0)) {
        Check(reader.GetPropertyCount() <= reader.GetDeclaredCount());
        for (uint32_t i = 0; i < reader.GetPropertyCount(); ++i) {
            const qmgl::scl::S_TEXTURE_READ_PROPERTY* property = reader.GetProperty(i);
            Check(property != nullptr && property->name != nullptr);
            Check(reader.FindProperty(property->name) != nullptr);
            qmgl::CTexture* texture = reader.ReadTexture(property);
            if (texture != nullptr) {
                Check(texture->Record().width >= 1 && texture->Record().height >= 1);
                texture->ReleaseReference();
            }
            if (qmgl::scl::CTexturePart* sheet = reader.ReadSpriteSheet(property->name, nullptr))
                sheet->ReleaseReference();
        }
        reader.Close();
    }
    Check(device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures) == before);
    return 0;
}
