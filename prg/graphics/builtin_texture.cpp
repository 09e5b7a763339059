#include "graphics/builtin_texture.h"

#include <cstring>
#include <mutex>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"

namespace Graphics {
namespace {

// The file magic and version digits the image begins with.
constexpr char kBuiltinTextureLead[8] = {'G', 'T', '1', 'G', '0', '5', '0', '0'};

// The pointer and its size change together.
std::mutex g_imageLock;
const uint8_t* g_image = nullptr;
uint32_t g_imageSize = 0;

}  // namespace

void SetBuiltinTextureImage(const uint8_t* bytes, uint32_t size)
{
    const std::lock_guard<std::mutex> hold(g_imageLock);
    g_image = bytes;
    g_imageSize = bytes != nullptr ? size : 0;
}

qmgl::CTextureSet* ReadBuiltinTexture(qmgl::CGraphicsDevice* device)
{
    const uint8_t* image = nullptr;
    uint32_t size = 0;
    {
        const std::lock_guard<std::mutex> hold(g_imageLock);
        image = g_image;
        size = g_imageSize;
    }
    if (device == nullptr || image == nullptr || size != kBuiltinTextureBytes ||
        std::memcmp(image, kBuiltinTextureLead, sizeof(kBuiltinTextureLead)) != 0)
        return nullptr;
    qmgl::CByteArrayInputStream stream;
    stream.Open(image, 0, size);
    qmgl::CTextureSet* textures = device->CreateTextureFromG1T(&stream);
    stream.Close();
    return textures;
}

}  // namespace Graphics
