// The post-effect data brought in through the resource loaders:
// - System::PostEffectParamResource: "RES:/post_effect/post_effect.psf",
//   whose image (in the resource's own allocator) is handed to the
//   parameter container at set-up and kept until the resource goes, since
//   the container points into it. The container is the game renderer's: its
//   loader is installed at start-up (SetPostEffectParamLoader), and without
//   one the image is kept and read by nobody;
// - System::PostEffectResource: one post-effect package ("QPS_"), loaded
//   into an instance of the engine post-effect system on the render thread;
//   a display-resolution change after set-up refreshes the instance.
//
// Thread rules: the parameter resource parses on the update thread, the
// package resource on the render thread, where resolution changes arrive too.
#pragma once
#include <cstdint>

#include "system/resource/file/file_backed_resource.h"
#include "system/resource/resolution_listener.h"

namespace qmgl {
class CPostEffectInstance;
class CPostEffectPackage;
class CPostEffectParameterSet;
}  // namespace qmgl

namespace System {

// Hands a parameter image to the parameter container, which keeps pointing
// into it. Null removes the loader.
using PostEffectParamLoader = void (*)(uint8_t* image, uint64_t size);
void SetPostEffectParamLoader(PostEffectParamLoader loader);

class PostEffectParamResource final : public FileBackedResource<NonGraphicsResource> {
public:
    // The image is read into `allocator` (the own-allocator flag).
    PostEffectParamResource(const char* path, qmgl::IMemoryAllocator* allocator);

    void Parse() override;
};

class PostEffectResource final : public FileBackedResource<GraphicsResource>,
                                 public ResolutionListener {
public:
    PostEffectResource(const char* path, qmgl::IMemoryAllocator* allocator);
    ~PostEffectResource() override;

    void Parse(GraphicsSetupContext* renderer) override;
    // After set-up: the instance's targets are acquired again at the new
    // size and every functor's reset hook runs with 0; the flag is set.
    void OnResolutionChanged() override;

    qmgl::CPostEffectPackage* GetPackage() const { return m_package; }
    qmgl::CPostEffectInstance* GetInstance() const { return m_instance; }
    // The parameter set the frame's HDR object writes (null without an instance).
    qmgl::CPostEffectParameterSet* GetParameterSet() const { return m_parameters; }
    uint8_t GetResolutionChanged() const { return m_resolutionChanged; }
    // The HDR object lowers the flag once it has cleared the private targets.
    void ClearResolutionChanged() { m_resolutionChanged = 0; }
    // How many refreshes ran on a loaded instance.
    uint32_t GetRefreshCount() const { return m_refreshes; }

private:
    qmgl::CPostEffectPackage* m_package = nullptr;    // one reference
    qmgl::CPostEffectInstance* m_instance = nullptr;  // one reference
    qmgl::CPostEffectParameterSet* m_parameters = nullptr;  // one reference
    uint8_t m_resolutionChanged = 0;
    uint32_t m_refreshes = 0;
};

}  // namespace System
