// Graphics::LayoutShaderPackageResource<T>: the layout shader package
// ("RES:/shader/LAYOUT/LAYOUT.gspk") read by the first resource loader; on
// the render thread every "G2S_" file of it becomes a T made by T::Create
// (no further parameter sets, pass 1 checked). Any other file, and a file
// that cannot be made, leaves a null slot. The image goes once the shaders
// are built.
//
// Once built, the shaders are bound: each is registered as a layout shader
// of the device they were built on (the first one becomes the device's
// default layout shader). A rebuild and the package's destruction take
// those registrations back.
//
// Thread rules: requested on the update thread; set up on the render
// thread by the setup queue; IsSetUp is what the update thread waits for.
#pragma once
#include <cstdint>

#include "graphics/shader/shader_package_resource.h"
#include "qmgl/scl/shader/layout_shader_registry.h"

namespace Graphics {

// The pass every layout shader must have.
constexpr int32_t kLayoutShaderCheckedPass = 1;

template <class T>
qmgl::CShader* CreateLayoutPackageShader(qmgl::CGraphicsDevice* device, qmgl::CShaderFile* file, uint32_t,
                                         qmgl::CShaderParameterSet* const*, qmgl::IMemoryAllocator* allocator, bool,
                                         bool, qmgl::CRenderContext*)
{
    return T::Create(device, file, 0, nullptr, allocator, true, kLayoutShaderCheckedPass, nullptr);
}

template <class T>
class LayoutShaderPackageResource final : public PlainShaderPackage {
public:
    LayoutShaderPackageResource(const char* path, qmgl::IMemoryAllocator* allocator)
        : PlainShaderPackage(path, allocator, &CreateLayoutPackageShader<T>)
    {
    }
    ~LayoutShaderPackageResource() override { Unbind(); }

    // The set-up step: the shaders, then their binding.
    void Parse(System::GraphicsSetupContext* renderer) override
    {
        Unbind();
        PlainShaderPackage::Parse(renderer);
        Bind();
    }
    // Registers every shader of the package with its device (mode 1).
    void Bind()
    {
        Unbind();
        m_boundDevice = GetDevice();
        for (uint32_t i = 0; i < GetShaderCount(); ++i) {
            if (T* shader = GetLayoutShader(i))
                qmgl::scl::RegisterLayoutShader(m_boundDevice, shader, qmgl::scl::kLayoutShaderRegister);
        }
    }
    // Slot i's shader (null: absent or rejected).
    T* GetLayoutShader(uint32_t i) const { return static_cast<T*>(GetShader(i)); }

private:
    void Unbind()
    {
        if (m_boundDevice == nullptr)
            return;
        for (uint32_t i = 0; i < GetShaderCount(); ++i) {
            if (T* shader = GetLayoutShader(i))
                qmgl::scl::RegisterLayoutShader(m_boundDevice, shader, qmgl::scl::kLayoutShaderUnregister);
        }
        m_boundDevice = nullptr;
    }

    qmgl::CGraphicsDevice* m_boundDevice = nullptr;  // where the shaders are registered
};

}  // namespace Graphics
