// System::TextureDataResource: one G1T texture file read by a resource
// loader and set up on the render thread, where its texture set is made on
// the graphics device; the image goes right after.
#pragma once
#include "system/resource/file/file_backed_resource.h"

namespace qmgl {
class CGraphicsDevice;
class CTextureSet;
}  // namespace qmgl

namespace System {

class TextureDataResource final : public FileBackedResource<GraphicsResource> {
public:
    TextureDataResource(const char* path, qmgl::IMemoryAllocator* allocator);
    ~TextureDataResource() override;

    void Parse(GraphicsSetupContext* renderer) override;
    // The parse step on a given device.
    void Build(qmgl::CGraphicsDevice* device);

    // Null until set up, or when the file did not read.
    qmgl::CTextureSet* GetTextureSet() const { return m_textures; }

private:
    qmgl::CTextureSet* m_textures = nullptr;  // one reference
};

}  // namespace System
