// System::ModelPackageResource: a model package (".gmpk") read by a resource
// loader and set up on the render thread, where its models and texture sets
// are made on the graphics device. This build carries the file-load part
// that load sets need; the package's entries are built by the model layer.
#pragma once
#include "system/file_backed_resource.h"

namespace System {

class ModelPackageResource final : public FileBackedResource<GraphicsResource> {
public:
    using FileBackedResource<GraphicsResource>::FileBackedResource;

    // The products live in the resource's allocator and on the device: the
    // image goes once the step has run.
    void Parse(Graphics::Renderer*) override { FreeImage(); }
};

}  // namespace System
