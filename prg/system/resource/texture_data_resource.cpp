#include "system/resource/texture_data_resource.h"

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "system/resource/graphics_setup_context.h"

namespace System {

TextureDataResource::TextureDataResource(const char* path, qmgl::IMemoryAllocator* allocator)
    : FileBackedResource<GraphicsResource>(path, allocator)
{
}

TextureDataResource::~TextureDataResource()
{
    if (m_textures != nullptr)
        m_textures->ReleaseReference();
}

void TextureDataResource::Parse(GraphicsSetupContext* renderer)
{
    Build(renderer != nullptr ? renderer->GetDevice() : nullptr);
}

void TextureDataResource::Build(qmgl::CGraphicsDevice* device)
{
    if (!TakeImage())
        return;
    qmgl::CTextureSet* textures = nullptr;
    if (device != nullptr) {
        qmgl::CByteArrayInputStream stream;
        stream.Open(image, 0, size + (nulTerminate ? 1 : 0));
        textures = device->CreateTextureFromG1T(&stream);
        stream.Close();
    }
    if (m_textures != nullptr)
        m_textures->ReleaseReference();
    m_textures = textures;
    FreeImage();
}

}  // namespace System
