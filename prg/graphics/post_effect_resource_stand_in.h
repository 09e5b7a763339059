// System::PostEffectResource in outline: the post-effect package resource,
// loaded like the shader packages (the same four loader operations), built
// from (path, allocator) with a count of one. Its set-up frees the image;
// building the post-effect package for the output size comes with the
// post-effect resources, which replace this outline.
//
// Thread rules: those of every file-backed graphics resource.
#pragma once
#include "system/file_backed_resource.h"

namespace System {

class PostEffectResource final : public FileBackedResource<GraphicsResource> {
public:
    using FileBackedResource<GraphicsResource>::FileBackedResource;
    void Parse(Graphics::Renderer*) override { FreeImage(); }
};

}  // namespace System
