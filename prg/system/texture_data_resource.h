// System::TextureDataResource: one G1T texture file read by a resource
// loader and set up on the render thread, where its texture set is made on
// the graphics device. This build carries the file-load part that load sets
// need.
#pragma once
#include "system/file_backed_resource.h"

namespace System {

class TextureDataResource final : public FileBackedResource<GraphicsResource> {
public:
    using FileBackedResource<GraphicsResource>::FileBackedResource;

    // The texture set lives on the device: the image goes once the step has run.
    void Parse(Graphics::Renderer*) override { FreeImage(); }
};

}  // namespace System
