// Effect::EffectDataResource: an effect pack (".gepk") read by a resource
// loader and set up on the render thread. Effect data goes ahead of the
// final flush at render-thread shutdown (AsDerived), because the effect
// system that refers to it stops first. This build carries the file-load
// part that load sets need; the image stays with the resource.
#pragma once
#include "system/resource/file_backed_resource.h"

namespace Effect {

class EffectDataResource final : public System::FileBackedResource<System::GraphicsResource> {
public:
    using System::FileBackedResource<System::GraphicsResource>::FileBackedResource;

    void Parse(Graphics::Renderer*) override { TakeImage(); }
    System::GraphicsResource* AsDerived() override { return this; }
};

}  // namespace Effect
