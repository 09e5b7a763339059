// The layout shaders registered for each graphics device. The layout shader
// package registers every shader it built when it is bound; the first one
// still registered for a device is that device's default layout shader,
// which a layout system without a draw shader of its own gives the
// renderers it makes. The registry keeps one reference on each shader until
// it is unregistered.
//
// Thread rules: any thread; one lock guards the table and is never held
// while a shader is released.
#pragma once
#include <cstdint>

namespace qmgl {
class CGraphicsDevice;
}

namespace qmgl::scl {

class CLayoutShader;

// The modes of RegisterLayoutShader.
enum LayoutShaderRegistration : int32_t {
    kLayoutShaderUnregister = 0,  // the registration goes, with its reference
    kLayoutShaderRegister = 1,    // appended with a reference; a second registration changes nothing
};

// The most shaders registered at once over all devices.
constexpr uint32_t kMaxRegisteredLayoutShaders = 64;

// False for a null device or shader, an unknown mode, a full table, or
// unregistering a shader that is not registered for the device.
bool RegisterLayoutShader(CGraphicsDevice* device, CLayoutShader* shader, int32_t mode);
// The first shader still registered for the device (no reference), or null.
CLayoutShader* GetDefaultLayoutShader(const CGraphicsDevice* device);
uint32_t GetRegisteredLayoutShaderCount(const CGraphicsDevice* device);

}  // namespace qmgl::scl
