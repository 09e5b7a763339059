// Graphics::HDRObject in outline: the frame's HDR post-effect object, built
// in memory the caller gives (the update-side frame record's bump
// allocator) over one post-effect package, whose reference it does not
// take. The post-effect pass itself comes with the post-effect objects,
// which replace this outline.
#pragma once

namespace System {
class PostEffectResource;
}

namespace Graphics {

class HDRObject {
public:
    explicit HDRObject(System::PostEffectResource* package) : m_package(package) {}
    System::PostEffectResource* GetPackage() const { return m_package; }

private:
    System::PostEffectResource* m_package;
};

}  // namespace Graphics
